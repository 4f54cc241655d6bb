#include "songs/PreviewManager.h"

#include "songs/SongInfo.h"

void PreviewManager::RequestPreview(std::shared_ptr<SongInfo> song, bool) {
  requested_ = std::move(song);
}
