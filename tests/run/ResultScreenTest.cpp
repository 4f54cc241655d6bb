/*
 * Checks what happens once a run has ended: the score is paid to the wallet, a view counts it, a
 * layout of buttons follows, and a button leads on. The first fixture puts a bare screen beside
 * the hub component and lets the state machine drive it, while the others use the built screens
 * and EndRun, which plays the run and shows its result directly. Settings, such as the variant,
 * are put in place before EndRun because the screen acts on them as it shows. Tests that loop over
 * cases reuse one screen, so they hide it, or leave it through a button, and reset the static
 * state they touched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "run/ResultFlowFixture.h"
#include "run/screens/ResultScreen.h"
#include "run/screens/ResultViews.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"
#include "ui/screens/CanvasMenuGameplay.h"

using GameState = StatesManager::GameState;

namespace {

// Wires the screen to the state changes without building its layout, which is enough to test
// payment and showing. The tests move the state machine and leave the first showing to the game's
// own components.
class ResultScreenTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CurrencyManager::Initialize();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    scores = core->AddComponent<ScoresManager>();
    auto* hub = engine::GameObject::Create("Hub");
    hub->AddComponent<CanvasMenuGameplay>();
    result = hub->AddComponent<ResultScreen>();
    host->Step();
  }
  // Writes the state directly, so a test can start from any point without walking the legal
  // transitions to it. The lock is cleared too, since a locked machine would refuse the
  // ChangeGameState that follows.
  void Enter(GameState s) {
    machine->gameState = s;
    machine->stateLocked = false;
  }
  int Coins() const { return CurrencyManager::GetCurrencyValue(CurrencyType::Coin); }

  StatesManager* machine = nullptr;
  ScoresManager* scores = nullptr;
  ResultScreen* result = nullptr;
};

TEST_F(ResultScreenTest, EveryEndedRunPaysItsScoreOnce) {
  struct Case {
    GameState from, end;
  };
  // A completed run ends straight from Playing, while a failed one ends from the revive offer.
  const Case cases[] = {{GameState::Playing, GameState::Complete}, {GameState::ShowRevive, GameState::Failed}};
  // Starts from whatever the wallet holds, so the checks do not depend on an opening balance.
  int expected = Coins();
  for (const auto& c : cases) {
    Enter(GameState::ActionPhase);
    ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
    scores->AddScoreCurrentSong(120);
    // Read back rather than taken as 120, so the expectation also holds if the keeper carries
    // points over from the previous pass.
    const int score = scores->Score();
    Enter(c.from);
    ASSERT_TRUE(machine->ChangeGameState(c.end));
    expected += score;
    // Paid when the run ends, before the hub shows the result (a failed one 1.5 s later).
    EXPECT_EQ(Coins(), expected) << ToText(c.end);
    // Slightly more than the 1.5 s delay of a failed result, so by now both kinds have been shown.
    host->StepSeconds(1.6);
    EXPECT_EQ(Coins(), expected) << ToText(c.end);
    EXPECT_TRUE(result->isShown());
    // Showing the same result again pays nothing more.
    result->ShowCompleted();
    EXPECT_EQ(Coins(), expected);
  }
}

}  // namespace

// ---- The built screen through whole results ----

namespace {

using Variant = EResultAdsImprovement;

// One row of the variant table: how the run ended, which view has to count it, and which buttons
// have to follow.
struct LayoutCase {
  Variant variant;
  bool completed;
  bool discView;
  // After the count: the completed buttons (Next), else the replay buttons.
  bool completedButtons;
};

class ResultLayoutTest : public ResultFlowTest, public ::testing::WithParamInterface<LayoutCase> {};

// Checks the screen at two moments: right after the show, when the view is chosen and no buttons
// are out, and after the count, when exactly one of the two layouts is visible.
TEST_P(ResultLayoutTest, TheVariantPicksTheViewAndTheLayoutThatFollowsTheCount) {
  const LayoutCase& c = GetParam();
  SetVariant(c.variant);
  const int before = Coins();
  EndRun(c.completed, 230, 1);
  EXPECT_EQ(Coins(), before + 230);
  EXPECT_TRUE(result->isShown());
  // The addresses are compared, so this tells which view object was picked and not merely its
  // type.
  EXPECT_EQ(result->viewEndResult.Get(), c.discView ? result->verCaseAddDisc.Get() : result->verCaseDefault.Get());
  EXPECT_EQ(result->message->translationKey(), c.completed ? "message_complete_title" : "message_failed_title");
  EXPECT_FALSE(AnyVisible(result->resultUI));
  EXPECT_FALSE(AnyVisible(result->failedUI));
  // Long enough for the slower disc view to finish as well, so one wait serves all the rows.
  host->StepSeconds(6.0);
  EXPECT_EQ(AnyVisible(result->resultUI), c.completedButtons);
  EXPECT_EQ(AnyVisible(result->failedUI), !c.completedButtons);
  EXPECT_FALSE(AnyVisible(result->unlockUI));
  // The view counted what the wallet was paid, and paid nothing more.
  EXPECT_EQ(Coins(), before + 230);
}

// Under Off and Varian_1 the buttons follow how the run ended. Under Varian_2 and Varian_3 even a
// failed run gets the completed buttons, which is why those rows pair completed false with
// completedButtons true.
INSTANTIATE_TEST_SUITE_P(Variants, ResultLayoutTest,
                         ::testing::Values(LayoutCase{Variant::Off, true, false, true},
                                           LayoutCase{Variant::Off, false, false, false},
                                           LayoutCase{Variant::Varian_1, true, true, true},
                                           LayoutCase{Variant::Varian_1, false, true, false},
                                           LayoutCase{Variant::Varian_2, false, true, true},
                                           LayoutCase{Variant::Varian_3, false, true, true}));

class ResultButtonsTest : public ResultFlowTest {
 protected:
  // The wait outlasts the button manager's re-arm time by 0.05 s, so a click made soon after
  // another one is still accepted. The ASSERT ends only this helper: the calling test carries on
  // after a failure here.
  void Click(ButtonID id) {
    host->StepSeconds(ButtonManager::kRearmSeconds + 0.05);
    ASSERT_TRUE(result->buttonManager->PublicButtonClicked(id)) << ButtonIdName(id);
  }
  // No song left to propose after this one.
  void NoNextSong() {
    // A song with a best score is not proposed as the next one, so answering true for every id
    // leaves nothing to offer. The lambda captures nothing and can therefore stay in the static
    // hook.
    SongManager::hooks->hasBestScore = [](const std::string&) { return true; };
  }
};

TEST_F(ResultButtonsTest, ReplayStartsTheSongAgainFromACompletedOrAFailedResult) {
  NoNextSong();
  for (const bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "completed" : "failed");
    EndRun(completed, 40, 0);
    host->StepSeconds(4.0);
    // A completed result shows the Next layout first, so Replay is reached only after Next has
    // found no song. A failed result has the replay buttons out already.
    if (completed) {
      // Without a next song, Next offers the replay buttons on the same screen.
      Click(ButtonID::Next);
      host->Step(2);
      EXPECT_EQ(machine->gameState, GameState::Complete);
      EXPECT_TRUE(result->isShown());
      ASSERT_TRUE(AnyVisible(result->failedUI));
    }
    Click(ButtonID::Replay);
    host->Step(2);
    // The machine is left in Restart for the second pass. That does no harm, because EndRun writes
    // ActionPhase directly before its first transition.
    EXPECT_EQ(machine->gameState, GameState::Restart);
    EXPECT_FALSE(result->isShown());
    EXPECT_FALSE(next->IsShown());
  }
}

TEST_F(ResultButtonsTest, NextWithANextSongOpensTheNextSongScreen) {
  auto other = MakeSong("second", "Second Song");
  SongManager::ListSongData = {song, other};
  // Only the song just played has a best score, which leaves "second" as the one to propose. The
  // list holds shared pointers, so the last check compares the very object.
  SongManager::hooks->hasBestScore = [](const std::string& id) { return id == "frere"; };
  EndRun(true, 40, 0);
  host->StepSeconds(4.0);
  Click(ButtonID::Next);
  host->Step(2);
  EXPECT_EQ(machine->gameState, GameState::NextSong);
  EXPECT_FALSE(result->isShown());
  EXPECT_TRUE(next->IsShown());
  EXPECT_EQ(next->nextSong, other);
}

// Each pass clicks the same button twice, first with the machine locked and then unlocked. The
// refused click must change nothing: neither the state, nor the buttons, nor a request for the
// song list that would open it at some later visit to home.
TEST_F(ResultButtonsTest, ARefusedWayOutLeavesTheScreenUsable) {
  struct Case {
    ButtonID id;
    bool songsTutorialPassed;
  };
  for (const Case c : {Case{ButtonID::Home, false}, Case{ButtonID::MoreSong, true}, Case{ButtonID::MoreSong, false}}) {
    SCOPED_TRACE(ButtonIdName(c.id));
    // The tutorial flag is written in both directions because it outlasts a pass: the third case
    // needs it cleared after the second has set it.
    if (c.songsTutorialPassed) {
      TutorialUI::SetPassTutorial(TutorialID::Songs);
    } else {
      TutorialUI::SetDefaultTutorial(TutorialID::Songs);
    }
    EndRun(false, 10, 0);
    host->StepSeconds(4.0);
    // Locked only now, since EndRun itself needs its transitions accepted and clears the lock on
    // the way.
    machine->stateLocked = true;
    Click(c.id);
    host->Step(2);
    EXPECT_EQ(machine->gameState, GameState::Failed);
    EXPECT_TRUE(result->isShown());
    EXPECT_TRUE(AnyVisible(result->failedUI));
    // No song list waits for a home that did not come.
    EXPECT_FALSE(songListAtHome);
    machine->stateLocked = false;
    // Accepted, the same button leaves.
    Click(c.id);
    host->Step(2);
    EXPECT_EQ(machine->gameState, GameState::Home);
    EXPECT_FALSE(result->isShown());
    // MoreSong opens the list only when the Songs tutorial has been passed. Otherwise it merely
    // goes home, as the Home button does.
    EXPECT_EQ(songListAtHome, c.id == ButtonID::MoreSong && c.songsTutorialPassed);
    // Nothing else clears this flag, and the next pass expects it to be false after its refused
    // click.
    songListAtHome = false;
    host->StepSeconds(1.0);
  }
}

TEST_F(ResultButtonsTest, ShowMoreSongsOffLeavesOnlyTheWideHomeButton) {
  for (const bool more : {true, false}) {
    SCOPED_TRACE(more ? "more songs on" : "more songs off");
    // The setting chooses between two arrangements: on, the More Songs button stands with
    // btnNewHome; off, btnDefaultHome stands alone. Replay is there either way.
    SettingManager::SetBool(SettingManager::SettingName::ShowMoreSongs, more);
    EndRun(false, 10, 0);
    host->StepSeconds(4.0);
    EXPECT_EQ(Visible(result->btnMoreSongs.Get()), more);
    EXPECT_EQ(Visible(result->btnNewHome.Get()), more);
    EXPECT_EQ(Visible(result->btnDefaultHome.Get()), !more);
    EXPECT_TRUE(Visible(Button(result->failedUI, "Replay")));
    result->Hide();
  }
}

// Varian_2 gives a failed run the completed layout, so Next is the way to Replay. It must swap the
// layouts without leaving the Failed state or opening another screen.
TEST_F(ResultButtonsTest, UnderVariantTwoAFailedResultsNextShowsTheReplayButtonsInPlace) {
  SetVariant(Variant::Varian_2);
  EndRun(false, 10, 0);
  host->StepSeconds(4.0);
  ASSERT_TRUE(AnyVisible(result->resultUI));
  Click(ButtonID::Next);
  host->Step(3);
  EXPECT_EQ(machine->gameState, GameState::Failed);
  EXPECT_TRUE(result->isShown());
  EXPECT_FALSE(AnyVisible(result->resultUI));
  EXPECT_TRUE(AnyVisible(result->failedUI));
}

TEST_F(ResultButtonsTest, TappingTheCoverCompletesTheCountOnceAResult) {
  int finished = 0;
  // The event is static and the handler holds a reference to a local counter, so it has to be
  // removed before the test returns. The fixture serves as the owner key for that removal.
  ResultScreen::OnShowResultCompleted.Add([&] { ++finished; }, this);
  EndRun(true, 1000, 0);
  // The count begins after 0.5 s and a score of 1000 takes 2.5 s, so at 0.7 s it is running but
  // far from done. The tap then has to finish it at once, without a further frame.
  host->StepSeconds(0.7);
  EXPECT_EQ(finished, 0);
  result->OnCoverClick();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(result->scoreText->text(), "1,000");
  EXPECT_TRUE(result->coverClicked);
  // A second tap finds nothing more to skip, and the flow goes on as after a full count.
  result->OnCoverClick();
  host->StepSeconds(1.0);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(AnyVisible(result->resultUI));
  ResultScreen::OnShowResultCompleted.RemoveOwner(this);
}

// A cat that unlocks by playing songs, two songs from its price.
class ResultProgressionTest : public ResultButtonsTest {
 protected:
  // The list is replaced by this one cat, so it is the only character the result can pick as its
  // next item.
  void SetUp() override {
    ResultButtonsTest::SetUp();
    cat = std::make_shared<CharacterData>();
    cat->id = "progress_cat";
    cat->unlockType = ItemUnlockType::Progression;
    cat->price = 2;
    ShopManager::CharacterData = {cat};
    SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, true);
  }
  std::shared_ptr<CharacterData> cat;
};

// Two results are played in each pass. The first takes progress from 0 to 1 of 2 and goes on to
// the normal buttons. The second reaches the price, so the unlock layout comes instead, and the
// normal buttons wait until Unlock has been clicked.
TEST_F(ResultProgressionTest, TheProgressionItemFillsOneStepAResultAndThenUnlocksAndGoesOn) {
  for (const bool withSound : {false, true}) {
    SCOPED_TRACE(withSound ? "with a sound" : "without a sound");
    cat->sound = withSound ? "Meow" : "";
    // Undoes what the previous pass won: the progress, the ownership record and the places on the
    // left and right. Without this the second pass would start with a cat that is already unlocked
    // and in use.
    ShopManager::SetProgression(*cat, 0);
    engine::PlayerPrefs::DeleteKey(ShopManager::ITEM_UNLOCK + cat->id);
    SettingManager::SetString(SettingManager::SettingName::LeftCharacter, "");
    SettingManager::SetString(SettingManager::SettingName::RightCharacter, "");

    EndRun(true, 20, 0);
    host->StepSeconds(4.0);
    EXPECT_EQ(ShopManager::GetProgression(*cat), 1);
    EXPECT_EQ(result->nextItem, cat);
    EXPECT_EQ(result->subMessage->translationKey(), "message_progression_suggestion");
    EXPECT_EQ(result->subMessage->formatNumber, 1);
    EXPECT_TRUE(AnyVisible(result->resultUI));
    result->Hide();

    EndRun(true, 20, 0);
    host->StepSeconds(4.0);
    EXPECT_EQ(ShopManager::GetProgression(*cat), 2);
    EXPECT_EQ(result->subMessage->translationKey(), "progression_item_available_message");
    EXPECT_TRUE(AnyVisible(result->unlockUI));
    EXPECT_FALSE(AnyVisible(result->resultUI));

    Click(ButtonID::Unlock);
    host->Step(3);
    // Ownership is stored under the ITEM_UNLOCK prefix followed by the item's id, with 1 for an
    // unlocked item.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ShopManager::ITEM_UNLOCK + cat->id, 0), 1);
    EXPECT_EQ(result->subMessage->translationKey(), "progression_item_acquired");
    EXPECT_TRUE(result->isSkipShowInterAds);
    // The won cat goes on whether or not it has a sound.
    const std::string left = SettingManager::GetString(SettingManager::SettingName::LeftCharacter);
    const std::string right = SettingManager::GetString(SettingManager::SettingName::RightCharacter);
    // Either side will do: the test asks only that the cat is in use.
    EXPECT_TRUE(left == cat->id || right == cat->id) << left << " / " << right;
    host->StepSeconds(1.0);
    EXPECT_FALSE(AnyVisible(result->unlockUI));
    EXPECT_TRUE(AnyVisible(result->resultUI));
    result->Hide();
    host->StepSeconds(1.0);
  }
}

}  // namespace

// ---- The result's interstitial gate ----

namespace {

class ResultGateTest : public ResultFlowTest {
 protected:
  // Serves the given values from the fixture's fake service. A failed ASSERT leaves only this
  // helper, so the test would go on with the values it had before.
  void UseRemote(std::map<std::string, std::string> values) {
    ASSERT_TRUE(testsupport::ServeRemote(*host, service, std::move(values)));
  }
  testsupport::FakeRemoteConfig service;
};

TEST_F(ResultGateTest, TheInterstitialIsAskedForOnlyWhereTheVariantAndTheTutorialAllowIt) {
  struct Case {
    bool tutorial;
    const char* tutorialFsAd;
    Variant variant;
    bool asked;
  };
  // The ad is asked for when the variant is Off or Varian_1 and, during the tutorial, only if
  // tutorial_fs_ad is true. So tutorial with "true" under Varian_1 asks, the same with "false"
  // does not, and Varian_2 and Varian_3 do not ask even outside the tutorial.
  const Case cases[] = {{false, "false", Variant::Off, true},      {true, "false", Variant::Off, false},
                        {true, "true", Variant::Varian_1, true},   {false, "true", Variant::Varian_2, false},
                        {false, "true", Variant::Varian_3, false}, {true, "false", Variant::Varian_1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tutorial ? "tutorial, " : "") + "tutorial_fs_ad " + c.tutorialFsAd + ", " +
                 ToText(c.variant));
    UseRemote({{"tutorial_fs_ad", c.tutorialFsAd}});
    SetVariant(c.variant);
    SongManager::isTutorial = c.tutorial;
    EndRun(true, 10, 0);
    // The gate answers on a later frame; without it the view starts within the show.
    EXPECT_EQ(result->resultProcessed, !c.asked);
    // Two frames are enough for the gate to answer, after which the result is processed whether or
    // not it was asked.
    host->Step(2);
    EXPECT_TRUE(result->resultProcessed);
    host->StepSeconds(3.0);
    result->Hide();
  }
}

}  // namespace

// ---- How the screen looks ----

namespace {

// Renders whole results and judges them by their pixels, with an optional copy kept for a person
// to look at.
class ResultLookTest : public ResultFlowTest {
 protected:
  // The room behind the result, as in a run.
  void Backdrop() {
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Room");
    canvas->AddComponent<engine::Canvas>()->SetSortingOrder(0);
    canvas->AddComponent<engine::CanvasScaler>();
    engine::Image* room = popupkit::Picture("Background", canvas, "Themes/Default/Background", {0, 0}, {10, 10});
    auto* rt = room->gameObject()->GetTransform<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the picture over the whole
    // canvas, whatever size it was created with.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
  }
  void Shoot(const std::string& name) {
    TempFolder dir;
    const std::string shot = dir / name;
    ASSERT_TRUE(host->Screenshot(shot));
    // The extra copy is made only when the variable names a folder. The check itself always reads
    // the temporary shot.
    if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) host->Screenshot(std::string(keep) + "/" + name);
    testsupport::Shot picture(shot);
    ASSERT_NE(picture.surface, nullptr);
    // Lit stars: gold in the star row of the card.
    const int gold = picture.Count(200, 500, 680, 330, {0xFF, 0xC9, 0x3C}, 60, 2);
    // The demand grows with the stars: three lit ones need more than 1800 counted gold pixels, one
    // needs more than 600. Zero skips the check.
    if (litStars > 0) {
      EXPECT_GT(gold, litStars * 600) << name;
    }
  }
  int litStars = 0;
};

TEST_F(ResultLookTest, CompletedAndFailedResults) {
  host->AttachRenderer();
  Backdrop();
  struct Case {
    Variant variant;
    bool completed;
    int score, stars;
    const char* file;
  };
  const Case cases[] = {{Variant::Off, true, 1250, 3, "result-complete.png"},
                        {Variant::Off, false, 380, 1, "result-failed.png"},
                        {Variant::Varian_1, true, 640, 2, "result-complete-disc.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetVariant(c.variant);
    // Stars are counted for the default view only. The disc case sets 0, so its shot has to render
    // and load but is not searched for gold.
    litStars = c.variant == Variant::Off ? c.stars : 0;
    EndRun(c.completed, c.score, c.stars);
    // The disc's coins fly to the home counter before its end dialog comes.
    host->StepSeconds(c.variant == Variant::Off ? 6.0 : 9.0);
    Shoot(c.file);
    result->Hide();
    host->StepSeconds(1.0);
  }
}

}  // namespace
