#pragma once

#include <memory>
#include "engine/Shared.h"

class SongInfo;

// The menu song previewer, one looping preview at a time.
class PreviewManager {
 public:
  // Asks for the song's preview; the request replaces the one before.
  static void RequestPreview(std::shared_ptr<SongInfo> song, bool showError);
  static const std::shared_ptr<SongInfo>& requestedSong() { return requested_; }

 private:
  struct State {
    std::shared_ptr<SongInfo> requested_;
  };

 private:
  static constexpr engine::Shared<&State::requested_> requested_{};
};
