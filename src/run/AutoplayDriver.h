#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class GameplaySceneManager;
namespace engine {
class Canvas;
}

// Plays a run by itself through the player's own pointer path: one virtual finger on each half,
// put down in a start state and moved so that each cat stands under its next food.
class AutoplayDriver : public engine::Component {
 public:
  // Stored key of a chart note index the driver lets fall (a test's way to miss one note).
  static inline const std::string kMissNoteKey = "autoplay.missNote";
  static constexpr int kLeftFinger = 0;
  static constexpr int kRightFinger = 1;

  engine::Ref<GameplaySceneManager> manager;
  engine::Ref<engine::Canvas> canvas;

  // Adds a driver to the run of the loaded gameplay scene; nothing without one.
  static void AttachToRun();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Finger {
    int id;
    bool down = false;
    engine::Vector2 position;
  };
  void Steer(Finger& finger, bool left);
  engine::Vector2 Home(bool left) const;

  Finger left_{kLeftFinger, false, {}};
  Finger right_{kRightFinger, false, {}};
  int missNote_ = -1;
  int nudge_ = 1;
};
