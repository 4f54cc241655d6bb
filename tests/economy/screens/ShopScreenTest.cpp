/*
 * Runs the shop screen over the main scene's two cats and checks what opening, choosing, swiping,
 * switching pages and closing do to the stored choices. SetUp loads a small catalogue, stores the
 * current cats and food, builds the scene from them and then the screen. A choice made on the
 * screen is a preview first: an owned item is kept, while a locked one never replaces the stored
 * choice. Handlers on the screen's static events record switches, openings, closings and food
 * choices for the tests to read. The screen expects the game state to be Shop, and closing it
 * moves the state to Home, so a test that opens it again sets the state first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/startup/ShopScreenWiring.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "support/WorkerWait.h"
#include "ui/NavigationPopup.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/TabButton.h"
#include "ui/TabButtonManager.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizationManager.h"

using GameState = StatesManager::GameState;
using CatIndex = ShopScreen::CatIndex;

namespace {

// The main scene's cats with the shop screen over them, in state Shop, on a small catalogue:
// two owned cats in play, a locked and an owned spare, a coming-soon cat; an owned and a locked
// food. The scene manager's answer to a cat switch (the slide) is played here at once.
class ShopScreenTest : public testsupport::TrackTest {
 protected:
  // The order matters: the catalogue comes before the current choices that are looked up in it,
  // and the choices before the scene that dresses its cats from them.
  void SetUp() override {
    TrackTest::SetUp();
    sounds = SoundManager::Build();
    // Two separate clips, so that comparing pointers tells a plain click from an equip sound.
    sounds->sfxClick = audiotest::Clip("click", 0.02);
    sounds->sfxEquip = audiotest::Clip("equip", 0.02);
    PopupManager::Create();
    std::vector<FoodItemData> foods{shoptest::Food("Default"), shoptest::Food("Candy", ItemUnlockType::Currency, 300),
                                    shoptest::Food("Cookie"),
                                    shoptest::Food("ComingSoon_Food", ItemUnlockType::NotAvailable)};
    for (FoodItemData& food : foods) food.previewImage = "Sprites/Food/" + food.id + "/Dish";
    // This food's picture folder is not named after its id, so the path made by the loop is
    // replaced. It relies on the item being last in the list.
    foods.back().previewImage = "Sprites/Food/ComingSoon/Dish";
    std::vector<CharacterData> cats{shoptest::Cat("Brown_Cat"), shoptest::Cat("White_Cat"),
                                    shoptest::Cat("Yellow_Cat", ItemUnlockType::Currency, 500),
                                    shoptest::Cat("Cat_Bunny"),
                                    shoptest::Cat("ComingSoon_Cat", ItemUnlockType::NotAvailable)};
    for (CharacterData& cat : cats) {
      // The plain path must be set first, because the locked one is built from it by adding a
      // suffix.
      cat.previewImage = "Sprites/Cats/Previews/" + cat.id;
      cat.previewLocked = cat.previewImage + "_Locked";
    }
    // Both lists are moved into the catalogue, so later code looks items up through ShopManager.
    shoptest::LoadCatalogue(std::move(cats), std::move(foods));
    ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData("Brown_Cat"), true);
    ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData("White_Cat"), false);
    ShopManager::SetCurrentFood(ShopManager::GetFoodItemById("Default"));
    run = GameplayRig::Build();
    // The cats are dressed with the help of worker threads. No test may start before both report
    // an id, or a check of what is worn could read an empty string.
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !Worn(true).empty() && !Worn(false).empty(); }));
    screen = ShopScreen::Build(nullptr);
    // Stands in for the scene's slide: the side is recorded and the callback is answered straight
    // away, with true for the left cat.
    ShopScreen::OnCharacterSwitch->Add([this](CatIndex side, std::function<void(bool)> done) {
      switches.push_back(side);
      if (done) done(side == CatIndex::Left);
    });
    ShopScreen::OnShopOpen->Add([this] { ++opens; });
    ShopScreen::OnShopClose->Add([this] { ++closes; });
    ShopScreen::OnFoodSelectedEvent->Add([this] { ++foodEvents; });
    machine->gameState = GameState::Shop;
    host->Step(2);
  }

  // Reads the id from the scene's cat itself, not from the stored choice, so tests can tell a
  // preview from a saved cat. It is empty while the cat has no skin data.
  std::string Worn(bool isLeft) {
    CatCharacter* cat = (isLeft ? run.leftCat : run.rightCat).Get();
    const auto& data = cat->animation->CatSkinData();
    return data ? data->id : std::string();
  }
  // The effect object of a cat's skin setup, which turns active when a new cat is put on.
  engine::GameObject* Puff(bool isLeft) { return (isLeft ? run.leftCat : run.rightCat)->skinSetup->spawnVfx.Get(); }
  // 0.3 seconds lets the opening finish but ends before the slide of a first visit, which the
  // first test depends on.
  void Open() {
    screen->Show([this] { ++closeCallbacks; });
    host->StepSeconds(0.3);
  }
  // Marks the introductory slide as already seen. Without it the selected side would change in the
  // middle of a test that waits.
  void NotFirstVisit() { engine::PlayerPrefs::SetInt(ShopScreen::SHOP_AUTO_SWITCH, 1); }
  // The shown cell of an item, on any row the lists made.
  ShopItemView* Cell(const std::string& id) {
    // Rows and cells of the other page stay in the list while hidden, so activity is checked
    // through the parents. An item that is not on the shown page gives null.
    for (const auto& row : screen->listShopItemShelfItemView) {
      if (!row || !row->gameObject()->activeInHierarchy()) continue;
      for (const auto& cell : row->GetListItemOnShelf()) {
        if (cell && cell->gameObject()->activeInHierarchy() && cell->GetData() && cell->GetData()->id == id)
          return cell.Get();
      }
    }
    return nullptr;
  }
  // Sends a real tap to the middle of the tab instead of calling the screen, so the path from
  // input to page change is covered too.
  void TapTab(int index) {
    TabButton* tab = screen->tabButtonManager->listButtons[static_cast<size_t>(index)].Get();
    host->Tap(engine::RectTransform::WorldToScreenPoint(nullptr, tab->Rect()->WorldPointAt({0.5f, 0.5f})));
    host->Step(2);
  }
  std::string Param(const std::string& event, const std::string& key) {
    auto params = AnalyticsManager::lastParams(event);
    auto it = params.find(key);
    // The marker keeps a parameter that was never sent apart from one sent with an empty value.
    return it == params.end() ? std::string("<none>") : it->second;
  }
  const std::shared_ptr<engine::AudioClip>& LastSound() const { return sounds->audioSource->lastOneShotClip(); }
  // An event that was never sent has no entry in the map and counts as 0.
  static int Sent(const std::string& name) {
    auto it = AnalyticsManager::sentCounts().find(name);
    return it == AnalyticsManager::sentCounts().end() ? 0 : it->second;
  }

  GameplayRig run;
  SoundManager* sounds = nullptr;
  ShopScreen* screen = nullptr;
  std::vector<CatIndex> switches;
  // The event and the callback passed to Show are counted apart, since one closing must fire each
  // of them exactly once.
  int opens = 0, closes = 0, closeCallbacks = 0, foodEvents = 0;
};

// Opening selects the left cat. By 1.1 seconds the screen has moved on to the right one and stored
// that it did so; the second opening waits 2.3 seconds and sees no such move.
TEST_F(ShopScreenTest, TheFirstVisitSlidesOnceToTheRightCat) {
  Open();
  EXPECT_EQ(switches, (std::vector<CatIndex>{CatIndex::Left}));
  host->StepSeconds(0.8);
  EXPECT_EQ(switches, (std::vector<CatIndex>{CatIndex::Left, CatIndex::Right}));
  EXPECT_EQ(screen->_selectedCat, CatIndex::Right);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ShopScreen::SHOP_AUTO_SWITCH, 0), 1);
  screen->HideUI();
  // Closing has set the state to Home, so it is put back before the second opening.
  machine->gameState = GameState::Shop;
  switches.clear();
  Open();
  host->StepSeconds(2.0);
  EXPECT_EQ(switches, (std::vector<CatIndex>{CatIndex::Left}));
}

// Opening registers the screen for the back key and for the ad location, and closing must undo the
// registration. The selected side returns to None while the stored cats and food stay as they
// were.
TEST_F(ShopScreenTest, OpeningAndClosingWithoutATapKeepsTheStoredChoices) {
  NotFirstVisit();
  Open();
  EXPECT_TRUE(screen->content->activeSelf());
  EXPECT_EQ(screen->currentPageIndex, 0);
  EXPECT_EQ(AnalyticsManager::adLocation(), AdsLocation::shop);
  EXPECT_TRUE(BackPressHandler::Contains(screen));
  screen->HideUI();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(closeCallbacks, 1);
  EXPECT_FALSE(screen->content->activeSelf());
  EXPECT_FALSE(BackPressHandler::Contains(screen));
  EXPECT_EQ(machine->gameState, GameState::Home);
  EXPECT_EQ(screen->_selectedCat, CatIndex::None);
  EXPECT_EQ(ShopManager::GetCurrentCharacter(true)->id, "Brown_Cat");
  EXPECT_EQ(ShopManager::GetCurrentCharacter(false)->id, "White_Cat");
  EXPECT_EQ(engine::PlayerPrefs::GetString(ShopManager::CURRENT_FOOD, ""), "Default");
}

// The locked cat runs first and is undone, so the second case again starts from Brown_Cat. The
// owned cat then stays both worn and stored.
TEST_F(ShopScreenTest, ClosingKeepsAnOwnedPreviewAndUndoesALockedOneQuietly) {
  NotFirstVisit();
  struct Case {
    const char* cat;
    const char* storedAfter;
  };
  for (const Case c : {Case{"Yellow_Cat", "Brown_Cat"}, Case{"Cat_Bunny", "Cat_Bunny"}}) {
    SCOPED_TRACE(c.cat);
    machine->gameState = GameState::Shop;
    Open();
    screen->OnCharacterSelect(ShopManager::GetCharacterData(c.cat), CatIndex::Left);
    host->Step(2);
    EXPECT_EQ(Worn(true), c.cat);
    EXPECT_TRUE(Puff(true)->activeSelf());
    // The preview has just switched the effect on. Turning it off by hand makes any effect caused
    // by closing visible.
    Puff(true)->SetActive(false);
    screen->HideUI();
    host->Step(2);
    EXPECT_EQ(Worn(true), c.storedAfter);
    EXPECT_EQ(ShopManager::GetCurrentCharacter(true)->id, c.storedAfter);
    // Only the locked cat is swapped back on closing, so this is the case where a second puff
    // could appear.
    if (std::string(c.cat) == "Yellow_Cat") {
      EXPECT_FALSE(Puff(true)->activeSelf());
    }
    EXPECT_EQ(Worn(false), "White_Cat");
  }
}

// The group's x decides the side: -0.5 and -2 give the right cat, 0 and 1 the left, so exactly 0
// counts as left.
TEST_F(ShopScreenTest, ASwipeReleaseSnapsToTheNearerCat) {
  NotFirstVisit();
  Open();
  struct Case {
    float groupX;
    CatIndex chosen;
  };
  for (const Case c : {Case{-0.5f, CatIndex::Right}, Case{-2.0f, CatIndex::Right}, Case{0.0f, CatIndex::Left},
                       Case{1.0f, CatIndex::Left}}) {
    SCOPED_TRACE(c.groupX);
    screen->InvokeSwipeStart();
    screen->InvokeCharacterMove(-40.0f);
    EXPECT_TRUE(screen->characterMoving);
    // Overwrites wherever the move above has put the group, so the result depends on this x alone
    // and not on the drag distance.
    run.manager->CharacterGroup->SetLocalPosition({c.groupX, 0, 0});
    switches.clear();
    screen->InvokeSwipeStop();
    EXPECT_FALSE(screen->characterMoving);
    // The group slides to the chosen cat even when the side stays.
    EXPECT_EQ(switches, (std::vector<CatIndex>{c.chosen}));
    EXPECT_EQ(screen->_selectedCat, c.chosen);
    // The shared value has to agree with the screen's own field, because other code can read the
    // side from it.
    EXPECT_EQ(ShopManager::CurrentCatIndex.value(), c.chosen);
  }
}

// Taps are given as screen points at the centre of each touch area. Flicks are raised on the swipe
// control's events, so gesture recognition itself is not covered.
TEST_F(ShopScreenTest, TappingACatOrFlickingChoosesTheSide) {
  NotFirstVisit();
  Open();
  const auto centre = [](engine::RectTransform* r) {
    return engine::RectTransform::WorldToScreenPoint(nullptr, r->WorldPointAt({0.5f, 0.5f}));
  };
  screen->OnCharacterClick(centre(screen->rightTouchSide.Get()));
  EXPECT_EQ(screen->_selectedCat, CatIndex::Right);
  screen->OnCharacterClick(centre(screen->leftTouchSide.Get()));
  EXPECT_EQ(screen->_selectedCat, CatIndex::Left);
  // A flick to the left brings the right cat forward.
  screen->swipeControl->onSwipeLeft.Invoke();
  EXPECT_EQ(screen->_selectedCat, CatIndex::Right);
  screen->swipeControl->onSwipeRight.Invoke();
  EXPECT_EQ(screen->_selectedCat, CatIndex::Left);
  // The arrow points to the cat that is not in front: with the left one chosen, only the right
  // arrow shows.
  EXPECT_TRUE(screen->rightArrowAnimator->activeSelf());
  EXPECT_FALSE(screen->leftArrowAnimator->activeSelf());
}

// Both foods change the preview picture and the current food id. Only the owned one is written to
// the store, and the sound tells the two apart.
TEST_F(ShopScreenTest, ATappedLockedFoodIsOnlyPreviewed) {
  NotFirstVisit();
  Open();
  screen->OnPageChanged(1, false);
  host->Step(2);
  struct Case {
    const char* food;
    const char* current;
    std::shared_ptr<engine::AudioClip> sound;
  };
  // Candy has to come first, while Default is still the stored food. After Cookie the store holds
  // Cookie, and the expected value for Candy would be wrong.
  const Case cases[] = {{"Candy", "Default", sounds->sfxClick}, {"Cookie", "Cookie", sounds->sfxEquip}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food);
    ShopItemView* cell = Cell(c.food);
    ASSERT_NE(cell, nullptr);
    const int events = foodEvents;
    host->StepSeconds(0.2);  // past the click sound's lock
    screen->OnItemSelect(cell);
    EXPECT_EQ(screen->preview->sprite().texture, std::string("Sprites/Food/") + c.food + "/Dish");
    EXPECT_EQ(ShopScreen::currentFoodId.value(), c.food);
    EXPECT_EQ(engine::PlayerPrefs::GetString(ShopManager::CURRENT_FOOD, ""), c.current);
    EXPECT_EQ(LastSound(), c.sound);
    // One event for each choice, whether the food is locked or owned.
    EXPECT_EQ(foodEvents, events + 1);
  }
}

// A coming-soon cell leaves the current cat alone. A cat whose animation is not shown answers with
// a click sound but is not put on.
TEST_F(ShopScreenTest, ComingSoonCellsDoNothingAndHiddenCatsOnlyClick) {
  NotFirstVisit();
  Open();
  host->Step(2);
  ShopItemView* soon = Cell("ComingSoon_Cat");
  ASSERT_NE(soon, nullptr);
  screen->OnItemSelect(soon);
  EXPECT_EQ(ShopScreen::currentCharacterLeft->id, "Brown_Cat");

  auto* bunny = dynamic_cast<CharacterItemView*>(Cell("Cat_Bunny"));
  ASSERT_NE(bunny, nullptr);
  // Forced by hand so that one owned cell can be tried in both conditions, with nothing else
  // differing between the two tries.
  bunny->showAnimationPreview = false;
  const int clicks = sounds->audioSource->oneShotCount();
  // Waits out the lock that keeps click sounds from following each other too closely; otherwise
  // the expected sound could be swallowed.
  host->StepSeconds(0.2);
  screen->OnItemSelect(bunny);
  EXPECT_EQ(sounds->audioSource->oneShotCount(), clicks + 1);
  EXPECT_EQ(Worn(true), "Brown_Cat");

  bunny->showAnimationPreview = true;
  screen->OnItemSelect(bunny);
  EXPECT_EQ(Worn(true), "Cat_Bunny");
  EXPECT_EQ(ShopScreen::currentCharacterLeft->id, "Cat_Bunny");
}

// Opening the shop already shows page 0, and that must not count as a click. Only a tap on a tab
// sends the event, with the page it leads to.
TEST_F(ShopScreenTest, TabTapsSwitchPagesAndAloneSendTheShopClick) {
  NotFirstVisit();
  Open();
  EXPECT_EQ(Sent("shop_click"), 0);
  EXPECT_TRUE(screen->swipeControl->isEnabled());
  TapTab(1);
  EXPECT_EQ(screen->currentPageIndex, 1);
  EXPECT_EQ(Sent("shop_click"), 1);
  EXPECT_EQ(Param("shop_click", "tab"), "food");
  // The foods page has no cats to turn between, so the swipe control is off as a component and
  // hidden as an object, together with both arrows.
  EXPECT_FALSE(screen->swipeControl->isEnabled());
  EXPECT_FALSE(screen->swipeControl->gameObject()->activeSelf());
  EXPECT_FALSE(screen->leftArrowAnimator->activeSelf());
  EXPECT_FALSE(screen->rightArrowAnimator->activeSelf());
  EXPECT_FALSE(screen->listShelfItemShopContainCharacter->gameObject()->activeSelf());
  EXPECT_TRUE(screen->listShelfItemShopContainFood->gameObject()->activeSelf());
  TapTab(0);
  EXPECT_EQ(screen->currentPageIndex, 0);
  EXPECT_EQ(Param("shop_click", "tab"), "character");
  EXPECT_TRUE(screen->swipeControl->isEnabled());
}

// Every failure is sent to analytics, but the offer to go and play songs appears only for
// Yellow_Cat, the one priced in coins.
TEST_F(ShopScreenTest, AFailedUnlockIsReportedAndCoinsLeadToTheSongs) {
  NotFirstVisit();
  Open();
  struct Case {
    const char* item;
    bool offersSongs;
  };
  for (const Case c : {Case{"Yellow_Cat", true}, Case{"Cat_Bunny", false}}) {
    SCOPED_TRACE(c.item);
    NavigationPopup* popup = PopupManager::instance->navigationPopup.Get();
    ASSERT_NE(popup, nullptr);
    // Hidden before each case. If the popup stayed open from the first, the second could not show
    // that none was offered.
    popup->gameObject()->SetActive(false);
    // Taken anew in each round, because the count runs on across the cases.
    const int failed = Sent("shop_unlock_failed");
    screen->OnItemUnlockFailed(ShopManager::GetCharacterData(c.item));
    host->Step(2);
    EXPECT_EQ(Sent("shop_unlock_failed"), failed + 1);
    EXPECT_EQ(popup->gameObject()->activeSelf(), c.offersSongs);
  }
}

// Close, back key and a second back key before the interstitial answers: the shop closes once.
TEST_F(ShopScreenTest, TheBackKeyClosesOnceThroughTheHomeButtonEvent) {
  NotFirstVisit();
  Open();
  // The return value is the same for both presses, so the proof of a single closing lies in the
  // counters below.
  EXPECT_FALSE(screen->OnBackPress());
  EXPECT_EQ(Param("home_button", "location"), "shop");
  EXPECT_FALSE(screen->OnBackPress());
  screen->GoBack();
  // The closing is not expected at once, so a few frames pass before the counters are read.
  host->Step(3);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(closeCallbacks, 1);
  EXPECT_FALSE(screen->IsOpen());
  EXPECT_EQ(machine->gameState, GameState::Home);
  // The hub's own close of a closed shop changes nothing either.
  screen->HideUI();
  EXPECT_EQ(closes, 1);
}

// A priced song leaves the shop open and the current song in place. A free one becomes current and
// unlocked, closes the shop and moves the state to Home.
TEST_F(ShopScreenTest, ADeepLinkedSongTakesOverOnlyWhenThePlayerMayPlayIt) {
  NotFirstVisit();
  auto current = std::make_shared<SongInfo>();
  current->id = "current";
  current->unlockType = "Free";
  struct Case {
    const char* unlock;
    bool takesOver;
  };
  for (const Case c : {Case{"Currency", false}, Case{"Free", true}}) {
    SCOPED_TRACE(c.unlock);
    SongManager::currentSong = current;
    machine->gameState = GameState::Shop;
    machine->stateLocked = false;
    // Opens the shop only when it is closed, so the loop does not depend on how the case before it
    // ended.
    if (!screen->IsOpen()) Open();
    auto linked = std::make_shared<SongInfo>();
    linked->id = std::string("linked-") + c.unlock;
    linked->unlockType = c.unlock;
    linked->price = 40;
    // Raised through the static event, as a link would be, so the test also proves that the screen
    // is listening.
    DeepLinkManager::onDeepLinkSong->Invoke(linked);
    host->Step(3);
    EXPECT_EQ(SongManager::GetCurrentSong(), c.takesOver ? linked : current);
    EXPECT_EQ(SongManager::IsSongUnlocked(*linked), c.takesOver);
    EXPECT_EQ(screen->IsOpen(), !c.takesOver);
    EXPECT_EQ(machine->gameState, c.takesOver ? GameState::Home : GameState::Shop);
  }
  // Outside the shop's state a link is left to the other screens.
  machine->gameState = GameState::Home;
  // The link that follows is free, so the game state is the only thing that can keep this song
  // from taking over.
  SongManager::currentSong = current;
  Open();
  auto other = std::make_shared<SongInfo>();
  other->id = "other";
  other->unlockType = "Free";
  DeepLinkManager::onDeepLinkSong->Invoke(other);
  EXPECT_EQ(SongManager::GetCurrentSong(), current);
}

// With the wiring, the scene's cats go up for the shop, hide on the foods page and slide on a switch.
TEST_F(ShopScreenTest, TheSceneFollowsTheShopThroughTheWiring) {
  NotFirstVisit();
  // Done before Open, or the scene would miss the opening event. The fixture's own switch handler
  // stays registered beside the wiring.
  WireShopScreenToScene();
  Open();
  EXPECT_TRUE(run.manager->isShopOpen);
  screen->OnPageChanged(1, false);
  EXPECT_FALSE(run.manager->CharacterGroup->gameObject()->activeSelf());
  screen->OnPageChanged(0, false);
  EXPECT_TRUE(run.manager->CharacterGroup->gameObject()->activeSelf());
  screen->SelectRight();
  host->StepSeconds(0.5);
  // A negative x means the right cat is in front, the same sign that a swipe release reads. Half a
  // second gives the real slide time to pass the middle.
  EXPECT_LT(run.manager->GetCharacterGroupPositionX(), 0.0f);
  // Here the direction is reversed: the scene changes its right cat and the shop's current right
  // cat has to follow.
  run.manager->SetEventCharacter(ShopManager::GetCharacterData("Cat_Bunny"), false);
  EXPECT_EQ(ShopScreen::currentCharacterRight->id, "Cat_Bunny");
  screen->HideUI();
  EXPECT_FALSE(run.manager->isShopOpen);
}

// As the player sees it: the room and the cats above, the shelves of cats, then of foods.
TEST_F(ShopScreenTest, TheShopDrawsBothPagesOverTheRoom) {
  NotFirstVisit();
  LocalizationManager::Create();
  host->AttachRenderer();
  // A sorting order of -10 keeps the room beneath the shop's own canvas.
  engine::GameObject* room = uitest::MakeCanvas(0.0f, -10, "Room")->gameObject();
  popupkit::Picture("Backdrop", room, "Themes/Default/Background", {0, 0}, {1080, 1920});
  popupkit::Picture("Shelf", room, "Themes/Default/Shelf", {0, 290}, {1080, 192});
  // Flat pictures take the place of the two scene cats behind the shop and are switched off by
  // hand for the foods page.
  engine::Image* left = popupkit::Picture("LeftCat", room, "Cats/Previews/Brown_Cat", {-230, 520}, {330, 380});
  engine::Image* right = popupkit::Picture("RightCat", room, "Cats/Previews/White_Cat", {230, 520}, {330, 380});
  Open();
  // The cells' cats load their skeletons on workers.
  testsupport::StepUntilWorkersDone(*host, [] { return true; });
  host->StepSeconds(1.0);
  TempFolder dir;
  const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR");
  for (const int page : {0, 1}) {
    SCOPED_TRACE(page);
    if (page == 1) {
      TapTab(1);
      left->gameObject()->SetActive(false);
      right->gameObject()->SetActive(false);
      // The tapped page gets a second of its own, so that the shot does not catch it half changed.
      host->StepSeconds(1.0);
    }
    const std::string name = page == 0 ? "shop-characters.png" : "shop-foods.png";
    const std::string shot = dir / name;
    ASSERT_TRUE(host->Screenshot(shot));
    // An extra copy is written only when the environment names a folder; the checks always use the
    // one in the temporary folder.
    if (keep) host->Screenshot(std::string(keep) + "/" + name);
    testsupport::Shot picture(shot);
    ASSERT_NE(picture.surface, nullptr);
    // The cats' band lets the room through; the card under the shelves is the warm paper.
    EXPECT_FALSE(testsupport::Shot::Near(picture.At(540, 1700), {0xFF, 0x8A, 0x3D}, 20));
    // More than 500 matches asks for a broad patch of card colour, so a few stray pixels of a
    // similar tone are not enough.
    EXPECT_GT(picture.Count(0, 1100, 1080, 800, {0xFF, 0xE9, 0xCF}, 24, 8), 500);
  }
}

}  // namespace
