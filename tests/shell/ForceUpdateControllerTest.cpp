/*
 * Checks when the update popup appears, which kind it is and what gets stored and reported. Each
 * launch is simulated by restarting the game state, fixing the clock, creating the prompt with a
 * version and giving it a rules text. Counters, the last day and the last version live in the
 * player preferences, which survive a relaunch, so a series of launches behaves like a player's
 * history. The popup is hard when the version is below the hard version or is listed by name, and
 * soft when it is merely below the soft version.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "support/GameTest.h"

using Prompt = ForceUpdateController;

namespace {

// 2026-03-10 09:00 UTC; the calendar is told in UTC.
constexpr std::int64_t kDay1Ms = 1773133200000;
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// With these rules 1.0.5 is below the hard version and must update, while 1.2.0 lies between the
// two versions and is just invited.
const std::string kSoftRules =
    R"({"soft_version": "1.3.0", "hard_version": "1.1.0", "max_show": 3, "show_perday": 1,
        "title": "New version", "soft_description": "Fresh songs await", "hard_description": "Please update"})";

class ForceUpdateControllerTest : public testsupport::GameTest {
 protected:
  // One launch of the game at a moment, running a version, with the rules of that launch.
  Prompt* Launch(const std::string& version, std::int64_t nowMs, const std::string& rules) {
    // The order counts: relaunch first, then fix the clock and the version, since the check reads
    // both.
    Relaunch();
    engine::Calendar::clock().SetUtcOffsetMinutes(0);
    engine::Calendar::clock().SetFixedNow(nowMs);
    auto* prompt = engine::GameObject::Create("ForceUpdateController")->AddComponent<Prompt>();
    prompt->buildConfig.appVersion = version;
    prompt->CheckForceUpdate(rules);
    return prompt;
  }
  static int Sent(const std::string& name) {
    auto it = AnalyticsManager::sentCounts().find(name);
    // An event that was not sent has no entry, so this returns 0 where a direct lookup would
    // throw.
    return it == AnalyticsManager::sentCounts().end() ? 0 : it->second;
  }
};

TEST_F(ForceUpdateControllerTest, SoftInvitationShowsOnceADayAndStopsAfterItsCapUntilTheSoftVersionChanges) {
  struct Step {
    int day;
    std::string soft;
    bool shown;
  };
  // Day 0 shows once and then meets the daily limit of 1. Days 1 and 2 bring the total to the cap
  // of 3, so days 3 and 4 stay silent. The new soft version 1.3.1 starts the count again, and its
  // second launch on day 4 meets the daily limit.
  const Step steps[] = {{0, "1.3.0", true},  {0, "1.3.0", false}, {1, "1.3.0", true}, {2, "1.3.0", true},
                        {3, "1.3.0", false}, {4, "1.3.0", false}, {4, "1.3.1", true}, {4, "1.3.1", false}};
  int launch = 0;
  for (const auto& s : steps) {
    std::string rules = kSoftRules;
    // Replaces the first match, which is the soft version. The length 5 fits "1.3.0" exactly.
    rules.replace(rules.find("1.3.0"), 5, s.soft);
    Prompt* prompt = Launch("1.2.0", kDay1Ms + s.day * kDayMs, rules);
    EXPECT_EQ(prompt->isCheckUpdate(), s.shown) << "launch " << launch;
    if (s.shown) {
      EXPECT_EQ(prompt->popupType(), EUpdateRequire::Soft);
      EXPECT_TRUE(prompt->btnClose->gameObject()->activeSelf());
      EXPECT_EQ(prompt->txtMessage->text(), "Fresh songs await");
      EXPECT_EQ(prompt->txtTitle->text(), "New version");
      EXPECT_EQ(AnalyticsManager::lastParams("update_popup_show").at("type"), "soft");
    }
    ++launch;
  }
  // Three shows for 1.3.0 and one for 1.3.1: this total runs on when the soft version changes,
  // unlike the count that the cap uses.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_SHOW), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetString(Prompt::GDK_LAST_DAY), "2026-03-14");
}

TEST_F(ForceUpdateControllerTest, RequiredUpdateShowsEveryLaunchWithoutTheCloseButton) {
  struct Case {
    std::string version;
    std::string rules;
  };
  const Case cases[] = {
      {"1.0.5", kSoftRules},
      {"2.0.0", R"({"soft_version": "1.3.0", "hard_version": "1.1.0", "specific_versions": ["1.9.9", "2.0.0"],
                   "max_show": 0, "show_perday": 0, "hard_description": "Please update"})"},
  };
  for (const auto& c : cases) {
    // The launches share one day, so a daily limit of 1 would already stop the second one if it
    // applied.
    for (int launch = 0; launch < 3; ++launch) {
      Prompt* prompt = Launch(c.version, kDay1Ms, c.rules);
      ASSERT_TRUE(prompt->isCheckUpdate()) << c.version << " launch " << launch;
      EXPECT_EQ(prompt->popupType(), EUpdateRequire::Hard);
      EXPECT_FALSE(prompt->btnClose->gameObject()->activeSelf());
      EXPECT_TRUE(prompt->btnUpdate->gameObject()->activeSelf());
      EXPECT_EQ(prompt->txtMessage->text(), "Please update");
      EXPECT_EQ(AnalyticsManager::lastParams("update_popup_show").at("type"), "hard");
    }
  }
}

TEST_F(ForceUpdateControllerTest, HardVersionAboveTheSoftOneIsWarnedAboutAndStillApplies) {
  const std::string rules = R"({"soft_version": "1.3.0", "hard_version": "1.4.0", "max_show": 3, "show_perday": 1})";
  struct Case {
    std::string version;
    EUpdateRequire type;
  };
  // 1.3.5 is past the soft version but below the hard one, and 1.2.0 is below both, so hard wins
  // in each case. 1.4.0 equals the hard version, which is enough to show nothing.
  const Case cases[] = {
      {"1.3.5", EUpdateRequire::Hard}, {"1.2.0", EUpdateRequire::Hard}, {"1.4.0", EUpdateRequire::None}};
  for (const auto& c : cases) {
    Prompt* prompt = Launch(c.version, kDay1Ms, rules);
    EXPECT_TRUE(host->log().Contains("[FORCE_UPDATE] The hard version should require less than the soft version."));
    EXPECT_EQ(prompt->popupType(), c.type) << c.version;
    EXPECT_EQ(prompt->isCheckUpdate(), c.type != EUpdateRequire::None) << c.version;
  }
}

TEST_F(ForceUpdateControllerTest, UpdateIsReportedOnceOnTheFirstLaunchOfANewVersion) {
  struct Step {
    std::string version;
    int events;
  };
  // The first launch has no earlier version to compare with, so nothing is sent. The sent counts
  // start afresh on each launch, which is why the repeat of 1.3.0 expects 0 and not 1.
  const Step steps[] = {{"1.2.0", 0}, {"1.2.0", 0}, {"1.3.0", 1}, {"1.3.0", 0}};
  for (const auto& s : steps) {
    Launch(s.version, kDay1Ms, "");
    EXPECT_EQ(Sent("app_update_successful"), s.events) << s.version;
    EXPECT_EQ(engine::PlayerPrefs::GetString(Prompt::GDK_GAME_CURRENT_VERSION), s.version);
  }
  Launch("1.4.0", kDay1Ms, "");
  const auto params = AnalyticsManager::lastParams("app_update_successful");
  EXPECT_EQ(params.at("build_version_before"), "1.3.0");
  EXPECT_EQ(params.at("build_version_after"), "1.4.0");
}

TEST_F(ForceUpdateControllerTest, RulesThatAreNoObjectShowNothing) {
  // The last text is a valid object, but it names no versions and therefore asks for no update.
  for (const char* rules : {"", "not json", "[1, 2]", "{}"}) {
    Prompt* prompt = Launch("1.0.0", kDay1Ms, rules);
    EXPECT_FALSE(prompt->isCheckUpdate()) << rules;
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_SHOW), 0);
}

TEST_F(ForceUpdateControllerTest, QuittingIsCountedOnlyWhenTheUpdateButtonWasNotPressed) {
  Prompt* prompt = Launch("1.0.5", kDay1Ms, kSoftRules);
  ASSERT_TRUE(prompt->isCheckUpdate());
  prompt->btnUpdate->onClick.Invoke();
  EXPECT_EQ(host->application().openedUrls, std::vector<std::string>{BuildConfig::kDefaultStoreUrl});
  EXPECT_EQ(AnalyticsManager::lastParams("update_popup_action").at("type"), "update");
  // Pressing update leaves a required popup open, so the focus changes below still happen with it
  // on screen.
  EXPECT_TRUE(prompt->isCheckUpdate());
  // This loss of focus follows the button press and stands for the trip to the store, so it is not
  // counted. It also uses up the press: the next loss counts as a quit.
  host->SetFocus(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_QUIT_APP), 0);
  host->SetFocus(true);
  host->SetFocus(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_QUIT_APP), 1);
  const auto params = AnalyticsManager::lastParams("update_popup_quit_app");
  EXPECT_EQ(params.at("type"), "hard");
  EXPECT_EQ(params.at("accumulated_count"), "1");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_UPDATE), 1);
}

TEST_F(ForceUpdateControllerTest, NotNowClosesTheSoftInvitationAndCountsThePress) {
  Prompt* prompt = Launch("1.2.0", kDay1Ms, kSoftRules);
  ASSERT_TRUE(prompt->isCheckUpdate());
  prompt->btnClose->onClick.Invoke();
  EXPECT_FALSE(prompt->isCheckUpdate());
  const auto params = AnalyticsManager::lastParams("update_popup_action");
  EXPECT_EQ(params.at("type"), "not_now");
  EXPECT_EQ(params.at("accumulated_count"), "1");
  // Losing focus with the popup closed is no quit.
  host->SetFocus(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Prompt::GDK_ACCUMULATED_COUNT_QUIT_APP), 0);
}

TEST_F(ForceUpdateControllerTest, StoredDayReadsInTheFixedAndTheOldShortFormAndAnythingElseIsANewDay) {
  struct Case {
    std::string stored;
    bool shown;
  };
  // The day count is already at its cap, so only a new day shows the invitation.
  const Case cases[] = {
      {"2026-03-10", false}, {"3/10/2026", false}, {"03/10/2026", false},    {"2026-03-09", true}, {"3/9/2026", true},
      {"10.03.2026", true},  {"", true},           {"2026-03-10 junk", true}};
  for (const auto& c : cases) {
    Relaunch();
    // The stored version matches the rules, so the counters are not reset as they would be for a
    // new soft version.
    engine::PlayerPrefs::SetString(Prompt::GDK_SOFT_VERSION, "1.3.0");
    engine::PlayerPrefs::SetString(Prompt::GDK_LAST_DAY, c.stored);
    engine::PlayerPrefs::SetInt(Prompt::GDK_SHOWED_IN_DAY_COUNT, 1);
    // Five of the cases show the popup, more than the cap of 3, so without clearing this total the
    // later ones would fail for the wrong reason.
    engine::PlayerPrefs::DeleteKey(Prompt::GDK_SHOWED_COUNT);
    // Launch restarts the game state again, so the values have to be saved before it runs.
    engine::PlayerPrefs::Save();
    Prompt* prompt = Launch("1.2.0", kDay1Ms, kSoftRules);
    EXPECT_EQ(prompt->isCheckUpdate(), c.shown) << "'" << c.stored << "'";
    // The day is rewritten in the fixed form even when the popup stays hidden, so old short dates
    // are converted on the first check.
    EXPECT_EQ(engine::PlayerPrefs::GetString(Prompt::GDK_LAST_DAY), "2026-03-10") << c.stored;
  }
  EXPECT_TRUE(host->log().Contains("[FORCE_UPDATE] The stored day \"2026-03-10 junk\" cannot be read"));
}

TEST_F(ForceUpdateControllerTest, DaysCompareByYearMonthAndDay) {
  engine::DateTime a;
  a.year = 2026;
  a.month = 3;
  a.day = 10;
  engine::DateTime b = a;
  // The hour differs on purpose, to show that the time of day plays no part.
  b.hour = 23;
  EXPECT_TRUE(Prompt::IsSameDay(a, b));
  b.year = 2025;
  EXPECT_FALSE(Prompt::IsSameDay(a, b));
}

}  // namespace
