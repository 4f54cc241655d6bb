/*
 * Checks the three-heart life widget: how it draws the stored count, when it reads that count
 * again, and how losing hearts or dying in a song moves the state machine on after a wait. Make
 * stores a life count, builds the widget and runs one frame, in which the widget sets itself up.
 * Tests then change lives or raise events and compare the hearts as a three-letter string. Waits
 * are measured in real time, so they are advanced explicitly and followed by a step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "run/Health.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

class HealthTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    machine = engine::GameObject::Create("GameSystem")->AddComponent<StatesManager>();
  }

  // The count has to be stored before the first step, since the widget takes its lives from the
  // setting during setup.
  Health* Make(int lifeCount) {
    SettingManager::SetInt(SettingName::LifeCount, lifeCount);
    Health* widget = Health::Build(nullptr);
    host->Step();
    return widget;
  }

  // Gives one letter per heart from hp1 to hp3: '-' for a heart switched off, 'F' for one with the
  // full texture, 'L' for one that is on with another texture. One life out of one reads "--F",
  // because hearts fill from hp3 backwards.
  static std::string Shown(const Health& h) {
    std::string out;
    for (const auto* image : {h.hp1.Get(), h.hp2.Get(), h.hp3.Get()}) {
      if (!image->gameObject()->activeSelf()) {
        out += '-';
      } else {
        out += image->sprite().texture == h.hpSprite.texture ? 'F' : 'L';
      }
    }
    return out;
  }

  StatesManager* machine = nullptr;
};

TEST_F(HealthTest, ShowsTheStoredLifeCountFromTheRightAndIgnoresOtherCounts) {
  struct Case {
    int lives;
    const char* shown;
  };
  // Other counts leave the three full hearts it was built with.
  const Case cases[] = {{0, "---"}, {1, "--F"}, {2, "-FF"}, {3, "FFF"}, {5, "FFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    Relaunch();
    // The machine is created anew after the relaunch and the member pointed at it, so no case
    // works with the one from SetUp.
    machine = engine::GameObject::Create("GameSystem")->AddComponent<StatesManager>();
    Health* widget = Make(c.lives);
    EXPECT_EQ(widget->gameObject()->tag(), "Health");
    EXPECT_TRUE(widget->isSetup);
    EXPECT_EQ(widget->lives, c.lives);
    EXPECT_EQ(Shown(*widget), c.shown);
  }
}

TEST_F(HealthTest, SaysItIsDeprecatedOnceAndNotEveryFrame) {
  engine::Log::Capture log;
  Make(1);
  // Thirty more frames would multiply the message if it were logged per frame.
  host->Step(30);
  EXPECT_EQ(log.Count("Deprecated file Health"), 1);
}

TEST_F(HealthTest, HomeAndRestartSetItUpAgainFromTheStoredCount) {
  for (const GameState state : {GameState::Home, GameState::Restart}) {
    SCOPED_TRACE(ToText(state));
    Health* widget = Make(1);
    SettingManager::SetInt(SettingName::LifeCount, 2);
    StatesManager::OnGameStateChanged.Invoke(state);
    // The event only marks the widget as not set up; the stored count is read in the next frame.
    // That is why the hearts go from one to two only after the step.
    EXPECT_FALSE(widget->isSetup);
    host->Step();
    EXPECT_EQ(Shown(*widget), "-FF");
    engine::GameObject::Destroy(widget->gameObject());
    host->Step();
  }
}

TEST_F(HealthTest, ALostHeartLeadsToMissedAfterItsWait) {
  Health* widget = Make(3);
  // With a wait of 1.0 s, the check after 0.9 s still finds Playing, and the one after 0.9 + 0.2 =
  // 1.1 s finds Missed.
  widget->timeFromHealthLostToInvokeMissed = 1.0f;
  machine->gameState = GameState::Playing;
  // Dropping from three lives to one and calling health() turns hp1 and hp2 into lost hearts. They
  // stay visible, unlike hearts that were never granted.
  widget->lives = 1;
  widget->health();
  EXPECT_EQ(Shown(*widget), "LLF");
  host->AdvanceRealTime(0.9);
  host->Step();
  EXPECT_EQ(machine->gameState, GameState::Playing);
  host->AdvanceRealTime(0.2);
  host->Step();
  EXPECT_EQ(machine->gameState, GameState::Missed);
}

TEST_F(HealthTest, AnImpossibleCountIsLoggedAndChangesNothing) {
  engine::Log::Capture log;
  Health* widget = Make(3);
  widget->lives = 7;
  // Seven matches no heart pattern, so the call logs and leaves the earlier picture standing.
  widget->health();
  EXPECT_EQ(Shown(*widget), "FFF");
  EXPECT_TRUE(log.Contains("Should not be here"));
}

TEST_F(HealthTest, ASongDeathFailsAfterAResetAndOffersTheReviveBefore) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    Health* widget = Make(1);
    // Without a reset the death leads from Playing to ShowRevive. After ResetLives it leads to
    // Failed, so the revive is not offered again. The 0.6 s below outlast the 0.5 s passed to
    // OnSongDeath.
    machine->gameState = reset ? GameState::ShowRevive : GameState::Playing;
    if (reset) widget->ResetLives();
    widget->OnSongDeath(0.5f);
    host->AdvanceRealTime(0.6);
    host->Step();
    EXPECT_EQ(machine->gameState, reset ? GameState::Failed : GameState::ShowRevive);
    engine::GameObject::Destroy(widget->gameObject());
    host->Step();
  }
}

}  // namespace
