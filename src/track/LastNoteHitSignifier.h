/*
 * Declares the component that reports the last note's arrival, with its end delay and event shared
 * by all instances.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

class EatableObject;

// The marker on the object whose arrival ends the song.
class LastNoteHitSignifier : public engine::Component {
 private:
  struct State {
    float SongEndTime = 2.0f;
    engine::Event<> OnLastNoteHitSignifierComponentHitCat;
  };

 public:
  // Seconds of real time between the signal and the song end.
  static constexpr engine::Shared<&State::SongEndTime> SongEndTime{};
  static constexpr engine::Shared<&State::OnLastNoteHitSignifierComponentHitCat>
      OnLastNoteHitSignifierComponentHitCat{};

  // True once the signal has been sent; cleared by Reset or by ApplyState for the states it lists.
  bool hit = false;
  // Starts true, so a marker added in the middle of play can end the song without waiting for a
  // state change.
  bool canEndSong = true;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void SignifyHit();
  // Blocks the signal until EnableEndSong or the Playing state allows it again.
  void Reset() {
    hit = false;
    canEndSong = false;
  }
  void EnableEndSong() { canEndSong = true; }

 private:
  void ApplyState(StatesManager::GameState state);

  engine::Ref<EatableObject> eatable_;
  // Kept from OnEnable so that OnDisable removes exactly these three handlers, which capture this.
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle rewindHandle_ = 0;
  engine::EventHandle stoppedHandle_ = 0;
};
