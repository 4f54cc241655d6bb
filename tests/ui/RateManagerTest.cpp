/*
 * Plays through the rating prompt, from counting completed songs to the player's answer. Completed
 * songs arrive as state events and are counted by RateManager, which keeps that count and a skip
 * count in PlayerPrefs. When CheckForShowRate says the prompt is due, RequestShowRate resets the
 * song count and puts an action on the main queue, which opens the popup on its turn. The action
 * stays queued until the popup, and any feedback popup after it, has closed. StartManager has to
 * come before Complete, or nobody counts the songs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/BackPressHandler.h"
#include "ui/FeebackPopup.h"
#include "ui/PopupTestKit.h"
#include "ui/QueueManager.h"
#include "ui/RateManager.h"
#include "ui/RatePopup.h"
#include "ui/StarWidgets.h"
#include "ui/localization/LocalizedText.h"

using engine::PlayerPrefs;
using GameState = StatesManager::GameState;

namespace {

const std::string kStore = "market://details?id=dravonquil";

// RateManager is left out of SetUp on purpose of order: a test may first write stored counts and
// call Init, or start the manager itself.
class RateTest : public PopupGameTest {
 protected:
  void SetUp() override {
    PopupGameTest::SetUp();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    SetGameState(GameState::Home);
  }

  // The manager as the splash builds it, loaded on its first frame.
  void StartManager() {
    engine::GameObject::Create("RateManager")->AddComponent<RateManager>();
    host->Step();
  }

  // Raises the event without touching the state machine's own gameState, so the game still counts
  // as being in Home.
  void Complete(int songs) {
    for (int i = 0; i < songs; ++i) StatesManager::OnGameStateChanged.Invoke(GameState::Complete);
  }

  // What the home menu does when it shows, then the queue's turn.
  void ShowHome() {
    if (RateManager::CheckForShowRate()) RateManager::RequestShowRate();
    // Requesting only queues the prompt; nothing opens until the queue is started. The five frames
    // then carry the popup past its four-frame appear wait, so it can be tapped.
    QueueManager::MainQueue->StartFirstAction();
    host->Step(5);
  }

  RatePopup* rate() { return manager->ratePopup.Get(); }
  FeebackPopup* feedback() { return manager->feebackPopup.Get(); }

  // Slides onto the star (1 to 5) and taps the rate button.
  void Rate(int stars) {
    // Star objects are named from 1 but starIndex counts from 0, so Rate(4) leaves starIndex at 3.
    TapOn(rate()->gameObject(), "Window/Stars/Star" + std::to_string(stars));
    TapOn(rate()->gameObject(), "Window/ButtonRate");
    host->Step(5);
  }

  void Skip() {
    TapOn(rate()->gameObject(), "Window/ButtonSkip");
    host->Step(5);
  }

  const std::vector<std::string>& opened() { return host->application().openedUrls; }
};

// The skip count picks the threshold: 3 songs with no skip, 9 after one, and never from two on. So
// 3 songs are enough at skip 0 but not at skip 1, and 100 do not help at skip 2.
TEST_F(RateTest, TheDueRuleFollowsTheSkipCountAndTheCompletedSongs) {
  struct Case {
    int skip;
    int records;
    bool due;
  };
  const Case cases[] = {{0, 0, false}, {0, 2, false}, {0, 3, true},  {0, 40, true},  {1, 3, false},
                        {1, 8, false}, {1, 9, true},  {2, 9, false}, {2, 100, false}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(RateManager::KEY_SKIP, c.skip);
    PlayerPrefs::SetInt(RateManager::KEY_RECORD, c.records);
    // The check works on counts held in memory, so the values just written to PlayerPrefs have to
    // be loaded first.
    RateManager::Init();
    EXPECT_EQ(RateManager::CheckForShowRate(), c.due) << "skip " << c.skip << ", records " << c.records;
  }
}

TEST_F(RateTest, AFreshInstallIsAskedAfterTheThirdCompletedSongOnly) {
  StartManager();
  Complete(2);
  ShowHome();
  EXPECT_FALSE(rate()->IsVisible());
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_RECORD), 2);
  // Other state changes are not completed songs.
  StatesManager::OnGameStateChanged.Invoke(GameState::Failed);
  EXPECT_EQ(RateManager::recordCount.value(), 2);
  Complete(1);
  ShowHome();
  EXPECT_TRUE(rate()->IsVisible());
  // The request starts the count again.
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_RECORD), 0);
  EXPECT_TRUE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
}

TEST_F(RateTest, FiveStarsOpenTheStoreAndEndThePrompt) {
  StartManager();
  Complete(3);
  ShowHome();
  ASSERT_TRUE(rate()->IsVisible());
  // Every star starts lit.
  EXPECT_EQ(rate()->starIndex, 4);
  EXPECT_EQ(rate()->starCount->Text()->text(), "5");
  Rate(5);
  EXPECT_EQ(opened(), std::vector<std::string>{kStore});
  // Rating with five stars stores the same 2 that two skips would lead to, which is the value that
  // ends the prompt for good.
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 2);
  EXPECT_FALSE(rate()->gameObject()->activeSelf());
  EXPECT_FALSE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  EXPECT_FALSE(RateManager::queueAction.value());
  Complete(50);
  EXPECT_FALSE(RateManager::CheckForShowRate());
}

// Four stars lead to the feedback popup instead of the store. The skip count stays 0, so the
// threshold is 3 songs again: not due after 2 more, due after the third.
TEST_F(RateTest, FewerStarsOpenTheFeedbackAndAskAgainThreeSongsLaterInTheSameRun) {
  StartManager();
  Complete(3);
  ShowHome();
  Rate(4);
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(rate()->starIndex, 3);
  ASSERT_TRUE(feedback()->IsVisible());
  // The prompt waits on the feedback before the queue moves on.
  EXPECT_TRUE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  feedback()->Hide();
  host->Step(5);
  EXPECT_FALSE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 0);
  Complete(2);
  EXPECT_FALSE(RateManager::CheckForShowRate());
  Complete(1);
  ShowHome();
  ASSERT_TRUE(rate()->IsVisible());
  // The stars last chosen stay.
  EXPECT_FALSE(rate()->listStar[4]->isActive);
  EXPECT_EQ(rate()->starCount->Text()->text(), "4");
}

// The first skip moves the threshold from 3 to 9 songs, so 8 are too few and the ninth brings the
// prompt back. The second skip sets the count to 2, after which 100 songs change nothing.
TEST_F(RateTest, SkippingOnceAsksAfterNineMoreAndTwiceNeverAgain) {
  StartManager();
  Complete(3);
  ShowHome();
  // A second tap during the disappear wait is no second skip.
  TapOn(rate()->gameObject(), "Window/ButtonSkip");
  TapOn(rate()->gameObject(), "Window/ButtonSkip");
  host->Step(5);
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 1);
  EXPECT_FALSE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  Complete(8);
  EXPECT_FALSE(RateManager::CheckForShowRate());
  Complete(1);
  ShowHome();
  ASSERT_TRUE(rate()->IsVisible());
  Skip();
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 2);
  Complete(100);
  EXPECT_FALSE(RateManager::CheckForShowRate());
  EXPECT_TRUE(opened().empty());
}

// Closing by the back key counts neither as a skip nor as a rating, so the prompt falls due again
// after three more songs. The queue must still be released, or later actions would wait behind a
// closed popup.
TEST_F(RateTest, TheBackKeyClosesThePromptWithoutAnAnswer) {
  StartManager();
  Complete(3);
  ShowHome();
  host->PressKey(engine::KeyCode::Escape);
  host->Step(5);
  EXPECT_FALSE(rate()->gameObject()->activeSelf());
  EXPECT_FALSE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_RECORD), 0);
}

// ForceShowRate stores skip count 2 and song count 0 before the player answers. The skip that
// follows must not raise the count beyond 2.
TEST_F(RateTest, OpeningFromTheSettingsEndsThePromptWhateverTheAnswer) {
  StartManager();
  Complete(3);
  // The queue is never started here, so this request is still waiting when the popup is forced
  // open.
  RateManager::RequestShowRate();
  SetGameState(GameState::Settings);
  RateManager::ForceShowRate();
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_RECORD), 0);
  // Skipped at once, still during the appear wait.
  host->Step(1);
  Skip();
  EXPECT_EQ(PlayerPrefs::GetInt(RateManager::KEY_SKIP), 2);
  // The prompt that waited in the queue went with it.
  EXPECT_FALSE(QueueManager::MainQueue->IsContainAction(QueueID::ShowRate));
  EXPECT_FALSE(RateManager::CheckForShowRate());
}

TEST_F(RateTest, APromptDroppedWithTheQueueIsMadeAnewAtTheNextRequest) {
  StartManager();
  Complete(3);
  RateManager::RequestShowRate();
  // Opening the tower drops every waiting action without running it.
  QueueManager::MainQueue->ClearQueue();
  // The earlier request reset the song count, so three more songs are needed. If the next request
  // took the dropped action for one still waiting, the prompt would not come back.
  Complete(3);
  ShowHome();
  EXPECT_TRUE(rate()->IsVisible());
}

// The song count is held at 0 or above and the skip count within 0 to 2: -4 songs become 0, 7
// skips become 2, and -1 becomes 0. The other value of each pair is kept.
TEST_F(RateTest, StoredCountsOutOfRangeAreTakenBackAndLogged) {
  struct Case {
    int records;
    int skip;
    int expectRecords;
    int expectSkip;
  };
  for (const Case& c : {Case{-4, 0, 0, 0}, Case{5, 7, 5, 2}, Case{3, -1, 3, 0}}) {
    // A new capture in each pass keeps the message of an earlier case from satisfying the check.
    engine::Log::Capture log;
    PlayerPrefs::SetInt(RateManager::KEY_RECORD, c.records);
    PlayerPrefs::SetInt(RateManager::KEY_SKIP, c.skip);
    RateManager::Init();
    EXPECT_EQ(RateManager::recordCount.value(), c.expectRecords);
    EXPECT_EQ(RateManager::skipCount.value(), c.expectSkip);
    EXPECT_TRUE(log.Contains("out of range"));
  }
}

TEST_F(RateTest, TheCountsSurviveARelaunch) {
  StartManager();
  Complete(2);
  Relaunch();
  // The popup manager and the state machine belong to the run that ended, so the frame length, the
  // manager pointer and the state are set up again. The 2 songs can then come only from storage,
  // and one more reaches the threshold of 3.
  host->SetDeltaTime(kFrame);
  manager = PopupManager::Create();
  SetGameState(GameState::Home);
  StartManager();
  EXPECT_EQ(RateManager::recordCount.value(), 2);
  Complete(1);
  EXPECT_TRUE(RateManager::CheckForShowRate());
}

TEST_F(RateTest, FeedbackSendsOnlyTypedTextAndStartsEmptyEachTime) {
  PopupManager::ShowFeedback();
  host->Step(5);
  FeebackPopup* popup = feedback();
  engine::InputField* field = popup->inputField.Get();
  ASSERT_TRUE(field && popup->btnSend.Get());
  EXPECT_FALSE(popup->btnSend->interactable());
  // The field needs the focus from this tap before it takes key presses. The send button becomes
  // usable once there is text.
  TapOn(popup->gameObject(), "Window/InputField");
  for (auto k : {engine::KeyCode::H, engine::KeyCode::I}) host->PressKey(k);
  EXPECT_EQ(field->text(), "hi");
  EXPECT_TRUE(popup->btnSend->interactable());
  TapOn(popup->gameObject(), "Window/ButtonSend");
  host->Step(5);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // Sending empties the field, so the next opening starts without the old text and with the send
  // button disabled again.
  EXPECT_EQ(field->text(), "");
  PopupManager::ShowFeedback();
  host->Step(5);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(popup->btnSend->interactable());
}

}  // namespace
