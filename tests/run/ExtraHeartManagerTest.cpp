/*
 * Runs the extra-heart booster against a real state machine and a real run, and checks that four
 * things agree: whether the booster reads active, the stored switch, the run's life count and the
 * activation events. Tests build the objects, walk the machine through accepted changes with Go,
 * buy at Home, then look again after more screens or a run. Menu trips must leave the purchase
 * alone, while a run that ends at Home must take it back. The active flag and the stored switch
 * are checked apart because they do not change at the same moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "run/ExtraHeartManager.h"
#include "run/GameplaySceneManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// The booster over the real state machine and the run's lives, with the game's wiring.
class ExtraHeartManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Build();
  }

  // Tests that call Relaunch must call this again, so that the three pointers name the new
  // launch's objects. The closing Step gives the components a frame before a test uses them.
  void Build() {
    machine = engine::GameObject::Create("GameSystem")->AddComponent<StatesManager>();
    run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    booster = engine::GameObject::Create("ExtraHeartManager")->AddComponent<ExtraHeartManager>();
    host->Step();
  }

  struct Step {
    GameState state;
    // Home with the run's reset, as a run's screens and the shop's song link ask for it.
    bool reset = false;
  };

  // An accepted change after the machine's lock; Home after its own step has moved on.
  void Go(Step step) {
    // Both lines are needed: the clock has to pass the lock, and the frame lets the machine
    // notice. Otherwise the change could be refused.
    host->AdvanceRealTime(0.6);
    host->Step();
    bool ok = false;
    // Home and Failed have entry points of their own, and only Home carries the reset flag; other
    // states take the general call.
    if (step.state == GameState::Home) {
      ok = machine->ChangeToHome(step.reset);
    } else if (step.state == GameState::Failed) {
      ok = machine->ChangeToFailed();
    } else {
      ok = machine->ChangeGameState(step.state);
    }
    // A failed ASSERT leaves only this helper, not the test, so after a refusal the later steps
    // still run from the old state. The first failure printed is the one to read.
    ASSERT_TRUE(ok) << ToText(step.state) << " from " << ToText(machine->gameState);
  }

  // The first home of a launch with the booster bought there.
  void BuyAtHome() {
    Go({GameState::Home});
    booster->ActivateExtraHearts();
    ASSERT_TRUE(booster->IsActive());
    // Three is the stored count of 1 plus the booster's 2, so this helper suits only tests that
    // keep LifeCount at 1.
    ASSERT_EQ(run->currentLifes, 3);
  }

  // Reads the setting rather than the component, since the two can differ: after Failed the
  // setting is off while IsActive still holds.
  bool Stored() const { return SettingManager::GetBool(SettingName::BoosterExtraHeartActive); }

  StatesManager* machine = nullptr;
  GameplaySceneManager* run = nullptr;
  ExtraHeartManager* booster = nullptr;
};

TEST_F(ExtraHeartManagerTest, MenuScreensKeepTheBoosterAndARunEndsItAtHome) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // One flag decides four results. Kept means active, stored, 3 lives and no event; not kept
    // means inactive, not stored, 1 life and one deactivation.
    bool kept;
  };
  const Case cases[] = {
      {"shop", {{GameState::Shop}, {GameState::Home}}, true},
      {"shop's song link", {{GameState::Shop}, {GameState::Home, true}}, true},
      {"skin screen", {{GameState::SelectSkin}, {GameState::Home}}, true},
      {"shop then skins", {{GameState::Shop}, {GameState::SelectSkin}, {GameState::Home}}, true},
      {"new songs", {{GameState::NewSongs}, {GameState::Home}}, true},
      {"settings, themes, song list",
       {{GameState::Settings},
        {GameState::Home},
        {GameState::Theme},
        {GameState::Home},
        {GameState::SelectSong},
        {GameState::Home}},
       true},
      {"paused run", {{GameState::Playing}, {GameState::Paused}, {GameState::Home, true}}, false},
      {"failed run",
       {{GameState::Playing}, {GameState::ShowRevive}, {GameState::Failed}, {GameState::Home, true}},
       false},
      {"completed run", {{GameState::Playing}, {GameState::Complete}, {GameState::Home, true}}, false},
      {"next song declined",
       {{GameState::Playing}, {GameState::Complete}, {GameState::NextSong}, {GameState::Home, true}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relaunch();
    // Written before Build so that the new run finds it. A count changed after the run exists
    // needs ResetTotalLife, as in the next test.
    SettingManager::SetInt(SettingName::LifeCount, 1);
    Build();
    BuyAtHome();
    int deactivated = 0;
    // Added after the purchase, so the counter holds only what the case's own steps raise.
    ExtraHeartManager::OnExtraHeartsDeactivated.Add([&] { ++deactivated; });
    for (const Step& s : c.steps) Go(s);
    EXPECT_EQ(booster->IsActive(), c.kept);
    EXPECT_EQ(Stored(), c.kept);
    EXPECT_EQ(run->currentLifes, c.kept ? 3 : 1);
    EXPECT_EQ(deactivated, c.kept ? 0 : 1);
  }
}

TEST_F(ExtraHeartManagerTest, TheBoosterAddsTwoToTheStoredLifeCount) {
  SettingManager::SetInt(SettingName::LifeCount, 2);
  // SetUp has already built the run, so the new count must be pulled in by hand: lives become 2,
  // and the booster then makes 2 + 2 = 4.
  run->ResetTotalLife();
  int activated = 0;
  ExtraHeartManager::OnExtraHeartsActivated.Add([&] { ++activated; });
  Go({GameState::Home});
  booster->ActivateExtraHearts();
  EXPECT_EQ(run->currentLifes, 4);
  EXPECT_TRUE(Stored());
  EXPECT_EQ(activated, 1);
}

TEST_F(ExtraHeartManagerTest, ASecondActivationAddsNothing) {
  engine::Log::Capture log;
  BuyAtHome();
  booster->ActivateExtraHearts();
  // Still 1 + 2. A second grant would have given 5.
  EXPECT_EQ(run->currentLifes, 3);
  EXPECT_TRUE(log.Contains("Extra heart already active"));
}

TEST_F(ExtraHeartManagerTest, AnActivationTheRunRefusesLeavesTheBoosterOff) {
  engine::Log::Capture log;
  Go({GameState::Home});
  // A negative count makes the run refuse extra lives. The booster must then set neither switch,
  // and the count stays at -1 instead of becoming 1.
  run->currentLifes = -1;
  booster->ActivateExtraHearts();
  EXPECT_FALSE(booster->IsActive());
  EXPECT_FALSE(Stored());
  EXPECT_EQ(run->currentLifes, -1);
  EXPECT_TRUE(log.Contains("Fail to add life"));
}

TEST_F(ExtraHeartManagerTest, FailedClearsTheStoredSwitchButTheLivesStayUntilHome) {
  BuyAtHome();
  Go({GameState::Playing});
  Go({GameState::ShowRevive});
  Go({GameState::Failed});
  // The booster ends in two stages: entering Failed clears only the setting, and Home with reset
  // then clears the active flag and takes the lives from 3 to 1.
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(booster->IsActive());
  Go({GameState::Home, true});
  EXPECT_FALSE(booster->IsActive());
  EXPECT_EQ(run->currentLifes, 1);
}

TEST_F(ExtraHeartManagerTest, TheNextSongStartsWithTheStoredCountWhileTheBoosterStillReadsActive) {
  BuyAtHome();
  Go({GameState::Playing});
  Go({GameState::Complete});
  Go({GameState::NextSong});
  // The next-song screen resets the run as it loads the next song.
  run->ResetGame();
  Go({GameState::Restart});
  // ResetGame reloads the stored count whatever the booster says, so an active booster does not
  // prove that the extra lives are still there.
  EXPECT_EQ(run->currentLifes, 1);
  EXPECT_TRUE(booster->IsActive());
  Go({GameState::Playing});
  Go({GameState::Paused});
  Go({GameState::Home, true});
  EXPECT_FALSE(booster->IsActive());
  // The lives were already back at 1, so ending the booster here must not take 2 more away.
  EXPECT_EQ(run->currentLifes, 1);
}

TEST_F(ExtraHeartManagerTest, ARevivePutsTheLivesBackToTheStoredCountOnlyWhileTheBoosterHolds) {
  for (const bool bought : {false, true}) {
    SCOPED_TRACE(bought);
    Relaunch();
    Build();
    Go({GameState::Home});
    if (bought) booster->ActivateExtraHearts();
    run->currentLifes = 0;
    run->ResetLivesOnRevive();
    // With the booster the revive writes the stored count, 1. Without it the call leaves the lives
    // at 0.
    EXPECT_EQ(run->currentLifes, bought ? 1 : 0);
  }
}

TEST_F(ExtraHeartManagerTest, ASecondManagerRemovesItself) {
  // Held through a Ref because the object is destroyed during the Step, and a Ref can still be
  // tested afterwards.
  engine::Ref<engine::GameObject> second(engine::GameObject::Create("Second"));
  second->AddComponent<ExtraHeartManager>();
  host->Step();
  EXPECT_EQ(ExtraHeartManager::instance.Get(), booster);
  EXPECT_FALSE(second);
}

}  // namespace
