/*
 * Checks the seasonal debug overlay and the event manager's test tools against a fixed clock.
 * SetUp builds the manager and the overlay for each test and points the manager's two message
 * callbacks at vectors, so a test can read what a user would have been told. Tests put an event in
 * place with StartEvent, then either save or refresh settings and read the overlay's texts, or
 * call a manager tool and compare the event's data and the captured messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "events/SeasonalEventManager.h"
#include "events/screens/SeasonalDebug.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"

using engine::PlayerPrefs;
using Setting = SettingManager::SettingName;

namespace {

class SeasonalToolsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // With an offset of zero, the date text the overlay prints does not depend on the time zone of
    // the machine running the test.
    engine::Calendar::clock().SetUtcOffsetMinutes(0);
    engine::Calendar::clock().SetFixedNow(kNow);
    runner = engine::GameObject::Create("SeasonalEventManager")->AddComponent<SeasonalEventManager>();
    overlay = SeasonalDebug::Build();
    SeasonalEventManager::showError = [this](const std::string&, const std::string& message) {
      errors.push_back(message);
    };
    SeasonalEventManager::showNotice = [this](const std::string&, const std::string& message) {
      notices.push_back(message);
    };
  }

  // An event named by its configuration, started at a time, in a state.
  AbstractSeasonalEvent* StartEvent(bool withData) {
    auto event = std::make_unique<AbstractSeasonalEvent>();
    event->SetConfig(SeasonalEventConfig{"SummerEvent", "summer_2026"});
    // Without this the event has a configuration but no run data, the case that
    // SetEventExpiredInSeconds answers with an error.
    if (withData) event->seasonalEventData = SeasonalEventData{"summer_2026", kStart, kDuration};
    event->currentStateName = "ActiveState";
    // Taken before the move, which leaves the unique_ptr empty. The manager owns the event from
    // then on, so the returned pointer is only for looking at or editing it.
    AbstractSeasonalEvent* shown = event.get();
    runner->SetActiveEvent(std::move(event));
    return shown;
  }

  bool Shown() const { return overlay->gameObject()->activeSelf(); }
  std::string TextOf(const engine::Ref<engine::Text>& t) const { return t->text(); }

  // 2026-06-01 12:00:00 UTC.
  static constexpr long long kNow = 1780315200000LL;
  // One hour before now, so 11:00 AM in the overlay. Both this and the duration of seven days are
  // in milliseconds.
  static constexpr long long kStart = kNow - 3600000LL;
  static constexpr long long kDuration = 7LL * 24 * 3600000LL;
  SeasonalEventManager* runner = nullptr;
  SeasonalDebug* overlay = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> notices;
};

TEST_F(SeasonalToolsTest, TheOverlayFollowsTheDebugModeEvenWhileAnEventRuns) {
  StartEvent(true);
  EXPECT_FALSE(Shown());
  SeasonalEventManager::RefreshDebugView();
  EXPECT_FALSE(Shown());
  SettingManager::SetBool(Setting::SeasonalDebugMode, true);
  // The test never calls UpdateSettings here, so saving this setting has to refresh the overlay by
  // itself.
  SettingManager::SaveSettings({Setting::SeasonalDebugMode}, SettingButtonName::SeasonalSettings);
  EXPECT_TRUE(Shown());
  SettingManager::SetBool(Setting::SeasonalDebugMode, false);
  SettingManager::SaveSettings({Setting::SeasonalDebugMode}, SettingButtonName::SeasonalSettings);
  EXPECT_FALSE(Shown());
}

TEST_F(SeasonalToolsTest, TheOverlayNamesTheEventItsStartAndItsState) {
  SettingManager::SetBool(Setting::SeasonalDebugMode, true);
  overlay->UpdateSettings();
  EXPECT_EQ(TextOf(overlay->eventName), "No active event");
  EXPECT_EQ(TextOf(overlay->startedDate), "");
  EXPECT_EQ(TextOf(overlay->currentState), "");
  AbstractSeasonalEvent* event = StartEvent(true);
  overlay->UpdateSettings();
  EXPECT_EQ(TextOf(overlay->eventName), "SummerEvent");
  EXPECT_EQ(TextOf(overlay->startedDate), "Started date: 6/1/2026 11:00 AM");
  EXPECT_EQ(TextOf(overlay->currentState), "Current state: ActiveState");
  // An empty state name still prints the label, unlike having no event, which leaves the whole
  // line blank.
  event->currentStateName.clear();
  overlay->UpdateSettings();
  EXPECT_EQ(TextOf(overlay->currentState), "Current state: ");
}

TEST_F(SeasonalToolsTest, DownloadProgressShowsTheWholePercentUntilItFinishes) {
  SettingManager::SetBool(Setting::SeasonalDebugMode, true);
  overlay->UpdateSettings();
  SeasonalEventManager::OnUpdateProgress.Invoke(0.379f);
  // The text drops the fraction, 37.9 to 37, while the bar keeps the exact value.
  EXPECT_EQ(TextOf(overlay->progressValue), "37%");
  EXPECT_FLOAT_EQ(overlay->progressBar->fillAmount(), 0.379f);
  SeasonalEventManager::OnUpdateFinish.Invoke(true);
  EXPECT_EQ(TextOf(overlay->progressValue), "");
  EXPECT_FLOAT_EQ(overlay->progressBar->fillAmount(), 0.0f);
}

TEST_F(SeasonalToolsTest, ClickingTogglesTheDetailsAndHidingClearsThem) {
  SettingManager::SetBool(Setting::SeasonalDebugMode, true);
  overlay->UpdateSettings();
  EXPECT_FALSE(overlay->details->activeSelf());
  overlay->OnClick();
  EXPECT_TRUE(overlay->details->activeSelf());
  overlay->OnClick();
  EXPECT_FALSE(overlay->details->activeSelf());
  // Opens the details a third time, so that HideDetails has something to close.
  overlay->OnClick();
  overlay->HideDetails();
  EXPECT_FALSE(overlay->showDetailed);
  EXPECT_FALSE(overlay->details->activeSelf());
}

TEST_F(SeasonalToolsTest, ExpiringInSecondsMovesTheStartOrSaysWhyNot) {
  runner->SetEventExpiredInSeconds(20);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.back(), "No active seasonal event");
  StartEvent(false);
  runner->SetEventExpiredInSeconds(20);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors.back(), "Event summer_2026 has no data");
  AbstractSeasonalEvent* event = StartEvent(true);
  runner->SetEventExpiredInSeconds(20);
  // The end is start plus duration and only the start moves: now + 20,000 ms - 604,800,000 ms,
  // which puts the start almost seven days in the past.
  EXPECT_EQ(event->seasonalEventData->startTime + kDuration, kNow + 20000);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back(), "Event summer_2026 will be expired in 20 seconds");
}

TEST_F(SeasonalToolsTest, ClearingTheEventStateWipesTheDataAndTurnsTheDebugModeOn) {
  AbstractSeasonalEvent* event = StartEvent(true);
  // A value unlike the 50000 expected after the relaunch, so a wipe that missed this key would
  // show.
  PlayerPrefs::SetInt("currency.Coin", 3);
  runner->ClearEventState();
  EXPECT_FALSE(event->seasonalEventData);
  EXPECT_TRUE(SettingManager::GetBool(Setting::SeasonalDebugMode));
  // Reading the settings after a relaunch proves that the debug mode was stored after the wipe and
  // not lost with it.
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 50000);
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_Theme"));
  EXPECT_EQ(SettingManager::GetInt(Setting::SeasonalDebugMode), 1);
}

}  // namespace
