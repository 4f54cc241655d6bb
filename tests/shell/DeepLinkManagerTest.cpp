/*
 * Follows deep links from the attribution service to the navigation event the game listens to. A
 * link that arrives during loading is held in one static pending slot and served after the home
 * state is reached; in later states it is served at once or dropped. Targets can also be closed
 * behind a tutorial, so the fixture passes the songs tutorial first. The tests step frames through
 * the real start scene and record what was served and when.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/services/AttributionService.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/DeepLinkManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "ui/TutorialUI.h"

using GameState = StatesManager::GameState;

namespace {

class DeepLinkManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Without this, Song_list links would be ignored and leave nothing pending.
    TutorialUI::SetPassTutorial(TutorialID::Songs);
    ASSERT_TRUE(host->LoadScene(kStartSceneName));
    DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen s) {
      served.push_back({s, engine::Time::realtimeSinceStartup()});
    });
  }
  StatesManager& Machine() { return *StatesManager::instance.Get(); }
  // Sends the link through the service's event, so the manager's own subscription is tested too.
  static void Link(const std::string& target) {
    engine::AttributionService::OnDeepLink().Invoke({{"Navigate", target}});
  }

  struct Served {
    DeeplinkScreen screen;
    double at;
  };
  std::vector<Served> served;
};

TEST_F(DeepLinkManagerTest, SongListDuringLoadingIsServedHalfASecondAfterHomeInsteadOfTheActionPhase) {
  ASSERT_EQ(Machine().gameState, GameState::Loading);
  Link("Song_list");
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::Song_list);
  // The negative value marks that home was not reached, which the assertion below checks before
  // the time is used.
  double homeAt = -1;
  StatesManager::OnGameStateChanged.Add([&](GameState s) {
    if (s == GameState::Home) homeAt = engine::Time::realtimeSinceStartup();
  });
  ASSERT_TRUE(host->StepUntil([&] { return !served.empty(); }, 1200));
  ASSERT_GE(homeAt, 0.0);
  // The allowance is one frame plus a rounding margin, since the timer can only be noticed on a
  // frame.
  EXPECT_NEAR(served[0].at - homeAt, StatesManager::timeFromHomeToActionPhase, 1.0 / 60 + 1e-6);
  EXPECT_EQ(served[0].screen, DeeplinkScreen::Song_list);
  // The extra second would show a second delivery, or an action phase that still started after the
  // link had taken its place.
  host->StepSeconds(1.0);
  EXPECT_EQ(served.size(), 1u);
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::None);
  EXPECT_NE(Machine().gameState, GameState::ActionPhase);
}

TEST_F(DeepLinkManagerTest, TwoLinksDuringLoadingServeOnlyTheSecond) {
  // The shop link needs the skins tutorial. Otherwise it would be dropped and could not replace
  // the first one.
  TutorialUI::SetPassTutorial(TutorialID::Skins);
  Link("Song_list");
  Link("Shop_Cat");
  ASSERT_TRUE(host->StepUntil([&] { return !served.empty(); }, 1200));
  host->StepSeconds(1.0);
  ASSERT_EQ(served.size(), 1u);
  EXPECT_EQ(served[0].screen, DeeplinkScreen::Shop_Cat);
}

TEST_F(DeepLinkManagerTest, TargetsAreServedOnlyFromTheirStatesAndOnlyWhenOpen) {
  // Loading must be over first, because a link that arrives during loading is kept and not judged
  // by state. The cases then set the state directly.
  ASSERT_TRUE(host->StepUntil([&] { return Machine().gameState == GameState::ActionPhase; }, 1200));
  host->StepSeconds(0.5);
  struct Case {
    GameState state;
    std::string link;
    bool servedAtOnce;
  };
  const Case cases[] = {
      {GameState::Playing, "Room", false},     {GameState::Paused, "Room", true},
      {GameState::Paused, "Song_list", false}, {GameState::Home, "Song_list", true},
      {GameState::Home, "Shop_Cat", false},  // the skins tutorial is not passed
      {GameState::Home, "Nowhere", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.state) + " " + c.link);
    served.clear();
    Machine().gameState = c.state;
    Link(c.link);
    EXPECT_EQ(served.size(), c.servedAtOnce ? 1u : 0u);
    // Holds for refused links too: outside loading, a link that cannot be served is forgotten, not
    // queued.
    EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::None);
  }
}

TEST_F(DeepLinkManagerTest, SongListBeforeTheSongsTutorialIsIgnored) {
  // Undoes the tutorial pass that the fixture stored.
  engine::PlayerPrefs::SetInt(TutorialUI::Key(TutorialID::Songs), 0);
  Link("Song_list");
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::None);
}

TEST_F(DeepLinkManagerTest, AttributionPayloadIsLoggedByItsEntryNamesOnly) {
  DeepLinkManager::ProcessAppsFlyerData(R"({"Navigate":"Song_list","af_id":"device-1234-secret"})");
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::Song_list);
  EXPECT_TRUE(host->log().Contains("ProcessAppsFlyerData: entries Navigate,af_id"));
  EXPECT_FALSE(host->log().Contains("device-1234-secret"));
  // Not an object: nothing, and no crash.
  DeepLinkManager::PendingNavigation = DeeplinkScreen::None;
  // The text is cut off as well as being an array, so it covers malformed input too.
  DeepLinkManager::ProcessAppsFlyerData("[1,2");
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::None);
}

TEST_F(DeepLinkManagerTest, TesterShortcutWorksOnlyInAdminMode) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "admin" : "player");
    SettingManager::SetBool(SettingManager::SettingName::AdminMode, admin);
    DeepLinkManager::PendingNavigation = DeeplinkScreen::None;
    host->KeyDown(engine::KeyCode::Pause);
    host->KeyDown(engine::KeyCode::F12);
    host->Step();
    // Releasing both keys and stepping a frame lets the next round see fresh key presses.
    host->KeyUp(engine::KeyCode::Pause);
    host->KeyUp(engine::KeyCode::F12);
    host->Step();
    EXPECT_EQ(DeepLinkManager::PendingNavigation, admin ? DeeplinkScreen::Song_list : DeeplinkScreen::None);
  }
}

TEST(DeepLinkParams, QueryPairsWithANameAndAValueOnly) {
  using Map = std::map<std::string, std::string>;
  const std::pair<std::string, Map> cases[] = {
      {"wexo://open?song=abc&x=1", Map{{"song", "abc"}, {"x", "1"}}},
      {"wexo://open?=v&k=&song=s&&flag", Map{{"song", "s"}}},
      {"wexo://open", Map{}},
      {"wexo://open?", Map{}},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(DeepLinkManager::GetParams(url), expected) << url;
}

}  // namespace
