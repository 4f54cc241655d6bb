/*
 * Exercises the tutorial messages on a freshly built gameplay HUD. Tests raise the static
 * game-state and song-clock events, step the host so that the bubble can animate, and then read
 * the bubble's translation key and visibility. Progress is also kept in static flags on the
 * manager and reported through a finish event, which the fixture counts. The opening message comes
 * with Playing, while the closing one depends on the song clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/TutorialManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedUI.h"
#include "ui/localization/LocalizedText.h"

using GameState = StatesManager::GameState;

namespace {

class TutorialManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The tutorial flag is set before the HUD is built, so its first frame already runs with the
    // tutorial song chosen.
    SongManager::isTutorial = true;
    Build();
  }
  void Build() {
    hud = GameplayHud::Build();
    host->Step();
    TutorialManager::OnTutorialFinish.Add([this] { ++finished; }, this);
  }
  TutorialMessage& bubble() { return *hud.tutorial.Get(); }
  std::string Key() { return bubble().message->translationKey(); }
  // Both conditions are needed: the bubble must have finished appearing, and neither it nor a
  // parent may be inactive.
  bool BubbleShown() { return bubble().animation->isAppeared && bubble().gameObject()->activeInHierarchy(); }
  // The song clock ticks once a frame, as the song player's does.
  void PlayFor(float from, float seconds) {
    // The clock value and real time move together by 0.1 s a frame, because the manager follows
    // the former and the bubble's timing the latter. The end is exclusive: from 10 for 1 s gives
    // ticks of 10.0, 10.1 and so on to about 10.9.
    for (float t = from; t < from + seconds; t += 0.1f) {
      SongPlayer::OnSongPlaying.Invoke(t);
      host->AdvanceRealTime(0.1);
      host->Step();
    }
  }

  GameplayHud hud;
  int finished = 0;
};

TEST_F(TutorialManagerTest, IsPlayingTutorialIsTheCatalogueFlag) {
  EXPECT_TRUE(TutorialManager::IsPlayingTutorial());
  SongManager::isTutorial = false;
  EXPECT_FALSE(TutorialManager::IsPlayingTutorial());
}

TEST_F(TutorialManagerTest, OpeningMessageShowsOnceOnTheFirstPlayingOfTheTutorialSong) {
  StatesManager::OnGameStateChanged.Invoke(GameState::ActionPhase);
  EXPECT_FALSE(TutorialManager::tutorialStarted);
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  EXPECT_TRUE(TutorialManager::tutorialStarted);
  EXPECT_EQ(Key(), "Tutorial");
  host->AdvanceRealTime(1.0);
  host->Step();
  EXPECT_TRUE(BubbleShown());

  // A later Playing (after a pause, say) shows nothing again.
  bubble().Hide();
  host->AdvanceRealTime(1.0);
  host->Step();
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  host->AdvanceRealTime(1.0);
  host->Step();
  EXPECT_FALSE(BubbleShown());
}

TEST_F(TutorialManagerTest, OtherSongsShowNoMessages) {
  SongManager::isTutorial = false;
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  PlayFor(0.0f, 15.0f);
  EXPECT_FALSE(TutorialManager::tutorialStarted);
  EXPECT_FALSE(TutorialManager::tutorialCompleted);
  EXPECT_FALSE(BubbleShown());
  EXPECT_EQ(finished, 0);
}

TEST_F(TutorialManagerTest, ClosingMessageShowsAfterTheDurationThenHidesAndFinishesOnce) {
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  // The ticks stop just short of the 10 s at which the closing message is due.
  PlayFor(0.0f, 9.9f);
  EXPECT_EQ(Key(), "Tutorial");
  // The bubble shows its closing words for appearDuration of real time while the clock ticks on.
  ASSERT_FLOAT_EQ(bubble().appearDuration, 2.0f);
  // About one second of real time passes here, less than the 2 s the bubble stays, so the tutorial
  // is not yet complete. The three further seconds below outlast it.
  PlayFor(10.0f, 1.0f);
  EXPECT_EQ(Key(), "Good Job! Keep going");
  EXPECT_TRUE(BubbleShown());
  EXPECT_FALSE(TutorialManager::tutorialCompleted);
  PlayFor(11.0f, 3.0f);
  EXPECT_FALSE(BubbleShown());
  EXPECT_TRUE(TutorialManager::tutorialCompleted);
  EXPECT_EQ(finished, 1);

  // Done for good: later ticks show nothing again.
  PlayFor(15.0f, 5.0f);
  EXPECT_FALSE(BubbleShown());
  EXPECT_EQ(finished, 1);
}

TEST_F(TutorialManagerTest, OnceTheBubbleHasGoneTheHubShowsTheWholeHud) {
  int shown = 0;
  TutorialManager::showGameplayUI = [&] { ++shown; };
  // Playing was never announced here, so this also shows that the closing message does not depend
  // on the opening one.
  PlayFor(10.0f, 1.0f);
  EXPECT_EQ(shown, 0);
  PlayFor(11.0f, 3.0f);
  EXPECT_EQ(shown, 1);
  PlayFor(14.0f, 3.0f);
  EXPECT_EQ(shown, 1);
}

TEST_F(TutorialManagerTest, DurationIsTheSettingReadWhenEnabled) {
  SettingManager::SetFloat(SettingManager::SettingName::TutorialDuration, 3.0f);
  TutorialManager& manager = *hud.tutorialManager.Get();
  // Switching the object off and on enables the manager again, which makes it read the changed
  // setting. The ticks below 3 s then show nothing and those from 3.0 bring the closing message,
  // well before the usual 10 s.
  manager.gameObject()->SetActive(false);
  manager.gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(manager.tutorialDuration, 3.0f);
  PlayFor(0.0f, 2.9f);
  EXPECT_FALSE(BubbleShown());
  PlayFor(3.0f, 0.5f);
  EXPECT_EQ(Key(), "Good Job! Keep going");
}

TEST_F(TutorialManagerTest, ListensOnlyWhileEnabled) {
  hud.tutorialManager->gameObject()->SetActive(false);
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  // These ticks lie past the usual duration, so a listening manager would have shown the closing
  // message and finished.
  PlayFor(10.0f, 4.0f);
  EXPECT_FALSE(TutorialManager::tutorialStarted);
  EXPECT_FALSE(BubbleShown());
  EXPECT_EQ(finished, 0);
}

TEST_F(TutorialManagerTest, ASecondManagerRemovesItsOwnObjectAndStaysSilent) {
  TutorialManager* first = hud.tutorialManager.Get();
  const GameplayHud second = GameplayHud::Build();
  host->Step();
  EXPECT_EQ(TutorialManager::instance.Get(), first);
  // The second manager destroyed its own object during the step, so the reference to it now tests
  // false. Its bubble remains, but never receives the opening message.
  EXPECT_FALSE(second.tutorialManager);
  ASSERT_TRUE(second.tutorial);
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  EXPECT_EQ(Key(), "Tutorial");
  EXPECT_NE(second.tutorial->message->translationKey(), "Tutorial");
}

TEST_F(TutorialManagerTest, WithoutABubbleTheTutorialStillFinishes) {
  hud.tutorialManager->message.Reset();
  // Half a second is shorter than the bubble's 2 s, so finishing here shows that without a bubble
  // there is nothing to wait for.
  PlayFor(10.0f, 0.5f);
  EXPECT_TRUE(TutorialManager::tutorialCompleted);
  EXPECT_EQ(finished, 1);
}

}  // namespace
