#include "track/SongPlayer.h"

#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "songs/DownloadManager.h"
#include "songs/SongInfo.h"

void SongPlayer::Awake() {
  if (!instance) instance = engine::Ref<SongPlayer>(this);
}

void SongPlayer::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void SongPlayer::ResetEndlessModeSettingOnHomeAndRestart() {}

void SongPlayer::LoadSongForPlaying(const std::shared_ptr<SongInfo>& song, std::function<void(bool)> onComplete,
                                    bool forceLoad) {
  auto report = [&onComplete](bool ok) {
    if (onComplete) onComplete(ok);
  };
  if (!song) return report(false);
  if (!forceLoad && !loadedSongId.empty() && loadedSongId == song->id) return report(true);
  std::optional<std::string> path;
  bool downloaded = false;
  if (song->isLocal || engine::Files::IsFullyQualified(song->fileAudio)) {
    path = song->fileAudio;
  } else if (song->offlineAudio) {
    path = engine::Paths::SafeJoinRelative(engine::Paths::streamingAssetsPath(), song->fileAudio);
  } else {
    path = DownloadManager::GetAudioPath(song->id);
    downloaded = true;
  }
  const auto size = path ? engine::Files::FileSize(*path) : std::nullopt;
  if (!size || *size == 0) {
    GameSystem::Log("Can not load audio of " + song->id + ": " + path.value_or("(refused path)"), LogLevel::Error);
    // An empty cached file would pass for downloaded forever; the next play fetches it again.
    if (downloaded && path) engine::Files::DeleteFile(*path);
    return report(false);
  }
  loadedSongId = song->id;
  report(true);
}

void SongPlayer::LoadSongFromCloud(const std::shared_ptr<SongInfo>& song, std::function<void(bool)> onComplete, bool) {
  auto path = song ? DownloadManager::GetAudioPath(song->id) : std::nullopt;
  if (!path) {
    if (onComplete) onComplete(false);
    return;
  }
  const std::string id = song->id;
  DownloadManager::DownloadAudio(song->fileAudio, *path, GetDownloadId(id), [id, onComplete](SongAudioClipPtr clip) {
    if (clip) loadedSongId = id;
    if (onComplete) onComplete(clip != nullptr);
  });
}
