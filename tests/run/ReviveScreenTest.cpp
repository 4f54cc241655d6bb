/*
 * Checks the revive offer that follows the last lost life: its countdown, its buttons, its place
 * above the cat and its look on screen. One fixture builds a state machine, the run rules and the
 * screen, then puts the machine in ShowRevive by hand. Its tests move time on through the host and
 * read the outcome from the machine's state, the window and the sent events. The answer to a
 * revive tap comes a step later, so the order of press, lock and step matters. A second fixture
 * draws the dialogs with shipped pictures and judges the pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/PauseScreen.h"
#include "run/screens/ReviveScreen.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/localization/LocalizationManager.h"

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

namespace {

// The raw pointers below belong to the scene built last. A test that relaunches must call Prepare
// again before it uses them.
class ReviveScreenTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Prepare();
  }
  // Kept apart from SetUp so that a test looping over cases can call Relaunch and then Prepare,
  // and start each case from a new machine, run and screen.
  void Prepare() {
    machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
    run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    auto song = std::make_shared<SongInfo>();
    song->id = "song-12";
    SongManager::SetCurrentSong(song, false);
    screen = ReviveScreen::Build(uitest::MakeCanvas()->gameObject());
    host->Step();
    // The last life is gone: the run rules asked for the offer.
    Enter(GameState::ShowRevive);
  }
  // Writes the machine's fields directly, so the change happens even if the machine is locked, and
  // it leaves the machine unlocked. A test that wants a refusal has to set stateLocked after this.
  // The old state is saved before it is overwritten, and listeners are told last, when the fields
  // already agree.
  void Enter(GameState state) {
    machine->lastState = machine->gameState;
    machine->gameState = state;
    machine->stateLocked = false;
    StatesManager::OnGameStateChanged.Invoke(state);
  }
  std::string Label() const { return screen->timerText->text(); }
  bool WindowOn() const { return screen->reviveWindow->IsOn(); }
  bool ReviveEnabled() const { return screen->buttonRevive->isEnabled; }
  // A tap on one of the offer's buttons, through its click guard.
  void Press(ButtonID id) {
    // The second that gets a tap past the guard is also taken off a running countdown. After 3 s
    // of play and one press, 5 - 3 - 1 = 1 s is left.
    host->AdvanceRealTime(1.0);
    host->Step();
    ButtonBase* button = id == ButtonID::Revive ? static_cast<ButtonBase*>(screen->buttonRevive.Get()) : Decline();
    // A fatal assertion returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_NE(button, nullptr);
    button->InvokeOnClick();
  }
  // Finds the button by its id among the screen's children, and gives null when there is none, so
  // callers that need it should check.
  ButtonBase* Decline() {
    for (auto* b : screen->gameObject()->GetComponentsInChildren<ButtonBase>(true)) {
      if (b->id == ButtonID::Skip) return b;
    }
    return nullptr;
  }

  StatesManager* machine = nullptr;
  GameplaySceneManager* run = nullptr;
  ReviveScreen* screen = nullptr;
};

// Follows one whole countdown: 5 s at the start, 2.4 s left after 2.6 s, 0.1 s left after 4.9 s,
// then the failure.
TEST_F(ReviveScreenTest, CountdownStartsAtFiveAndFailsTheRunFiveRealSecondsLater) {
  // The offer counts on real time even with the game's clock stopped.
  engine::Time::SetTimeScale(0.0f);
  screen->Show();
  EXPECT_TRUE(WindowOn());
  EXPECT_EQ(Label(), "5");
  EXPECT_FLOAT_EQ(screen->timerBar->fillAmount(), 1.0f);
  EXPECT_EQ(AnalyticsManager::adLocation(), AdsLocation::revive_screen);
  EXPECT_EQ(AnalyticsManager::sentCounts().at("song_revive_impression"), 1);

  host->StepSeconds(2.6);
  // With 2.4 s left the label shows 2, not 3: it doesn't round up. The bar isn't stepped like the
  // label and stands at 2.4 / 5 = 0.48.
  EXPECT_EQ(Label(), "2");
  EXPECT_NEAR(screen->timerBar->fillAmount(), 2.4f / 5.0f, 0.01f);
  host->StepSeconds(2.3);
  EXPECT_EQ(machine->GAMESTATE(), GameState::ShowRevive);
  // The extra frame makes sure that the countdown passes zero even if the summed frame times fall
  // slightly short of 5 s.
  host->StepSeconds(0.1 + host->deltaTime());
  EXPECT_EQ(machine->GAMESTATE(), GameState::Failed);
  EXPECT_FALSE(WindowOn());
  EXPECT_EQ(Label(), "0");
  // The scale is set through a static call, not on an object of this test, so it is put back to
  // normal.
  engine::Time::SetTimeScale(1.0f);
}

// A revive tap holds the countdown while the answer is awaited. With no video to show, the offer
// takes up the same remaining time instead of starting again at 5.
TEST_F(ReviveScreenTest, NoAdvertisementResumesTheCountdownWhereItStopped) {
  screen->Show();
  host->StepSeconds(3.0);
  Press(ButtonID::Revive);
  EXPECT_FALSE(ReviveEnabled());
  EXPECT_FALSE(screen->countDownStarted);
  // Read before the next step, while the countdown is held, so it is the value that the resumed
  // countdown has to continue from.
  const float left = screen->remainingTime;
  EXPECT_NEAR(left, 1.0f, 0.05f);
  // The gateway answers on the next frame: no video.
  host->Step();
  EXPECT_TRUE(ReviveEnabled());
  EXPECT_TRUE(screen->countDownStarted);
  // The step that brings the answer may already count one frame, hence the tolerance of a frame's
  // length.
  EXPECT_NEAR(screen->remainingTime, left, host->deltaTime() + 1e-4);
  EXPECT_TRUE(WindowOn());
  EXPECT_EQ(machine->GAMESTATE(), GameState::ShowRevive);
  host->StepSeconds(left + 0.05);
  EXPECT_EQ(machine->GAMESTATE(), GameState::Failed);
}

// Earning the reward and leaving the offer are separate: the lives come back in both cases, but
// the window closes only if the machine accepts the change to Revive.
TEST_F(ReviveScreenTest, EarnedReviveResetsTheRunAndHidesOnlyWhenReviveIsAccepted) {
  struct Case {
    bool locked;
    GameState state;
    bool windowOn;
  };
  for (const Case c : {Case{false, GameState::Revive, false}, Case{true, GameState::ShowRevive, true}}) {
    SCOPED_TRACE(c.locked);
    // Both cases expect exactly one song_revive event, so the second can't start from the first
    // one's counts.
    Relaunch();
    Prepare();
    // With this setting the reward is granted on the next step without a video, unlike in the test
    // above, where the same tap earns nothing.
    SettingManager::SetBool(Setting::RemoveRewardAds, true);
    SettingManager::SetInt(Setting::LifeCount, 3);
    // Starting from zero shows that the 3 lives checked below come from the revive.
    run->currentLifes = 0;
    screen->Show();
    host->StepSeconds(1.0);
    Press(ButtonID::Revive);
    // Locked between the press and the step: the tap goes through as usual, and it is the change
    // of state on the answer that meets the lock. Locking before Prepare would do nothing, as
    // Enter unlocks the machine.
    machine->stateLocked = c.locked;
    host->Step();
    EXPECT_EQ(run->CurrentLifes(), 3);
    EXPECT_EQ(AdsManager::CurrentReward(), RewardType::song_revive);
    EXPECT_EQ(AdsManager::RewardItemId(), "song-12");
    EXPECT_EQ(AnalyticsManager::sentCounts().at("song_revive"), 1);
    EXPECT_EQ(machine->GAMESTATE(), c.state);
    EXPECT_EQ(WindowOn(), c.windowOn);
    // Ready for the next offer.
    EXPECT_TRUE(ReviveEnabled());
    // A refused change leaves a usable offer, still counting.
    EXPECT_EQ(screen->countDownStarted, c.locked);
  }
}

// A refused decline differs from a refused revive: the window stays in both, but here the
// countdown doesn't go on.
TEST_F(ReviveScreenTest, DeclineEnablesReviveAndFailsUnlessTheMachineRefuses) {
  struct Case {
    bool locked;
    GameState state;
    bool windowOn;
  };
  for (const Case c : {Case{false, GameState::Failed, false}, Case{true, GameState::ShowRevive, true}}) {
    SCOPED_TRACE(c.locked);
    Relaunch();
    Prepare();
    screen->Show();
    // Loading turns the revive button off, so finding it on after the decline proves that the
    // decline did it.
    screen->ShowLoading(true);
    ASSERT_FALSE(ReviveEnabled());
    // Set before the press, because a decline asks for its change of state within the click, with
    // no step between.
    machine->stateLocked = c.locked;
    Press(ButtonID::Skip);
    EXPECT_TRUE(ReviveEnabled());
    EXPECT_FALSE(screen->countDownStarted);
    EXPECT_EQ(WindowOn(), c.windowOn);
    EXPECT_EQ(machine->GAMESTATE(), c.state);
  }
}

// Uses real taps at screen points, so it also covers what lies under the finger, which Press skips
// by calling the button itself.
TEST_F(ReviveScreenTest, TapsOnTheDimmedRunDoNothingAndNoThanksDeclines) {
  screen->Show();
  host->StepSeconds(0.5);
  // Taken after the half second, so that the tap aims at where the button stands by then.
  const engine::Rect decline = Decline()->gameObject()->GetTransform<engine::RectTransform>()->worldRect();
  // A point near the screen's corner, away from the panel. The state must stay as it is, or a
  // stray tap would cost the player the run.
  host->Tap({40, 40});
  host->Step();
  EXPECT_EQ(machine->GAMESTATE(), GameState::ShowRevive);
  host->Tap({decline.x + decline.width / 2, decline.y + decline.height / 2});
  host->Step();
  EXPECT_EQ(machine->GAMESTATE(), GameState::Failed);
}

TEST_F(ReviveScreenTest, TheEventsOfferStandsOnTheCatsOfTheMainLayout) {
  // The main screen's layout knows the cat; in a screen-space canvas its top is a screen point.
  auto* cat = engine::GameObject::Create("CatTop");
  cat->transform().SetPosition({540, 700, 0});
  auto* mainLayout = engine::GameObject::Create("MainLayout")->AddComponent<ResponsiveLayoutHome>();
  mainLayout->catTop = engine::Ref<engine::Transform>(&cat->transform());
  // A second screen on a canvas of its own, beside the one from the fixture, which has not been
  // given a layout.
  ReviveScreen* eventScreen = ReviveScreen::Build(uitest::MakeCanvas()->gameObject());
  host->Step();
  // Must come before Show: the area's lower edge is taken from the cat's top, here 700.
  eventScreen->SetResponsiveLayoutParams(*mainLayout);
  engine::RectTransform* area = eventScreen->responsiveLayout->midArea.Get();
  ASSERT_NE(area, nullptr);
  EXPECT_NEAR(area->position().y, 700.0f, 0.5f);
  eventScreen->Show();
  host->StepSeconds(0.5);
  // The whole panel is above the cat's head.
  int panels = 0;
  for (auto* image : eventScreen->reviveWindow->gameObject()->GetComponentsInChildren<engine::Image>(true)) {
    // The window holds other images too, such as the dimming, which may reach below the cat; only
    // the one named Panel has to clear it.
    if (image->gameObject()->name() != "Panel") continue;
    ++panels;
    EXPECT_GE(image->gameObject()->GetTransform<engine::RectTransform>()->worldRect().yMin(), 700.0f - 1.0f);
  }
  // Without this count the loop would pass even if it found no panel at all.
  EXPECT_EQ(panels, 1);
}

// A cat top high on a short screen leaves too little room for the offer: it shrinks about its
// lower edge so that its top stays on screen, and keeps its size where it fits.
TEST_F(ReviveScreenTest, TheOfferShrinksToStayOnScreenAboveAHighCat) {
  struct Case {
    float catY;
    bool shrinks;
  };
  // The screen is 1920 high, so a cat top at 700 leaves 1220 above it, where the panel fits at
  // full size. At 1250 only 670 is left and the panel has to shrink.
  for (const Case c : {Case{700.0f, false}, Case{1250.0f, true}}) {
    SCOPED_TRACE(c.catY);
    auto* cat = engine::GameObject::Create("CatTop");
    cat->transform().SetPosition({540, c.catY, 0});
    auto* mainLayout = engine::GameObject::Create("MainLayout")->AddComponent<ResponsiveLayoutHome>();
    mainLayout->catTop = engine::Ref<engine::Transform>(&cat->transform());
    screen->SetResponsiveLayoutParams(*mainLayout);
    screen->Show();
    host->StepSeconds(0.5);
    const engine::Rect panel = screen->panel->worldRect();
    EXPECT_LE(panel.yMax(), 1920.0f);
    EXPECT_GE(panel.yMin(), c.catY - 1.0f);
    // Checked both ways: a panel that shrinks where it had room fails as much as one that keeps
    // its size where it had none.
    EXPECT_EQ(screen->panel->localScale().x < 1.0f, c.shrinks);
    // The same screen serves both cases, so it is closed and given time before the next layout
    // reaches it.
    screen->Hide();
    host->StepSeconds(0.5);
  }
}

// The dialogs around a run as a player sees them: over the room, the cats on their shelf and the HUD.
class RunDialogLookTest : public testsupport::ShippedAssetsGameTest {
 protected:
  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    LocalizationManager::Create();
    host->AttachRenderer();
    // The room's canvas gets order -10 and the dialogs' canvas 100, so that the dialogs are drawn
    // over the room.
    engine::GameObject* room = uitest::MakeCanvas(0.0f, -10, "Room")->gameObject();
    popupkit::Picture("Backdrop", room, "Themes/Default/Background", {0, 0}, {1080, 1920});
    popupkit::Picture("Shelf", room, "Themes/Default/Shelf", {0, -470}, {1080, 192});
    popupkit::Picture("LeftCat", room, "Cats/Previews/Brown_Cat", {-270, -230}, {400, 462});
    popupkit::Picture("RightCat", room, "Cats/Previews/White_Cat", {270, -230}, {400, 462});
    GameplayHud::Build(nullptr);
    dialogs = uitest::MakeCanvas(0.0f, 100, "Dialogs")->gameObject();
    host->Step();
  }
  engine::GameObject* dialogs = nullptr;
};

TEST_F(RunDialogLookTest, DialogsDrawFramedOverTheDimmedRun) {
  struct Case {
    const char* file;
    std::function<void(engine::GameObject*)> show;
  };
  const Case cases[] = {
      {"revive.png",
       [](engine::GameObject* parent) {
         ReviveScreen* screen = ReviveScreen::Build(parent);
         screen->Show();
         // Mid-countdown, as the player sees it most of the time.
         screen->remainingTime = 3.4f;
       }},
      {"pause.png", [](engine::GameObject* parent) { PauseScreen::Build(parent)->Show(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each dialog gets a holder of its own, destroyed at the end of the pass, so that the next
    // screenshot shows one dialog and not two.
    engine::GameObject* holder = popupkit::Stretched(c.file, dialogs)->gameObject();
    c.show(holder);
    // The revive countdown runs on meanwhile, from 3.4 to about 2.9 s, well clear of its end.
    host->StepSeconds(0.5);
    TempFolder dir;
    const std::string shot = dir / c.file;
    ASSERT_TRUE(host->Screenshot(shot));
    // When the variable names a folder, a second copy of the picture goes there for viewing. Its
    // result is not checked, so a failed copy doesn't fail the test.
    if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
      host->Screenshot(std::string(keep) + "/" + c.file);
    }
    testsupport::Shot picture(shot);
    ASSERT_NE(picture.surface, nullptr);
    // The room is dimmed at the corners, and the panel's cream face is lit in the middle.
    const testsupport::Rgb corner = picture.At(20, 1900);
    // The three channels together must stay below 480, an average of 160 each.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160);
    EXPECT_GT(picture.Count(290, 420, 500, 160, {0xFF, 0xF6, 0xE6}, 30, 4), 1000);
    // Under the dialog the cats are still in view, dimmed.
    EXPECT_LT(picture.Count(0, 1100, 1080, 300, {0xFF, 0xF6, 0xE6}, 30, 4), 100);
    engine::GameObject::Destroy(holder);
    host->Step();
  }
}

}  // namespace
