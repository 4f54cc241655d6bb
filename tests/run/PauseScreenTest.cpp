/*
 * Checks the pause dialog and the button that opens it. PauseScreenTest builds the screen on a
 * canvas with a back-key handler present; the tests pause, then resume, go home or follow a deep
 * link, and compare the machine's state with whether the window is open. A locked state machine is
 * used to show what happens when a change is refused. PauseBtnTest adds a pause button wired to
 * the same window and checks when a click on it is accepted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"
#include "run/screens/PauseScreen.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "track/SongPlayer.h"
#include "ui/BackPressHandler.h"
#include "ui/ButtonBase.h"

using GameState = StatesManager::GameState;

namespace {

// The id doubles as the name, which is enough for the tests to tell songs apart by id.
std::shared_ptr<SongInfo> Song(const std::string& id) {
  auto song = std::make_shared<SongInfo>();
  song->id = id;
  song->name = id;
  return song;
}

class PauseScreenTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    // The handler is created before the screen, so it is there when the dialog registers for the
    // back key.
    engine::GameObject::Create("BackPress")->AddComponent<BackPressHandler>();
    canvas = uitest::MakeCanvas()->gameObject();
    screen = PauseScreen::Build(canvas);
    host->Step();
  }
  void PauseAndShow() {
    // The state is entered first and the dialog then opened by hand, which leaves the pause button
    // out of these tests.
    Enter(GameState::Paused);
    screen->Show();
    host->Step();
  }
  bool WindowOn() const { return screen->window->IsOn(); }
  bool Listening() const { return BackPressHandler::Contains(screen); }
  void Press(ButtonID id) {
    // A second passes first so that a press does not come too soon after an earlier one. Inactive
    // children are searched too, the first button with the id is clicked, and a missing one fails
    // the test.
    host->AdvanceRealTime(1.0);
    host->Step();
    for (auto* b : screen->gameObject()->GetComponentsInChildren<ButtonBase>(true)) {
      if (b->id == id) {
        b->InvokeOnClick();
        return;
      }
    }
    FAIL() << "no button " << ButtonIdName(id);
  }

  engine::GameObject* canvas = nullptr;
  PauseScreen* screen = nullptr;
};

TEST_F(PauseScreenTest, BackKeyResumesExactlyLikeTheResumeButton) {
  // Both passes run the same checks, which is what makes the two ways equal. The second pause
  // starts from the Resume state the first pass ended in.
  for (const bool backKey : {true, false}) {
    SCOPED_TRACE(backKey);
    PauseAndShow();
    ASSERT_TRUE(WindowOn());
    ASSERT_TRUE(Listening());
    if (backKey) {
      host->PressKey(engine::KeyCode::Escape);
    } else {
      Press(ButtonID::Resume);
    }
    EXPECT_EQ(machine->GAMESTATE(), GameState::Resume);
    EXPECT_FALSE(WindowOn());
    EXPECT_FALSE(Listening());
  }
}

TEST_F(PauseScreenTest, RefusedResumeKeepsTheDialogAndTheBackKey) {
  PauseAndShow();
  // With the lock on, the key press cannot change the state. The dialog must then stay open and
  // keep listening, or the player would be stuck in a pause without a way out.
  machine->stateLocked = true;
  host->PressKey(engine::KeyCode::Escape);
  EXPECT_EQ(machine->GAMESTATE(), GameState::Paused);
  EXPECT_TRUE(WindowOn());
  EXPECT_TRUE(Listening());
  // Once the machine takes changes again, the same key resumes.
  machine->stateLocked = false;
  host->PressKey(engine::KeyCode::Escape);
  EXPECT_EQ(machine->GAMESTATE(), GameState::Resume);
  EXPECT_FALSE(WindowOn());
}

TEST_F(PauseScreenTest, HomeSendsThePauseHomeEventGoesHomeAndFinishesTheTutorial) {
  struct Case {
    bool locked;
    GameState state;
    bool windowOn;
    bool tutorial;
  };
  // The refused case comes first: state, window and tutorial flag stay as they were. Once
  // unlocked, the same press goes home, closes the window and ends the tutorial.
  for (const Case c : {Case{true, GameState::Paused, true, true}, Case{false, GameState::Home, false, false}}) {
    SCOPED_TRACE(c.locked);
    SongManager::isTutorial = true;
    PauseAndShow();
    machine->stateLocked = c.locked;
    Press(ButtonID::Home);
    EXPECT_EQ(AnalyticsManager::lastParams("home_button").at("location"), "pause");
    // The event from the pause dialog carries the location but no song name.
    EXPECT_EQ(AnalyticsManager::lastParams("home_button").count("song_name"), 0u);
    EXPECT_EQ(machine->GAMESTATE(), c.state);
    EXPECT_EQ(WindowOn(), c.windowOn);
    EXPECT_EQ(SongManager::IsTutorialSong(), c.tutorial);
  }
  // Two events for two presses: the one whose change was refused is sent as well.
  EXPECT_EQ(AnalyticsManager::sentCounts().at("home_button"), 2);
}

TEST_F(PauseScreenTest, DeepLinkedSongWhilePausedBecomesCurrentAndGoesHome) {
  struct Case {
    GameState state;
    bool taken;
  };
  // While Playing, the link is ignored here and the song "before" stays current. The window is
  // closed in both cases, either because it was never opened or because going home closed it.
  for (const Case c : {Case{GameState::Playing, false}, Case{GameState::Paused, true}}) {
    SCOPED_TRACE(ToText(c.state));
    SongManager::SetCurrentSong(Song("before"), false);
    Enter(c.state);
    if (c.state == GameState::Paused) screen->Show();
    DeepLinkManager::onDeepLinkSong(Song("linked"));
    EXPECT_EQ(SongManager::GetCurrentSong()->id, c.taken ? "linked" : "before");
    EXPECT_EQ(machine->GAMESTATE(), c.taken ? GameState::Home : c.state);
    EXPECT_FALSE(WindowOn());
  }
}

TEST_F(PauseScreenTest, RefusedHomeForADeepLinkKeepsThePauseDialog) {
  PauseAndShow();
  machine->stateLocked = true;
  DeepLinkManager::onDeepLinkSong(Song("linked"));
  // The linked song becomes current even though the change to Home is refused; just the state and
  // the dialog stay.
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "linked");
  EXPECT_EQ(machine->GAMESTATE(), GameState::Paused);
  EXPECT_TRUE(WindowOn());
}

class PauseBtnTest : public PauseScreenTest {
 protected:
  void SetUp() override {
    PauseScreenTest::SetUp();
    auto* buttonObject = uitest::MakeImage("PauseButton", canvas, {0, 1}, {0, 1}, {80, -80}, {120, 120})->gameObject();
    control = buttonObject->AddComponent<engine::Button>();
    pauseBtn = buttonObject->AddComponent<PauseBtn>();
    pauseBtn->btn = engine::Ref<engine::Button>(control);
    // The button gets the pause screen's own window, so the tests can watch it through WindowOn.
    pauseBtn->PauseWindow = screen->window;
    host->Step();
  }
  engine::Button* control = nullptr;
  PauseBtn* pauseBtn = nullptr;
};

TEST_F(PauseBtnTest, PausesOnlyWhileTheSongsAudioRunsAndBeforeItsEnd) {
  ASSERT_TRUE(LoadAudio(MakeSong("a", 8.0)));
  StartRun();
  // The audio starts a second after Playing.
  control->onClick.Invoke();
  EXPECT_EQ(machine->GAMESTATE(), GameState::Playing);
  EXPECT_FALSE(WindowOn());

  // Runs at most 400 frames until the song time has passed 0.5 s, so the audio is really running
  // for the clicks that follow.
  ASSERT_TRUE(host->StepUntil([] { return SongPlayer::instance->GetSongTime() > 0.5; }, 400));
  SongPlayer::isWatingForSongEnd = true;
  control->onClick.Invoke();
  EXPECT_EQ(machine->GAMESTATE(), GameState::Playing);
  // The flag is static, so it is cleared before the click that should succeed; otherwise that one
  // would be refused too.
  SongPlayer::isWatingForSongEnd = false;

  control->onClick.Invoke();
  EXPECT_EQ(machine->GAMESTATE(), GameState::Paused);
  EXPECT_TRUE(WindowOn());
}

TEST_F(PauseBtnTest, SongEndBlocksTheButtonUntilTheNextPlayAndHomeClosesItsWindow) {
  Enter(GameState::Playing);
  EXPECT_TRUE(control->interactable());
  SongPlayer::OnSongEnd();
  // The end of the song makes the button itself unresponsive, and only the next Playing turns it
  // on again.
  EXPECT_FALSE(control->interactable());
  Enter(GameState::Paused);
  // The window is turned on directly, without the screen's Show, so going home has to close it
  // however it was opened.
  screen->window->TurnOn(true);
  Enter(GameState::Home);
  EXPECT_FALSE(WindowOn());
  Enter(GameState::Playing);
  EXPECT_TRUE(control->interactable());
}

}  // namespace
