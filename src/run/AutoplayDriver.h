#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"

class EatableObject;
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
  // Before the song first plays, a start state this long (unscaled seconds) with no song loading
  // and none to play means the song's load failed: nothing will ever fall.
  static constexpr double kGiveUpSeconds = 2.0;
  // Fingers held this long without the run starting lift and press again: a popup that took
  // their first press (a download, an error) is gone by then, or will be on a later try.
  static constexpr double kRepressSeconds = 1.0;
  // How long an offer may stay before the back key is pressed (again).
  static constexpr double kBackPressSeconds = 1.0;
  // The shop, theme and skin screens a run was led to stay this long (real time) before the
  // virtual player goes back to play.
  static constexpr double kMenuScreenSeconds = 3.0;

  engine::Ref<GameplaySceneManager> manager;

 private:
  struct State {
    bool songUnplayable = false;
    std::function<bool()> offerShown;
  };

 public:
  // The run's song could not be loaded or played, so the driver has given up (logged once).
  static constexpr engine::Shared<&State::songUnplayable> songUnplayable{};
  // Whether a popup offer (the daily reward, the rate prompt) stands over the home menu; set by
  // whoever attaches the driver, since the popups sit above the run.
  static constexpr engine::Shared<&State::offerShown> offerShown{};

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
  // A falling note as both fingers see it this frame: its position and the span it can be caught in.
  struct Falling {
    const EatableObject* note;
    engine::Vector3 position;
    float bottom, top;
  };
  // Reads the falling notes once for both fingers (their world positions walk the parents).
  void GatherFalling();
  void Steer(Finger& finger, bool left);
  // Whether the song has been found unplayable; watches the start states for it.
  bool WatchForUnplayableSong(bool startState);
  void GiveUp(const std::string& why);
  engine::Vector2 Home(bool left) const;

  Finger left_{kLeftFinger, false, {}};
  Finger right_{kRightFinger, false, {}};
  std::vector<Falling> falling_;
  int missNote_ = -1;
  int nudge_ = 1;
  double unplayableSince_ = -1.0;
  // Real time since both fingers have been held waiting for the run to start.
  double heldSince_ = -1.0;
  double backPressedAt_ = -1.0;
  double menuScreenSince_ = -1.0;
  bool songPlayed_ = false;
};
