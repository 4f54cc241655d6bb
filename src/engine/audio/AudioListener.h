#pragma once

namespace engine {

// The one listener: a volume over every source and a pause of all audio.
class AudioListener {
 public:
  static float volume();
  static void SetVolume(float volume);
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
