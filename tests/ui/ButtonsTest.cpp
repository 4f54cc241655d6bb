/*
 * Taps buttons through the host and checks the sound, the raised id, the press tween and how long
 * later taps are kept out. A tap reaches the engine's button, and the kind on the same object
 * plays either its click clip or the sting of its id and raises OnClick. On a guarded screen
 * ButtonManager lets the first id through and refuses the rest until half a second has gone by.
 * Waits are counted in frames, and a tap takes two frames of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "services/ButtonID.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/DoubleClickPreventor.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using SFX = GeneralSFXManager::SFX;

namespace {

// Two button places on a 1080 x 1920 canvas, in anchored units and in screen pixels.
constexpr Vector2 kLeft{-300, 0};
// The canvas centre is at pixel 540, 960, so 300 units to the left is 240.
constexpr Vector2 kLeftOnScreen{240, 960};
constexpr Vector2 kRight{300, 0};
constexpr Vector2 kRightOnScreen{840, 960};

// The core object, both sound players with short clips for the stings, and a canvas. Frames are
// a sixtieth of a second, so 0.3 s is 18 frames and 0.5 s is 30.
class ButtonsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The path is set before the base class sets up and cleared after it has torn down, so it
    // holds for all the time between.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    auto* core = GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    // Verbose lets through the debug lines that some tests look for in the log.
    core->logLevel = LogLevel::Verbose;
    sounds = SoundManager::Build();
    stings = GeneralSFXManager::Build();
    for (SFX sfx :
         {SFX::ShopOpen, SFX::ShopClose, SFX::ThemeOpen, SFX::ThemeClose, SFX::BuildingOpen, SFX::BuildingClose}) {
      // Each clip carries the name of its sound, which is how a test later tells which sting was
      // played.
      GeneralSFXManager::SetClip(sfx, audiotest::Clip(ToText(sfx), 0.5));
    }
    canvas = uitest::MakeCanvas();
    click = audiotest::Clip("click", 0.1);
    host->Step();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  // A button image on the engine's button, with the kind on top (it finds the button when made).
  template <class T>
  T* MakeButton(const std::string& name, Vector2 place, GameObject* parent = nullptr) {
    auto* image =
        uitest::MakeImage(name, parent ? parent : canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, place, {200, 200});
    image->gameObject()->AddComponent<engine::Button>();
    T* kind = image->gameObject()->AddComponent<T>();
    kind->soundFx = click;
    return kind;
  }
  static engine::Button& ControlOf(ButtonBase* button) { return *button->GetComponent<engine::Button>(); }

  // A running total over the whole test, so the rows of a table compare it with a count taken
  // before the tap.
  int Clicks() const { return sounds->audioSource->oneShotCount(); }
  engine::AudioSource& Stings() { return *stings->_buttonAudioSource.Get(); }

  SoundManager* sounds = nullptr;
  GeneralSFXManager* stings = nullptr;
  engine::Canvas* canvas = nullptr;
  std::shared_ptr<engine::AudioClip> click;
};

// A screen with two buttons under its guard, shown once everything is in place.
struct Screen {
  GameObject* root = nullptr;
  ButtonExtended* left = nullptr;
  ButtonExtended* right = nullptr;
  ButtonManager* guard = nullptr;
  std::vector<ButtonID> clicked;
};

class GuardTest : public ButtonsTest {
 protected:
  void SetUp() override {
    ButtonsTest::SetUp();
    screen.root = uitest::MakeStretched("screen", canvas->gameObject())->gameObject();
    // Hidden while it is wired, so the guard first becomes active with its list of buttons filled.
    screen.root->SetActive(false);
    screen.left = MakeButton<ButtonExtended>("settings", kLeft, screen.root);
    screen.left->id = ButtonID::Settings;
    screen.right = MakeButton<ButtonExtended>("songs", kRight, screen.root);
    screen.right->id = ButtonID::Songs;
    // The guard alone keeps taps apart here.
    screen.left->blockDuration = screen.right->blockDuration = 0.0f;
    screen.guard = screen.root->AddComponent<ButtonManager>();
    screen.guard->buttons = {screen.left, screen.right};
    // Only ids that pass the guard arrive here; what a button raises itself is not recorded.
    screen.guard->OnButtonClicked.Add([this](ButtonID id) { screen.clicked.push_back(id); });
    screen.root->SetActive(true);
    // Real time alone counts.
    engine::Time::SetTimeScale(0.0f);
    host->Step();
  }

  Screen screen;
};

TEST_F(GuardTest, ADoubleTapOnTwoButtonsTriggersOneActionAndHalfASecondReArms) {
  host->Tap(kLeftOnScreen);
  // A click comes at the end of its tap's two frames, so 16 + 2 frames separate the two clicks, 18
  // in all or 0.3 s. The 10 + 2 further below bring it to 30, where the guard has opened again.
  host->Step(16);
  host->Tap(kRightOnScreen);  // 0.3 s after the first
  EXPECT_EQ(screen.clicked, std::vector<ButtonID>{ButtonID::Settings});
  EXPECT_TRUE(screen.guard->IsButtonClicked());
  host->Step(10);
  host->Tap(kRightOnScreen);  // 0.5 s after the first
  EXPECT_EQ(screen.clicked, (std::vector<ButtonID>{ButtonID::Settings, ButtonID::Songs}));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "ID =Settings clicked"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "ID =Songs clicked"));
  // Both buttons sounded; the guard only keeps the second action out.
  EXPECT_EQ(Clicks(), 3);
}

TEST_F(GuardTest, TheGuardReArmsEvenWhenItsScreenWasHiddenMeanwhile) {
  host->Tap(kLeftOnScreen);
  host->Step(6);
  // The half second must go on while the screen is inactive: 6 + 6 + 16 + 2 = 30 frames, of which
  // six pass hidden.
  screen.root->SetActive(false);
  host->Step(6);
  screen.root->SetActive(true);
  host->Step(16);
  host->Tap(kRightOnScreen);  // 0.5 s after the first
  EXPECT_EQ(screen.clicked, (std::vector<ButtonID>{ButtonID::Settings, ButtonID::Songs}));

  // Still hidden when the half second is over: the cells' path finds it open.
  screen.root->SetActive(false);
  host->Step(30);
  EXPECT_FALSE(screen.guard->IsButtonClicked());
  // PublicButtonClicked asks the guard without a tap, so it can be tried while the buttons are
  // hidden.
  EXPECT_TRUE(screen.guard->PublicButtonClicked(ButtonID::SongItem));
}

TEST_F(GuardTest, ResetClicksReArmsAtOnceForTapsAndCells) {
  EXPECT_TRUE(screen.guard->PublicButtonClicked(ButtonID::SongItem));
  // Cells and buttons share one guard: the cell's first call closes it, so the second call and the
  // tap after it are refused.
  EXPECT_FALSE(screen.guard->PublicButtonClicked(ButtonID::SongItem));
  host->Tap(kLeftOnScreen);
  EXPECT_EQ(screen.clicked, std::vector<ButtonID>{ButtonID::SongItem});
  screen.guard->ResetClicks();
  host->Tap(kLeftOnScreen);
  EXPECT_EQ(screen.clicked, (std::vector<ButtonID>{ButtonID::SongItem, ButtonID::Settings}));
  // Resetting opens the guard but keeps it listening to its buttons.
  EXPECT_TRUE(screen.guard->IsSubscribed());
}

TEST_F(ButtonsTest, ADisabledButtonIsSilentRaisesNothingAndDoesNotShrink) {
  struct Case {
    bool enabled;
    int sounds;
    int clicks;
    float pressedScale;
  };
  const Case cases[] = {{true, 1, 1, 0.95f}, {false, 0, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enabled);
    auto* image = uitest::MakeImage("plain", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, kLeft, {200, 200});
    // There is no engine button on this object, so InvokeOnClick is called directly; the press
    // tween still answers the pointer.
    auto* button = image->gameObject()->AddComponent<ButtonBase>();
    button->soundFx = click;
    button->id = ButtonID::Replay;
    button->isEnabled = c.enabled;
    std::vector<ButtonID> raised;
    button->OnClick.Add([&](ButtonID id) { raised.push_back(id); });
    const int before = Clicks();
    button->InvokeOnClick();
    EXPECT_EQ(Clicks() - before, c.sounds);
    EXPECT_EQ(raised, std::vector<ButtonID>(c.clicks, ButtonID::Replay));

    host->PointerDown(0, kLeftOnScreen);
    host->Step(7);  // 0.1 s of press tween from the frame after the press
    EXPECT_NEAR(image->rectTransform()->localScale().x, c.pressedScale, 1e-4f);
    host->PointerUp(0, kLeftOnScreen);
    host->Step(7);
    EXPECT_NEAR(image->rectTransform()->localScale().x, 1.0f, 1e-4f);
    // The next row puts its button in the same place, so this one has to be gone at once and not
    // after a frame.
    GameObject::DestroyImmediate(image->gameObject());
  }
}

TEST_F(ButtonsTest, EachButtonIsNamedForItsPressTweens) {
  auto* button = MakeButton<ButtonExtended>("named", kLeft);
  const std::string expected = "TweenID_" + std::to_string(button->GetInstanceID());
  EXPECT_EQ(button->tweenId, expected);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Debug, "Init.ButtonBase: " + expected));
  host->PointerDown(0, kLeftOnScreen);
  // Two frames are well inside the 0.1 s tween, so it is still running when game time is stopped
  // below.
  host->Step(2);
  EXPECT_TRUE(engine::Tweens::IsTweening(expected));
  // The press follows game time.
  engine::Time::SetTimeScale(0.0f);
  const float held = button->transform().localScale().x;
  // Half a second of real time would finish the tween five times over if it did not follow the
  // time scale.
  host->Step(30);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, held);
}

TEST_F(ButtonsTest, NewSoundPlaysTheStingOfItsIdInsteadOfTheClip) {
  struct Case {
    ButtonID id;
    const char* sting;  // null: silent
    const char* log;
  };
  // Shop and Settings have no sting, and with useNewSound the click clip isn't played either, so
  // these two are silent.
  const Case cases[] = {
      {ButtonID::Shop, nullptr, nullptr},
      {ButtonID::Settings, nullptr, nullptr},
      {ButtonID::SelectSkins, "ShopOpen", "Button Manager shop open"},
      {ButtonID::Building, "BuildingOpen", "Button Manager building open"},
      {ButtonID::Theme, "ThemeOpen", "Button Manager theme open"},
      {ButtonID::ShopBack, "ShopClose", "Button Manager shop back"},
      {ButtonID::ThemeBack, "ThemeClose", "Button Manager theme back"},
      {ButtonID::BuildingBack, "BuildingClose", "Button Manager building back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ButtonIdName(c.id));
    auto* button = MakeButton<ButtonExtended>("new sound", kLeft);
    button->useNewSound = true;
    button->id = c.id;
    // The log is emptied so that a line found afterwards belongs to this tap.
    host->log().Clear();
    const int clicksBefore = Clicks();
    const int stingsBefore = Stings().playCount();
    host->Tap(kLeftOnScreen);
    EXPECT_EQ(Clicks(), clicksBefore);
    if (c.sting) {
      EXPECT_EQ(Stings().playCount(), stingsBefore + 1);
      ASSERT_NE(Stings().clip(), nullptr);
      EXPECT_EQ(Stings().clip()->name(), c.sting);
      EXPECT_TRUE(host->log().Contains(engine::Log::Level::Debug, c.log));
    } else {
      EXPECT_EQ(Stings().playCount(), stingsBefore);
      EXPECT_FALSE(host->log().Contains("Button Manager"));
    }
    GameObject::DestroyImmediate(button->gameObject());
    host->Step();
  }
}

TEST_F(ButtonsTest, BlockDurationDecidesHowLongTheControlRestsAfterAClick) {
  struct Case {
    float blockDuration;
    int framesBlocked;
  };
  const Case cases[] = {{0.0f, 0}, {0.5f, 30}, {0.25f, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockDuration);
    auto* button = MakeButton<ButtonExtended>("blocking", kLeft);
    button->blockDuration = c.blockDuration;
    int raised = 0;
    button->OnClick.Add([&](ButtonID) { ++raised; });
    host->Tap(kLeftOnScreen);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(button->Interactable(), c.framesBlocked == 0);
    if (c.framesBlocked > 0) {
      host->Tap(kLeftOnScreen);
      EXPECT_EQ(raised, 1);
      // For 30 frames: the refused tap used 2, 27 more make 29, and the control is still blocked;
      // the single step after that is the 30th and frees it.
      host->Step(c.framesBlocked - 3);
      EXPECT_FALSE(button->Interactable());
      host->Step();
    }
    EXPECT_TRUE(button->Interactable());
    host->Tap(kLeftOnScreen);
    EXPECT_EQ(raised, 2);
    GameObject::DestroyImmediate(button->gameObject());
    // The last tap began a new block; 30 frames, the longest in the table, pass before the next
    // row.
    host->Step(30);
  }
}

TEST_F(ButtonsTest, ABlockOutlivesAHiddenScreenButNotADisable) {
  auto* holder = uitest::MakeStretched("screen", canvas->gameObject())->gameObject();
  auto* button = MakeButton<ButtonExtended>("blocking", kLeft, holder);
  // No duration is set here: the button's own default blocks, and is over within the 36 frames
  // that follow.
  host->Tap(kLeftOnScreen);
  EXPECT_FALSE(button->Interactable());
  host->Step(6);
  holder->SetActive(false);
  host->Step(30);
  holder->SetActive(true);
  EXPECT_TRUE(button->Interactable());

  host->Tap(kLeftOnScreen);
  host->Step(12);
  button->SetEnabled(false);
  // The block began 12 frames before the disable and would have run out by now; its end must not
  // switch a disabled button on.
  host->Step(30);
  EXPECT_FALSE(button->Interactable());
  button->SetEnabled(true);
  EXPECT_TRUE(button->Interactable());
}

TEST_F(ButtonsTest, SetEnabledSwapsTheObjectsShownForEachState) {
  auto* button = MakeButton<ButtonExtended>("swapping", kLeft);
  auto* whenEnabled = GameObject::Create("glow", button->gameObject());
  auto* whenDisabled = GameObject::Create("lock", button->gameObject());
  whenDisabled->SetActive(false);
  button->onEnabledObjects = {whenEnabled};
  button->onDisabledObjects = {whenDisabled};

  button->SetEnabled(false);
  EXPECT_FALSE(whenEnabled->activeSelf());
  EXPECT_TRUE(whenDisabled->activeSelf());
  EXPECT_FALSE(button->Interactable());
  // Disabling also turns the press effect off, so the button no longer shrinks under a finger.
  EXPECT_FALSE(button->pressingEffect);
  int raised = 0;
  button->OnClick.Add([&](ButtonID) { ++raised; });
  host->Tap(kLeftOnScreen);
  EXPECT_EQ(raised, 0);

  button->SetEnabled(true);
  EXPECT_TRUE(whenEnabled->activeSelf());
  EXPECT_FALSE(whenDisabled->activeSelf());
  host->Tap(kLeftOnScreen);
  EXPECT_EQ(raised, 1);

  // The interactable flag stands for the switch as well.
  button->SetInteractable(false);
  EXPECT_FALSE(button->isEnabled);
  // The engine's control follows too, so the state reads the same from the switch and from the
  // control.
  EXPECT_FALSE(ControlOf(button).interactable());
}

TEST_F(ButtonsTest, TheSecondButtonKindSoundsOncePerClickAndFreesItsControl) {
  struct Case {
    bool useNewSound;
    int clicks;
    int stings;
  };
  // One click makes one sound in either row: the clip or the sting, never both.
  const Case cases[] = {{false, 1, 0}, {true, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useNewSound);
    auto* button = MakeButton<LeanButtonExtended>("lean", kLeft);
    button->id = ButtonID::SelectSkins;
    button->useNewSound = c.useNewSound;
    int raised = 0;
    button->OnClick.Add([&](ButtonID) { ++raised; });
    const int clicksBefore = Clicks();
    const int stingsBefore = Stings().playCount();
    host->Tap(kLeftOnScreen);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Clicks() - clicksBefore, c.clicks);
    EXPECT_EQ(Stings().playCount() - stingsBefore, c.stings);
    // This kind blocks its control after a click with no duration set by the test, and frees it
    // within 30 frames.
    EXPECT_FALSE(ControlOf(button).interactable());
    host->Step(30);
    EXPECT_TRUE(ControlOf(button).interactable());
    GameObject::DestroyImmediate(button->gameObject());
    host->Step();
  }
}

TEST_F(ButtonsTest, DoubleClickPreventorBlocksAPlainControlThroughAHiddenScreen) {
  auto* holder = uitest::MakeStretched("screen", canvas->gameObject())->gameObject();
  auto* image = uitest::MakeImage("plain", holder, {0.5f, 0.5f}, {0.5f, 0.5f}, kRight, {200, 200});
  auto* control = image->gameObject()->AddComponent<engine::Button>();
  auto* preventor = image->gameObject()->AddComponent<DoubleClickPreventor>();
  preventor->duration = 0.25f;
  int raised = 0;
  control->onClick.Add([&] { ++raised; });
  host->Tap(kRightOnScreen);
  host->Tap(kRightOnScreen);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(control->interactable());
  holder->SetActive(false);
  // These 15 frames are the full 0.25 s, spent hidden, and the refused tap's two came before them,
  // so the block ends while the screen is inactive.
  host->Step(15);
  holder->SetActive(true);
  EXPECT_TRUE(control->interactable());
  host->Tap(kRightOnScreen);
  EXPECT_EQ(raised, 2);
}

}  // namespace
