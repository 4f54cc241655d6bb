#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "track/chart/NoteData.h"

namespace engine {
class Transform;
}

class EatableObject;

// What a falling object adds to the collection's slide: the fast fall after the sync bar, the
// forced sinking of a fade, the tweened way back of a rewind, and a drift check on the song clock.
class EatableMove : public engine::Component {
  struct State {
    float resync_count = 0.0f;
    engine::Event<const NoteData&> OnNoteMoveFast;
    engine::Event<> OnANoteMissed;
  };

 public:
  static constexpr float syncInterval = 0.2f;
  static constexpr engine::Shared<&State::resync_count> resync_count{};
  static constexpr engine::Shared<&State::OnNoteMoveFast> OnNoteMoveFast{};
  // Nothing raises it; the cats listen.
  static constexpr engine::Shared<&State::OnANoteMissed> OnANoteMissed{};

  bool forceMove = false;
  bool isDebug = false;
  bool isMovingFast = false;
  float moveFastSpeed = 0.0f;
  float speedAccelerator = 0.0f;
  float timeSinceLastResync = 0.0f;
  float epsilonTime = 0.03f;
  float epsilonDistance = 0.0f;
  bool alreadySyncedOnce = false;
  bool isResync = true;
  float screenTopY = 16.0f;
  // False for objects that take no part in drift checks (bonus coins).
  bool isEatableNote = true;
  // Is the object moving with a pool's take (cleared on return)?
  bool isMoving = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The pools stop the object this way as they take or park it.
  void Stop() { isMoving = false; }
  bool IsMovingFast() const { return isMovingFast; }
  void StartFastMoving();
  void DisableMovingFast() { isMovingFast = false; }
  void ResetSpeed() { isMovingFast = false; }
  void GetVars();
  void ForceResync();
  void StartRewinding(float rewindDuration, float rewindPosition, float syncBarY, float movespeed, float addedTime);
  void StartRewinding2_0(engine::Vector3 newPosition, float rewindDuration, engine::Transform* newParentAfterRewind);
  // A recycled object starts its drift checks afresh, as a new one would.
  void ResetForReuse();
  // No drift checks for sec seconds of real time.
  void DelaySyncFor(float sec);

  EatableObject* eatable() const;

 private:
  engine::Ref<EatableObject> eatable_;
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle settingHandle_ = 0;
  float fastLogTimer_ = 0.0f;
  float fastTime_ = 0.0f;
};
