#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class AudioSource;
}
class CanvasTestSync;

// The note-sync test: for every eaten note, how far the song's audio lies from the moment the
// note was due (its chart time over the pitch, plus the latency setting).
class GameplayTestManager : public engine::Component {
 private:
  struct State {
    engine::Ref<GameplayTestManager> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr const char* kSongPlayerTag = "SongPlayer";

  float songStartTimeSinceLevelLoad = 0.0f;
  // A note at most this far from its time counts as in sync.
  float epsilon = 0.03f;
  engine::Ref<engine::AudioSource> audioSource;
  bool isTestingNoteSync = false;
  engine::Ref<CanvasTestSync> canvasTestSync;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // One eaten note, by its chart time in milliseconds. Without the song's audio there is nothing
  // to measure against.
  void CheckNoteSync(double noteTimeMs);
  void SwitchTestSyncNoteState();
  void UpdateTestSyncUI(float delta, bool missed);
  void SetSongStartTime(float seconds) { songStartTimeSinceLevelLoad = seconds; }

 private:
  void ShowOverlay(bool shown);
  float CurrentPitch() const;
  engine::EventHandle syncHandle_ = 0;
};
