#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Shared.h"

// Tester buttons for the daily reward and the wallet. The settings screen calls the static ones;
// the others are bound to buttons of test scenes. Notices are untranslated, titled "Notice".
class DailyRewardResetButton : public engine::Component {
 private:
  struct State {
    std::function<void(bool)> playTransition;
  };

 public:
  // The scene-transition zoom (true: in, false: out); the reward effects register it.
  static constexpr engine::Shared<&State::playTransition> playTransition{};
  static constexpr const char* kNoticeTitle = "Notice";

  // Brings the next daily reward one day earlier.
  static void OnResetDailyRewardDataBtnClicked();
  // Adds coins and stars to the stored balances; the wallet is reloaded from them.
  static void AddCurrency();
  // Deletes every stored preference and stores a tester starting state: callers confirm first.
  static void ClearData();

  void ClearDailyReward();
  void PLus1Loop();
  void AddStar();
  void AddCoin();
  void TestTransitionEffectOn();
  void TestTransitionEffectOff();
};
