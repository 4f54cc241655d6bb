#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"

// The result of a finished run. Every ended run, completed or failed, pays its score into the wallet
// once, with the earn location `song_finish`, in the same write as the run's bests and stars; the
// screen's views and animations come with the menus.
class ResultScreen : public engine::Component {
 private:
  struct State {
    engine::Ref<ResultScreen> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  virtual void ShowCompleted();
  virtual void ShowFailed();
  void Hide();

  bool isShown() const { return shown_; }
  // Coins paid for the run on show, 0 before.
  int paid() const { return paid_; }

 private:
  void PayScore();
  bool shown_ = false;
  bool paidThisRun_ = false;
  int paid_ = 0;
};
