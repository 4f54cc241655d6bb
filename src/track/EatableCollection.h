#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

// The parent of every falling object of a run: it slides down at the note speed while the state
// is Playing, so the whole track moves by moving one object.
class EatableCollection : public engine::Component {
 private:
  struct State {
    engine::Ref<EatableCollection> instance;
    engine::Event<> OnFinishReset;
    engine::Event<bool> OnCoinsSwitched;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Raised 0.1 s of real time after a reset.
  static constexpr engine::Shared<&State::OnFinishReset> OnFinishReset{};
  // The bonus-coin patterns under the collection listen: true fades them in, false out.
  static constexpr engine::Shared<&State::OnCoinsSwitched> OnCoinsSwitched{};

  bool isMoving = false;
  engine::Vector3 originalPosition{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Lets every child move and be eaten again (the state machine calls it when play starts).
  static void EnableNotes();
  void EnableChildren();
  void DisableNotes();
  void ResetNotes();
  void EnableCoin() { OnCoinsSwitched.Invoke(true); }
  void DisableCoin() { OnCoinsSwitched.Invoke(false); }
  void RewindPosition(float rewindAmountY, float rewindDuration);
  void OnEndlessModeCoroutineStarted();
  void ResyncNotesAtEndRewind();
  // Puts the collection at a local height (the slide goes on from there).
  void SetLocalY(double y);

 private:
  void SetMoving(bool moving);
  void OnGameStateChanged(StatesManager::GameState state);

  // The slide in double precision, so a long song does not gather rounding error.
  double slideY_ = 0.0;
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle rewindHandle_ = 0;
};
