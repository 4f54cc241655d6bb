#pragma once

#include <memory>

class SongInfo;

// The menu song previewer, one looping preview at a time.
class PreviewManager {
 public:
  // Asks for the song's preview; the request replaces the one before.
  static void RequestPreview(std::shared_ptr<SongInfo> song, bool showError);
  static const std::shared_ptr<SongInfo>& requestedSong() { return requested_; }
  static void ResetForTests() { requested_.reset(); }

 private:
  static inline std::shared_ptr<SongInfo> requested_;
};
