/*
 * Tests the tutorial overlay, which darkens the menu, leaves a square spotlight on one control and
 * catches taps until that spotlight is tapped. The main fixture puts two tap-counting controls
 * under the overlay and collects show, action and hide entries in one list, so that their order
 * can be compared. Time is stepped by hand past the cover's fade and the spotlight's tween before
 * taps and final values are checked. Pass flags live in the preferences, while the active state is
 * static and shared by successive overlays. A second fixture renders a home screen and samples
 * pixels around the spotlight.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedText.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Vector2;
using engine::Vector3;

namespace {

// Counts the taps that reach a menu control.
class TapCounter : public engine::Component, public engine::IPointerClickHandler {
 public:
  int taps = 0;
  void OnPointerClick(engine::PointerEventData&) override { ++taps; }
  // The counter reacts to pointer events alone, so it stays out of the per-frame updates.
  bool WantsUpdate() const override { return false; }
};

// A menu canvas with two controls, the overlay built on its own canvas above it. The headless
// screen is 1080 x 1920 like the canvases' reference, so a canvas unit is a screen pixel.
class TutorialUITest : public testsupport::GameTest {
 protected:
  // The base SetUp comes first because it provides the host that is stepped at the end. The menu
  // must exist before its controls, which are parented to it.
  void SetUp() override {
    GameTest::SetUp();
    auto* core = GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    core->logLevel = LogLevel::Verbose;
    menu = uitest::MakeCanvas(0.5f);
    songs = MakeControl("SongsButton", {0, -600}, {300, 300});
    shop = MakeControl("ShopButton", {300, 600}, {200, 200});
    overlay = TutorialUI::Build(nullptr);
    overlay->OnTutorialShow->Add([this] { events.push_back("show"); });
    // Records the active state as listeners see it: "hide:0" means the overlay had already become
    // inactive when the event was raised.
    overlay->OnTutorialHide->Add([this] { events.push_back("hide:" + std::to_string(TutorialUI::IsActive())); });
    host->Step();
  }

  engine::RectTransform* MakeControl(const std::string& name, Vector2 position, Vector2 size) {
    engine::Image* image = uitest::MakeImage(name, menu->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size,
                                             engine::Color::FromRgb(0x66CC66));
    image->gameObject()->AddComponent<TapCounter>();
    return image->rectTransform();
  }
  // Works for controls from MakeControl, which adds the counter; on another object the lookup
  // would have nothing to read.
  static int Taps(engine::RectTransform* control) { return control->gameObject()->GetComponent<TapCounter>()->taps; }
  // A centred canvas point as a screen pixel.
  static Vector2 OnScreen(Vector2 anchored) { return {540 + anchored.x, 960 + anchored.y}; }

  // Shows the songs tutorial on a target, the action recording whether the flag was stored then.
  void ShowSongs(engine::RectTransform* target, bool accept = true,
                 MessagePosition position = MessagePosition::ScreenCenter) {
    // The message text and the 0.7 cover opacity are fixed here. The action's return value is
    // passed through, so a test can accept or refuse the tap.
    overlay->Show(
        TutorialID::Songs, target,
        [this, accept] {
          events.push_back("action:" + std::to_string(TutorialUI::IsTutorialPassed(TutorialID::Songs)));
          return accept;
        },
        "unused", position, 0.7f);
  }
  // The world position in screen pixels, which lets it be compared with OnScreen values and with
  // the pointer's position.
  Vector3 MaskCentre() const { return overlay->mask->position(); }

  engine::Canvas* menu = nullptr;
  engine::RectTransform* songs = nullptr;
  engine::RectTransform* shop = nullptr;
  TutorialUI* overlay = nullptr;
  std::vector<std::string> events;
};

TEST_F(TutorialUITest, StartsHiddenWithAClearCover) {
  EXPECT_FALSE(TutorialUI::IsActive());
  EXPECT_FALSE(overlay->screen->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->pointer->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(overlay->cover->color().a, 0.0f);
  EXPECT_FLOAT_EQ(overlay->scaleFactor, 1.0f);
  // Nothing blocks the menu while no spotlight shows.
  host->Tap(OnScreen({300, 600}));
  EXPECT_EQ(Taps(shop), 1);
}

// Width and height are sized separately, and the larger one becomes the side of the square. The
// numbers fit 50 added to each side and a clamp to 128..1024: 40 x 300 gives 90 and 350, so 128 x
// 350 and a square of 350, while 2000 x 10 gives 1024 x 128.
TEST_F(TutorialUITest, SpotlightSideIsTheLargerClampedSideOfTheTarget) {
  struct Case {
    Vector2 target;
    Vector2 wh;
    float side;
  };
  const Case cases[] = {
      {{40, 300}, {128, 350}, 350},
      {{2000, 10}, {1024, 128}, 1024},
      {{300, 300}, {350, 350}, 350},
      {{10, 10}, {128, 128}, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.x << " x " << c.target.y);
    // Resized before Show, which takes the target's size when it opens the spotlight.
    songs->SetSizeDelta(c.target);
    EXPECT_EQ(overlay->SpotlightSize(c.target), c.wh);
    ShowSongs(songs);
    // It opens from the largest square and settles after the tween.
    EXPECT_EQ(overlay->mask->sizeDelta(), (Vector2{1024, 1024}));
    host->StepSeconds(0.4);
    EXPECT_EQ(overlay->mask->sizeDelta(), (Vector2{c.side, c.side}));
    EXPECT_NEAR(MaskCentre().x, 540, 0.01);
    // The songs control sits 600 below the canvas centre, so its middle is at pixel 960 - 600 =
    // 360.
    EXPECT_NEAR(MaskCentre().y, 360, 0.01);
    // Without this the next ShowSongs would be ignored as a second tutorial. Hide stores no pass
    // flag, so the same id can be shown again.
    overlay->Hide();
  }
}

// The offsets fit half the clamped side less 100. A 300 target is clamped to 350, which gives 175
// - 100 = 75. A width of 40 becomes 128 and gives 64 - 100 = -36, so the pointer lies left of the
// centre even for BottomRight.
TEST_F(TutorialUITest, PointerSitsByTheSpotlightUsingTheTargetsOwnWidthAndHeight) {
  struct Case {
    MessagePosition position;
    Vector2 target;
    Vector2 offset;
  };
  const Case cases[] = {
      {MessagePosition::BottomRight, {300, 300}, {75, -75}},
      {MessagePosition::TopLeft, {300, 300}, {-75, 75}},
      {MessagePosition::ScreenCenter, {300, 300}, {0, 0}},
      {MessagePosition::Above, {300, 300}, {0, 75}},
      {MessagePosition::Left, {300, 300}, {-75, 0}},
      // w is 128, not the square's 350.
      {MessagePosition::BottomRight, {40, 300}, {-36, -75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    songs->SetSizeDelta(c.target);
    ShowSongs(songs, true, c.position);
    // Read without stepping a frame: Show places the pointer at once, although the pointer becomes
    // visible later.
    const Vector3 pointer = overlay->pointer->position();
    EXPECT_NEAR(pointer.x - MaskCentre().x, c.offset.x, 0.01);
    EXPECT_NEAR(pointer.y - MaskCentre().y, c.offset.y, 0.01);
    overlay->Hide();
  }
}

TEST_F(TutorialUITest, PointerOffsetFollowsTheCanvasScale) {
  // Half the reference width: a canvas unit is half a pixel.
  host->SetScreenSize(540, 960);
  // The old overlay is removed and a new one built after the resize, so the scale factor belongs
  // to the new screen size.
  GameObject::DestroyImmediate(overlay->gameObject());
  overlay = TutorialUI::Build(nullptr);
  host->Step();
  EXPECT_FLOAT_EQ(overlay->scaleFactor, 0.5f);
  ShowSongs(songs, true, MessagePosition::BottomRight);
  // The same 300 target gives 75 canvas units at full size; at a scale of 0.5 that is 37.5 pixels.
  EXPECT_NEAR(overlay->pointer->position().x - MaskCentre().x, 37.5, 0.01);
  EXPECT_NEAR(overlay->pointer->position().y - MaskCentre().y, -37.5, 0.01);
}

// Follows the order of the opening: the show event and the active state come at once, the cover
// then fades towards the requested 0.7, and the pointer waits for the end of the fade.
TEST_F(TutorialUITest, CoverFadesInThenThePointerShowsAndTheMessageStaysHidden) {
  ShowSongs(songs);
  ASSERT_EQ(events, (std::vector<std::string>{"show"}));
  EXPECT_TRUE(TutorialUI::IsActive());
  EXPECT_TRUE(overlay->screen->gameObject()->activeInHierarchy());
  EXPECT_FALSE(overlay->pointer->gameObject()->activeSelf());
  // Half of the 0.4 s that the test allows for the fade, so the opacity has to lie strictly
  // between its start and its target.
  host->StepSeconds(0.2);
  const float midway = overlay->cover->color().a;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 0.7f);
  EXPECT_FALSE(overlay->pointer->gameObject()->activeSelf());
  host->StepSeconds(0.2);
  EXPECT_FLOAT_EQ(overlay->cover->color().a, 0.7f);
  EXPECT_TRUE(overlay->pointer->gameObject()->activeSelf());
  // A message text was passed in, yet its object stays off.
  EXPECT_FALSE(overlay->message->gameObject()->activeSelf());
}

TEST_F(TutorialUITest, TapOnTheSpotlightStoresTheFlagBeforeTheActionAndRaisesHideLast) {
  engine::Log::Capture log;
  // A 40 x 300 control gets a 350 square around (540, 360), which covers x from 365 to 715. The
  // later tap at x = 660 is therefore in the spotlight but 100 pixels outside the control, whose
  // half width is 20.
  songs->SetSizeDelta({40, 300});
  ShowSongs(songs);
  host->StepSeconds(0.4);
  // Taps outside the spotlight reach neither the menu nor the overlay.
  host->Tap(OnScreen({300, 600}));
  EXPECT_EQ(Taps(shop), 0);
  EXPECT_TRUE(TutorialUI::IsActive());
  // Inside the square but off the 40-wide control still counts as the spotlight.
  host->Tap(OnScreen({120, -600}));
  // The order is the contract: the action already finds the flag stored, and the hide event
  // follows once the overlay is inactive.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "action:1", "hide:0"}));
  // The overlay takes the tap itself, so the control underneath gets no click and its work has to
  // be done by the action.
  EXPECT_EQ(Taps(songs), 0);
  // The default of -1 tells a key that was not written from one stored as 0.
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_Songs", -1), 1);
  EXPECT_FALSE(overlay->screen->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->mask->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->pointer->gameObject()->activeSelf());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "TutorialUI:currentGuide:"));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "TutorialUI:pointerPosition:"));
  // The menu is reachable again, and the tutorial is over for good.
  host->Tap(OnScreen({300, 600}));
  EXPECT_EQ(Taps(shop), 1);
  // After the relaunch the test asks only the static query, which reads the stored flag, and
  // leaves the fixture's earlier pointers alone.
  Relaunch();
  EXPECT_TRUE(TutorialUI::IsTutorialPassed(TutorialID::Songs));
}

TEST_F(TutorialUITest, BuiltInsideTheMenuCanvasItStillDrawsAndCatchesTapsAboveTheMenu) {
  GameObject::DestroyImmediate(overlay->gameObject());
  overlay = TutorialUI::Build(menu->gameObject());
  host->Step();
  // Sorting on its own canvas is what lifts the overlay above its siblings in the menu; hierarchy
  // order alone would decide otherwise.
  EXPECT_TRUE(overlay->GetComponent<engine::Canvas>()->overrideSorting());
  EXPECT_FLOAT_EQ(overlay->scaleFactor, 1.0f);
  // Built before the menu's controls in a real scene or after them here, it is drawn on its own.
  ShowSongs(songs);
  host->StepSeconds(0.4);
  host->Tap(OnScreen({300, 600}));
  EXPECT_EQ(Taps(shop), 0);
  host->Tap(OnScreen({0, -600}));
  EXPECT_EQ(Taps(songs), 0);
  EXPECT_TRUE(TutorialUI::IsTutorialPassed(TutorialID::Songs));
  // The replacement has become the shared instance after the first overlay was destroyed.
  EXPECT_EQ(TutorialUI::instance.Get(), overlay);
}

// A false return from the action takes back the flag that was stored before it ran. The rest of
// the closing is the same as for an accepted tap, so the event list alone cannot tell the two
// apart.
TEST_F(TutorialUITest, ARefusedTapActionLeavesTheTutorialToShowAgain) {
  ShowSongs(songs, false);
  host->StepSeconds(0.4);
  host->Tap(OnScreen({0, -600}));
  // The action saw the flag as it always does, but the flag did not stay.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "action:1", "hide:0"}));
  EXPECT_FALSE(TutorialUI::IsTutorialPassed(TutorialID::Songs));
  EXPECT_FALSE(TutorialUI::IsActive());
  ShowSongs(songs, true);
  EXPECT_TRUE(TutorialUI::IsActive());
  host->StepSeconds(0.4);
  host->Tap(OnScreen({0, -600}));
  EXPECT_TRUE(TutorialUI::IsTutorialPassed(TutorialID::Songs));
}

TEST_F(TutorialUITest, ShowIsIgnoredWhenPassedOrWhileAnotherShows) {
  // The flag is set without showing anything, so the next call meets a tutorial that is already
  // passed and must raise no show event.
  TutorialUI::SetPassTutorial(TutorialID::Songs);
  ShowSongs(songs);
  EXPECT_FALSE(TutorialUI::IsActive());
  EXPECT_TRUE(events.empty());

  overlay->Show(
      TutorialID::Skins, shop, [] { return true; }, "", MessagePosition::ScreenCenter, 0.7f);
  overlay->Show(
      TutorialID::Theme, songs, [] { return true; }, "", MessagePosition::BottomRight, 0.7f);
  // The second call must leave the first untouched: the id, the single show event and the
  // spotlight on the shop, at 540 + 300 = 840, all stay.
  EXPECT_EQ(overlay->currentId, TutorialID::Skins);
  EXPECT_EQ(events, (std::vector<std::string>{"show"}));
  EXPECT_NEAR(MaskCentre().x, 840, 0.01);

  // Closing without the tap stores nothing and raises nothing: it can show again.
  overlay->Hide();
  EXPECT_FALSE(TutorialUI::IsActive());
  EXPECT_FALSE(TutorialUI::IsTutorialPassed(TutorialID::Skins));
  EXPECT_EQ(events.size(), 1u);
  overlay->Show(
      TutorialID::Skins, shop, [] { return true; }, "", MessagePosition::ScreenCenter, 0.7f);
  EXPECT_TRUE(TutorialUI::IsActive());
}

// A refused Show must leave the static active state off, since a set one would make later
// tutorials be ignored.
TEST_F(TutorialUITest, ShowWithoutATargetLogsAndShowsNothing) {
  engine::Log::Capture log;
  overlay->Show(
      TutorialID::Skins, nullptr, [] { return true; }, "", MessagePosition::ScreenCenter, 0.7f);
  EXPECT_FALSE(TutorialUI::IsActive());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "TutorialUI"));
  // An overlay found or made without its pictures refuses too, rather than block for good.
  auto* bare = GameObject::Create("Bare")->AddComponent<TutorialUI>();
  bare->Show(
      TutorialID::Skins, shop, [] { return true; }, "", MessagePosition::ScreenCenter, 0.7f);
  EXPECT_FALSE(TutorialUI::IsActive());
  EXPECT_TRUE(events.empty());
}

TEST_F(TutorialUITest, OnlyTheTutorialsGuideImageShowsAndHides) {
  // Empty entries in the list are skipped, and a tutorial without a guide gives null, which the
  // assertion below turns into a stop before the pointers are used.
  auto guideFor = [this](TutorialID id) -> GuideImage* {
    for (const auto& g : overlay->guideImages) {
      if (g && g->id == id) return g.Get();
    }
    return nullptr;
  };
  GuideImage* songsGuide = guideFor(TutorialID::Songs);
  GuideImage* skinsGuide = guideFor(TutorialID::Skins);
  ASSERT_TRUE(songsGuide && skinsGuide);
  EXPECT_FALSE(songsGuide->gameObject()->activeSelf());
  ShowSongs(songs);
  EXPECT_EQ(overlay->currentGuide.Get(), songsGuide);
  // A longer wait than for the cover alone, so that the guide's own appearance has time to finish.
  host->StepSeconds(0.8);
  EXPECT_TRUE(songsGuide->gameObject()->activeSelf());
  EXPECT_FALSE(skinsGuide->gameObject()->activeSelf());
  host->Tap(OnScreen({0, -600}));
  // The guide is given time to leave after the tap; its object need not be off in the same frame.
  host->StepSeconds(0.5);
  EXPECT_FALSE(songsGuide->gameObject()->activeSelf());
  // A tutorial without a picture shows none.
  overlay->Show(
      TutorialID::DecorationSlot, shop, [] { return true; }, "", MessagePosition::ScreenCenter, 0.35f);
  // Also shows that the songs guide from the previous tutorial is not carried over.
  EXPECT_FALSE(overlay->currentGuide);
  EXPECT_TRUE(TutorialUI::IsActive());
}

// The active state is static and would outlive its overlay, so destroying one that is showing has
// to clear it. No tap was made, which leaves the songs flag unset and lets the same tutorial open
// on the new overlay.
TEST_F(TutorialUITest, AnOverlayDestroyedWhileShowingDoesNotBlockLaterTutorials) {
  ShowSongs(songs);
  GameObject::DestroyImmediate(overlay->gameObject());
  EXPECT_FALSE(TutorialUI::IsActive());
  overlay = TutorialUI::Build(nullptr);
  host->Step();
  ShowSongs(songs);
  EXPECT_TRUE(TutorialUI::IsActive());
}

// The enum member's name is part of the stored key, so renaming a member would make players' saved
// flags unreachable.
TEST_F(TutorialUITest, PassFlagsAreStoredUnderTheMemberNames) {
  const std::pair<TutorialID, const char*> keys[] = {
      {TutorialID::Skins, "Tutorial_Skins"},
      {TutorialID::Building, "Tutorial_Building"},
      {TutorialID::FinishBuildingTutorial, "Tutorial_FinishBuildingTutorial"},
      {TutorialID::Theme, "Tutorial_Theme"},
  };
  for (const auto& [id, key] : keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(TutorialUI::IsTutorialPassed(id));
    TutorialUI::SetPassTutorial(id);
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 1);
    TutorialUI::SetDefaultTutorial(id);
    // Resetting writes an explicit 0 rather than deleting the key, which would return -1 here.
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);
    // Only exactly 1 counts as passed.
    PlayerPrefs::SetInt(key, 2);
    EXPECT_FALSE(TutorialUI::IsTutorialPassed(id));
  }
  TutorialUI::SetPassTutorial(TutorialID::Songs);
  Relaunch();
  EXPECT_TRUE(TutorialUI::IsTutorialPassed(TutorialID::Songs));
}

// A home screen on the shipped pictures, rendered with the songs button spotlit.
class TutorialSpotlightShotTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp so that the game starts with the shipped pictures within reach.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
  }
  void TearDown() override {
    // Teardown runs while the assets path still holds; the path is static, so it is then changed
    // back to keep it from reaching later tests.
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
};

TEST_F(TutorialSpotlightShotTest, TheSpotlitButtonShowsClearInsideTheDarkenedScreen) {
  host->AttachRenderer();
  engine::Canvas* home = uitest::MakeCanvas(0.5f, 0, "Home");
  GameObject* root = home->gameObject();
  uitest::MakeImage("Wall", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color::FromRgb(0xFFE3C2))
      ->SetRaycastTarget(false);
  // The floor fills the lower 30 % of the screen, 576 of 1920 pixels, so it begins at row 1344
  // from the top. The wall samples below stay above that row.
  uitest::MakeImage("Floor", root, {0, 0}, {1, 0.3f}, {0, 0}, {0, 0}, engine::Color::FromRgb(0xE8B98A))
      ->SetRaycastTarget(false);
  popupkit::Picture("Logo", root, "UI/Logo", {0, 760}, {640, 300});
  // Round buttons with their names, in a column down each side like the home menu's.
  auto button = [root](const char* name, const char* icon, float x, float y) {
    engine::Image* b = popupkit::Picture(name, root, "UI/ButtonIcon", {x, y}, {190, 190});
    popupkit::Picture("Icon", b->gameObject(), icon, {0, 12}, {110, 110});
    LocalizedText* l =
        popupkit::Label("Label", b->gameObject(), {0, -112}, {220, 60}, 40, engine::Color::White(), true);
    l->Text()->SetOutlineColor(popupkit::kInk);
    l->Text()->SetOutlineWidth(4.0f);
    // The object's name doubles as the key of its label.
    l->SetTextLocalized(name);
    return b->rectTransform();
  };
  engine::RectTransform* songsButton = button("Songs", "UI/Icons/Songs", -415, 480);
  button("Shop", "UI/Icons/Shop", -415, 200);
  button("Theme", "UI/Icons/Gem", -415, -80);
  button("Hearts", "UI/Icons/Heart", 415, 480);
  button("Tower", "UI/Icons/Tower", 415, 200);
  button("Gift", "UI/Icons/Gift", 415, -80);
  engine::Image* play = popupkit::Picture("Play", root, "UI/ButtonPrimary", {0, -640}, {520, 190});
  popupkit::Picture("Icon", play->gameObject(), "UI/Icons/Play", {0, 6}, {100, 100});

  TutorialUI* overlay = TutorialUI::Build(nullptr);
  host->Step();
  overlay->Show(
      TutorialID::Songs, songsButton, [] { return true; }, "", MessagePosition::ScreenCenter, 0.7f);
  // Lets the fade and the shrinking square settle; an earlier picture would show a lighter cover
  // and a larger opening.
  host->StepSeconds(0.75);

  TempFolder dir;
  const std::string shot = dir / "tutorial-spotlight.png";
  ASSERT_TRUE(host->Screenshot(shot));
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/tutorial-spotlight.png");
  }
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  // Far from the spotlight the wall is darkened to 30 %.
  auto dim = [](testsupport::Rgb c) { return testsupport::Rgb{c.r * 3 / 10, c.g * 3 / 10, c.b * 3 / 10}; };
  // A cover of 0.7 leaves three tenths of the colour: 255, 227 and 194 become 76, 68 and 58. The
  // tolerance of 12 absorbs small rendering differences.
  const testsupport::Rgb wall{0xFF, 0xE3, 0xC2};
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(540, 600), dim(wall), 12));
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(1060, 1250), dim(wall), 12));
  // The button is 190 on a side, so the square is 240 around its centre at (125, 480) from the
  // top-left: the wall shows clear just inside the square's top edge and dark just outside it.
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(125, 480 - 110), wall, 12));
  // The square reaches 120 from its centre, so the samples at 110 and 140 keep clear of the border
  // itself, where blending would blur the answer.
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(125, 480 - 140), dim(wall), 12));
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(125 + 140, 480), dim(wall), 12));
}

}  // namespace
