#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

// The song's audio source and the clock of a run.
class SongPlayer : public engine::Component {
 public:
  static inline engine::Ref<SongPlayer> instance;
  // Raised after the last note, once the song-end wait has passed.
  static inline engine::Event<> OnSongEnd;

  void Awake() override;
  void OnDestroy() override;

  // Puts endless mode's speed back to normal when a run ends at home or restarts.
  static void ResetEndlessModeSettingOnHomeAndRestart();

  // The audio position in seconds.
  double GetSongTime() const { return songTime; }
  // The song time kept during play.
  double songTimeDuringPlaying = 0.0;
  double songTime = 0.0;
};
