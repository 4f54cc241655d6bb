#pragma once

// The bridge to native audio code of phones that have a mute switch; here the calls do nothing.
class QvorlanNativeBinding {
 public:
  // Lets sound play while the device is in silent mode.
  static void PlaySoundInSilentMode() {}
  static bool CheckPushPermision() { return true; }
};
