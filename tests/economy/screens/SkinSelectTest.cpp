/*
 * Runs the skin picker, with a left and a right panel, over two playing cats and checks listing,
 * marking, dressing, unlocking and leaving. The fixture loads a catalogue, builds the running
 * cats, waits for their skins and then builds the screen. Open takes the state machine from home
 * to skin selection and shows the picker; tests that look at the moments before the selection
 * delay set the state and call Show themselves. Results are read from the panels' items, from the
 * state machine and from the skin on each cat's skeleton.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "economy/screens/SkinSelectScreen.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/anim/Skeleton.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"
#include "run/CatCharacter.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/SpineComponent.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "support/WorkerWait.h"
#include "ui/BackPressHandler.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationManager.h"

namespace {

using shoptest::Cat;
using GameState = StatesManager::GameState;
using Kind = ItemUnlockType;

// The picker over the playing cats, with four owned cats and two locked ones.
class SkinSelectTest : public testsupport::TrackTest {
 protected:
  // The order matters: the catalogue is there before the cats are built, and both cats must wear a
  // skin before the picker is. The skins arrive through worker threads, hence the wait instead of
  // a fixed number of steps. If the wait fails, the fatal assertion ends SetUp and the test body
  // is not run.
  void SetUp() override {
    TrackTest::SetUp();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    shoptest::LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat"), Cat("Witch", Kind::Currency, 500),
                             Cat("Cat1_Orange"), Cat("Yellow_Cat", Kind::Ads, 2)});
    run = GameplayRig::Build();
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !Worn(true).empty() && !Worn(false).empty(); }));
    screen = SkinSelectScreen::Build(nullptr);
    host->Step();
  }
  void TearDown() override {
    // The time scale is global and one test sets it to zero; without this reset later tests would
    // start paused.
    engine::Time::SetTimeScale(1.0f);
    TrackTest::TearDown();
  }

  // Home, then the picker as the hub opens it.
  void Open() {
    // The state is forced to unlocked home so that the change is accepted whatever the test did
    // before. The lock is cleared again afterwards, so the test's next transition isn't refused
    // because of this one. A failed assertion here leaves Open only, not the calling test.
    machine->gameState = GameState::Home;
    machine->stateLocked = false;
    ASSERT_TRUE(machine->ChangeToSelectSkin());
    machine->stateLocked = false;
    screen->Show();
    host->StepSeconds(0.3);
  }
  SkinPanel& Panel(bool isLeft) { return *(isLeft ? screen->leftPanel : screen->rightPanel).Get(); }
  std::vector<std::string> Listed(bool isLeft) {
    std::vector<std::string> ids;
    for (auto& item : Panel(isLeft).listItems) ids.push_back(item->skinData->id);
    return ids;
  }
  // Null when the panel doesn't list the cat. Tests look the button up again for each use and keep
  // no pointer to it.
  SkinBtn* Button(bool isLeft, const std::string& id) {
    for (auto& item : Panel(isLeft).listItems) {
      if (item->skinData->id == id) return item.Get();
    }
    return nullptr;
  }
  // Collects each marked id instead of stopping at the first, so two marks in one panel fail the
  // comparison.
  std::vector<std::string> Selected(bool isLeft) {
    std::vector<std::string> ids;
    for (auto& item : Panel(isLeft).listItems) {
      if (item->IsSelected()) ids.push_back(item->skinData->id);
    }
    return ids;
  }
  // Reads the skin on the skeleton, not the stored choice, so it tells what the player would see.
  // It is empty while the cat, its active character, the skeleton or the skin is absent, which
  // lets SetUp poll it from the start.
  std::string Worn(bool isLeft) {
    CatCharacter* cat = (isLeft ? run.leftCat : run.rightCat).Get();
    SpineComponent* shown = cat ? cat->animation->activeCharacter.Get() : nullptr;
    engine::Skeleton* s = shown ? shown->Skeleton() : nullptr;
    return s && s->skin() ? s->skin()->name : std::string();
  }
  static float Height(engine::Component* c) {
    return c->gameObject()->GetTransform<engine::RectTransform>()->sizeDelta().y;
  }

  GameplayRig run;
  SkinSelectScreen* screen = nullptr;
};

TEST_F(SkinSelectTest, TheGridGrowsByWholeRowsAndStopsAtThreeAndAHalf) {
  struct Case {
    int owned;
    float grid;
  };
  // The heights fit 320 plus 160 for each row of two cats: one cat gives 480, five and six both
  // need three rows and give 800. Ten would need five rows, or 1120, and are held at three and a
  // half: 320 + 560 = 880.
  for (const Case& c : {Case{0, 320}, Case{1, 480}, Case{5, 800}, Case{6, 800}, Case{10, 880}}) {
    SCOPED_TRACE(c.owned);
    std::vector<CharacterData> cats;
    std::vector<std::string> ids;
    for (int i = 0; i < c.owned; ++i) {
      // The ids come from the catalogue's fixed order, so the order of loading is also the order
      // expected in the panels.
      cats.push_back(Cat(ShopManager::characterOrdering[i]));
      ids.push_back(ShopManager::characterOrdering[i]);
    }
    shoptest::LoadCatalogue(cats);
    Open();
    for (const bool isLeft : {true, false}) {
      EXPECT_EQ(Listed(isLeft), ids);
      EXPECT_FLOAT_EQ(Height(Panel(isLeft).scrollView.Get()), c.grid);
      // The background follows the grid and stays 96 taller at each size.
      EXPECT_FLOAT_EQ(Panel(isLeft).background->sizeDelta().y, c.grid + 96);
    }
    // Hidden before the next case, so each catalogue is listed by a fresh Show.
    screen->JustHide();
  }
}

TEST_F(SkinSelectTest, ALongGridStartsAtTheBottomAndScrollsToTheTopAfterTheDelay) {
  std::vector<CharacterData> cats;
  for (int i = 0; i < 10; ++i) cats.push_back(Cat(ShopManager::characterOrdering[i]));
  shoptest::LoadCatalogue(cats);
  // Open would step 0.3 seconds and run past the moment of interest, so the state is set directly
  // and the position is read after three steps.
  machine->gameState = GameState::SelectSkin;
  screen->Show();
  host->Step(3);
  engine::ScrollRect* scroll = Panel(true).scrollView.Get();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 0.01f);
  host->StepSeconds(0.25);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 0.01f);
  // The content has to be taller than the view; otherwise there would be nothing to scroll and the
  // two positions above would prove nothing.
  EXPECT_GT(scroll->contentBounds().height, scroll->viewBounds().height);
}

TEST_F(SkinSelectTest, TheWornCatIsMarkedAndLockedOnlyAfterTheDelayEvenWhileTheGameIsPaused) {
  // At time scale zero a delay counted in game time would never end, so the marks below appear
  // only if the delay runs on unscaled time.
  engine::Time::SetTimeScale(0.0f);
  machine->gameState = GameState::SelectSkin;
  screen->Show();
  host->Step();
  EXPECT_TRUE(Selected(true).empty());
  EXPECT_TRUE(Selected(false).empty());

  host->StepSeconds(SkinPanel::kSelectDelay + 0.05);
  EXPECT_EQ(Selected(true), std::vector<std::string>{"Brown_Cat"});
  EXPECT_EQ(Selected(false), std::vector<std::string>{"White_Cat"});
  for (const bool isLeft : {true, false}) {
    for (auto& item : Panel(isLeft).listItems) {
      const bool worn = item->IsSelected();
      // The worn cat's button is locked and the others stay open to a press.
      EXPECT_EQ(item->button->interactable(), !worn) << item->skinData->id;
      EXPECT_EQ(item->selectBackground->activeSelf(), worn);
      EXPECT_EQ(item->SelectImage->activeSelf(), worn);
      // The right side's cats face the other way.
      EXPECT_EQ(item->preview->transform().localScale().x < 0, !isLeft);
    }
  }
  // The owned cats in the catalogue's fixed order.
  EXPECT_EQ(Listed(true), (std::vector<std::string>{"Brown_Cat", "White_Cat", "Cat1_Orange", "Black_Cat"}));
}

TEST_F(SkinSelectTest, PressingACatStoresItAndDressesThatSideAtOnce) {
  Open();
  ASSERT_NE(Button(false, "Black_Cat"), nullptr);
  // No step follows the press: the stored choice, the setting, the skeleton's skin and the marks
  // must have changed by the time the handler returns.
  Button(false, "Black_Cat")->button->onClick.Invoke();

  EXPECT_EQ(ShopManager::GetCurrentCharacter(false)->id, "Black_Cat");
  EXPECT_EQ(SettingManager::GetString(SettingManager::SettingName::RightCharacter), "Black_Cat");
  EXPECT_EQ(Worn(false), "Black_Cat");
  EXPECT_EQ(Selected(false), std::vector<std::string>{"Black_Cat"});
  EXPECT_FALSE(Button(false, "Black_Cat")->button->interactable());
  // The cat worn before becomes pressable again, so the player can go back to it.
  EXPECT_TRUE(Button(false, "White_Cat")->button->interactable());
  // The other side keeps its cat.
  EXPECT_EQ(Worn(true), "Brown_Cat");
  EXPECT_EQ(Selected(true), std::vector<std::string>{"Brown_Cat"});
}

TEST_F(SkinSelectTest, UnlockingACatWhileShownListsItAtOnceAndAHiddenPanelWaitsForItsNextShow) {
  Open();
  ShopManager::UnlockItem(*ShopManager::GetCharacterData("Witch"));
  // Witch takes its place in the fixed order, between White_Cat and Cat1_Orange, and isn't added
  // at the end. The lists are read without a step in between.
  const std::vector<std::string> withWitch{"Brown_Cat", "White_Cat", "Witch", "Cat1_Orange", "Black_Cat"};
  EXPECT_EQ(Listed(true), withWitch);
  EXPECT_EQ(Listed(false), withWitch);
  // The mark on the worn cat is read only after another wait, as it is set with a delay.
  host->StepSeconds(0.25);
  EXPECT_EQ(Selected(true), std::vector<std::string>{"Brown_Cat"});

  screen->JustHide();
  host->Step();
  ShopManager::UnlockItem(*ShopManager::GetCharacterData("Yellow_Cat"));
  // Yellow_Cat is owned by now, yet the hidden panel keeps its old list until Open shows it again.
  EXPECT_EQ(Listed(true), withWitch);
  Open();
  EXPECT_EQ(Listed(true),
            (std::vector<std::string>{"Brown_Cat", "White_Cat", "Yellow_Cat", "Witch", "Cat1_Orange", "Black_Cat"}));
}

TEST_F(SkinSelectTest, LeavingHidesThePickerOnlyWhenTheNextStateIsAccepted) {
  struct Case {
    const char* name;
    void (*leave)(SkinSelectScreen&, platform::HeadlessHost&);
    GameState target;
  };
  const Case cases[] = {
      {"back key", [](SkinSelectScreen&, platform::HeadlessHost& h) { h.PressKey(engine::KeyCode::Escape); },
       GameState::Home},
      {"ok", [](SkinSelectScreen& s, platform::HeadlessHost&) { s.OnSaveClick(); }, GameState::Home},
      {"shop", [](SkinSelectScreen& s, platform::HeadlessHost&) { s.OnShopClick(); }, GameState::Shop},
  };
  for (const Case& c : cases) {
    for (const bool accepted : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (accepted ? " accepted" : " refused"));
      Open();
      // The lock makes the machine refuse the change. The picker must then stay up and stay
      // registered for the back key, or the player would be left in SelectSkin with no screen.
      machine->stateLocked = !accepted;
      c.leave(*screen, *host);
      EXPECT_EQ(machine->gameState, accepted ? c.target : GameState::SelectSkin);
      EXPECT_EQ(screen->IsShown(), !accepted);
      EXPECT_EQ(BackPressHandler::Contains(screen), !accepted);
      // A refused attempt leaves the picker shown, so it is hidden by hand before the next Open.
      if (!accepted) screen->JustHide();
    }
  }
}

TEST_F(SkinSelectTest, OkAnnouncesTheTuningSkinNamesOnce) {
  int raised = 0;
  // The handler counts calls and ignores the two names, so the test covers how often the event is
  // raised, not what it carries.
  SkinSelectScreen::OnCatSkinSelected->Add([&](std::string, std::string) { ++raised; });
  Open();
  screen->OnSaveClick();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(machine->gameState, GameState::Home);
}

TEST_F(SkinSelectTest, TheMenuButtonOpensThePanelsOnlyWhenSelectSkinIsAccepted) {
  engine::GameObject* menu = uitest::MakeCanvas()->gameObject();
  auto* menuWindow = menu->AddComponent<engine::UIWindow>();
  SelectSkinBtn* opener = BuildSelectSkinButton(menu, screen, menuWindow);
  host->Step();
  // Playing comes first on purpose: the refused press must leave the panels unfilled, which can be
  // seen only before an accepted one has filled them.
  for (const GameState from : {GameState::Playing, GameState::Home}) {
    SCOPED_TRACE(ToText(from));
    machine->gameState = from;
    machine->stateLocked = false;
    opener->btn->onClick.Invoke();
    const bool accepted = from == GameState::Home;
    EXPECT_EQ(machine->gameState, accepted ? GameState::SelectSkin : from);
    EXPECT_EQ(screen->window->IsOn(), accepted);
    EXPECT_EQ(menuWindow->IsOn(), !accepted);
    EXPECT_EQ(Listed(true).size(), accepted ? 4u : 0u);
  }
}

// As the player sees it from home: both panels over the dimmed room, the worn cats checked.
TEST_F(SkinSelectTest, ThePickerDrawsBothPanelsWithTheWornCatsChecked) {
  LocalizationManager::Create();
  host->AttachRenderer();
  engine::GameObject* room = uitest::MakeCanvas(0.0f, -10, "Room")->gameObject();
  popupkit::Picture("Backdrop", room, "Themes/Default/Background", {0, 0}, {1080, 1920});
  Open();
  host->StepSeconds(1.0);
  TempFolder dir;
  const std::string shot = dir / "skin-select.png";
  ASSERT_TRUE(host->Screenshot(shot));
  // With the variable set, a copy stays behind for viewing by eye. Its result isn't checked, so a
  // bad folder doesn't fail the test.
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/skin-select.png");
  }
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  // The room is dimmed at the edges; the panels' light faces fill the two halves.
  const testsupport::Rgb corner = picture.At(10, 10);
  // The three channels together stay below 480, an average of 160 each.
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160);
  // The two sampled areas mirror each other about the middle of the 1080 wide screen: x 80 to 460
  // on the left and 620 to 1000 on the right.
  EXPECT_GT(picture.Count(80, 600, 380, 500, {0xFF, 0xF6, 0xE6}, 40, 4), 200);
  EXPECT_GT(picture.Count(620, 600, 380, 500, {0xFF, 0xF6, 0xE6}, 40, 4), 200);
}

}  // namespace
