/*
 * Drives single shop cells and whole shelf rows through the ways an item can be locked, unlocked,
 * selected or refused. A test makes an item, puts any progress, coins or claimed day it needs into
 * the shared stores, and has a cell built on the canvas. It then clicks the cell and reads the
 * result back from the cell's parts, ShopManager, PlayerPrefs, the sound count and the popup keys.
 * Progress is normally stored before the cell gets its data, since a later change shows only after
 * UpdateView. A refused unlock travels from the cell through its shelf into the fixture's list of
 * failures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "economy/ThemeManager.h"
#include "economy/screens/ShopCellBuild.h"
#include "economy/screens/ShopCellTestKit.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/SpineComponent.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"

namespace {

// Adds item makers, cell builders and part readers to ShopCellTest, whose canvas and host carry
// the cells. The expectations compare keys, counts and sprites, and only the last test looks at
// drawn pixels.
class ShopItemViewTest : public ShopCellTest {
 protected:
  // A shelf row on the canvas showing these items.
  ShopItemShelfView* Shelf(const std::vector<ShopItemDataPtr>& items, const ShopItemDataPtr& selected = nullptr) {
    // Each call builds a new row on the same canvas, so two shelves in one test share no cells.
    ShopItemShelfView* shelf = shopcells::BuildShopShelfRow(canvas, 3);
    // The handler captures the fixture and keeps the item's id, which lets a test compare failures
    // as plain strings.
    shelf->OnItemUnlockFailed = [this](const ShopItemDataPtr& item) { failed.push_back(item->id); };
    shelf->UpdateItems(items, selected);
    return shelf;
  }
  // Both anchors sit at the middle of the parent, so y counts from the centre: 520 puts a row in
  // the upper half and -480 in the lower.
  static void Place(ShopItemShelfView* shelf, float y) {
    auto* rect = shelf->gameObject()->GetTransform<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, y});
  }
  // Picks the builder by item type and returns a cell that already holds its data. The item must
  // be of a type the row can show: a skipped one, such as a character slot, would leave listItems
  // empty and front() without a valid result.
  ShopItemView* Cell(const ShopItemDataPtr& item) {
    if (item->itemType != ListItemType::Decoration) return Shelf({item})->listItems.front().Get();
    // The shop's rows have no decoration cells; the tower's cell is an ordinary one.
    ShopItemView* cell = shopcells::BuildFoodItemCell(canvas);
    // This cell has no shelf behind it, so the handler that fills the failure list is not attached
    // to it.
    cell->SetData(item);
    return cell;
  }

  // Every cat made here starts with the brown cat's pictures. A test that cares about the look
  // overwrites the paths before giving the cat to a shelf.
  static std::shared_ptr<CharacterData> CatItem(const std::string& id, ItemUnlockType kind, int price) {
    auto cat = std::make_shared<CharacterData>(shoptest::Cat(id, kind, price));
    cat->sound = "Sounds/sfxMeow";
    cat->previewImage = "Sprites/Cats/Previews/Brown_Cat";
    cat->previewLocked = "Sprites/Cats/Previews/Brown_Cat_Locked";
    return cat;
  }
  // Sets just the fields that decide the unlock path and leaves the rest at their defaults. The
  // concrete type is returned, so a caller can still fill in a title or a picture.
  template <class Item>
  static std::shared_ptr<Item> ItemOf(const std::string& id, ItemUnlockType kind, int price) {
    auto item = std::make_shared<Item>();
    item->id = id;
    item->unlockType = kind;
    item->price = price;
    return item;
  }
  // A translated label is reported by its key and a plain one by its text. Counts and prices
  // therefore read as "0/3" or "300", while words read as "button_unlock" in whatever language is
  // loaded.
  static std::string Label(ShopItemView* cell) {
    LocalizedText* label = cell->buttonLabel.Get();
    return label->translationKey().empty() ? label->Text()->text() : label->translationKey();
  }
  // A missing part counts as hidden in all these overloads, so a false result does not prove that
  // the part exists. They read the object's own flag and ignore a hidden parent.
  static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
  template <class C>
  static bool Shown(const engine::Ref<C>& part) {
    return part && part->gameObject()->activeSelf();
  }
  static bool Shown(const engine::Ref<engine::GameObject>& part) { return part && part->activeSelf(); }
  static bool IconIs(ShopItemView* cell, const engine::SpriteRegion& sprite) {
    return cell->buttonIcon->sprite() == sprite;
  }
  // Clicks, then runs three frames so that an answer arriving after the click is in place before
  // the checks. Tests that measure time or count sounds right at the click call OnUnlockClick
  // themselves.
  void Unlock(ShopItemView* cell) {
    cell->OnUnlockClick();
    host->Step(3);
  }

  // Ids of refused items in the order they were reported, from all shelves of the test.
  std::vector<std::string> failed;
};

// Traces a price of 3 through three videos: "0/3", then "1/3", then a second video, and the third
// one makes the cat owned.
TEST_F(ShopItemViewTest, AnAdsCatCountsEachVideoAndIsOwnedAtItsPrice) {
  VideosSucceed(true);
  auto cat = CatItem("Cat_Bunny", ItemUnlockType::Ads, 3);
  ShopItemView* cell = Cell(cat);
  int progressed = 0;
  // Holds the count of the latest progress report, so it must be 1 after the first video.
  cell->onItemProgressionUpdate = [&](const ShopItemDataPtr&, int count) { progressed = count; };
  EXPECT_EQ(Label(cell), "0/3");
  Unlock(cell);
  EXPECT_EQ(Label(cell), "1/3");
  EXPECT_EQ(progressed, 1);
  EXPECT_TRUE(IconIs(cell, cell->spriteVideo));
  EXPECT_FALSE(ShopManager::IsItemUnlocked(*cat));
  Unlock(cell);
  // Read after the second video, so the difference below belongs to the third click alone.
  const int before = OneShots();
  Unlock(cell);
  EXPECT_TRUE(ShopManager::IsItemUnlocked(*cat));
  // The stored count ends equal to the price and is not cleared by the unlock.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ShopManager::ITEM_PROGRESSION + cat->id), 3);
  EXPECT_TRUE(Shown(cell->selectedUI));
  EXPECT_FALSE(Shown(cell->buttonUnlock));
  // The cat calls when it comes home.
  EXPECT_EQ(OneShots(), before + 1);
  EXPECT_TRUE(failed.empty());
}

// Runs one cell per unlock path and reads the button while the item is still locked.
TEST_F(ShopItemViewTest, TheUnlockButtonShowsThePathOfEachKind) {
  struct Case {
    const char* name;
    ShopItemDataPtr item;
    int count;
    std::string label;
    bool lockShown;
    bool enabled;
  };
  // An ads item of price 1 shows words instead of "0/1", and the words change once its video is
  // counted. A price of 3 with 2 watched gives "2/3", and a coin item shows its bare price.
  const Case cases[] = {
      {"ads cat of price 1", CatItem("a", ItemUnlockType::Ads, 1), 0, "button_unlock_general", true, true},
      {"ads cat of price 1 watched", CatItem("b", ItemUnlockType::Ads, 1), 1, "button_unlock", true, true},
      {"ads food of price 3", ItemOf<FoodItemData>("c", ItemUnlockType::Ads, 3), 2, "2/3", true, true},
      {"coin cat", CatItem("d", ItemUnlockType::Currency, 300), 0, "300", true, true},
      {"free decoration", ItemOf<DecorationData>("e", ItemUnlockType::Free, 0), 0, "free", false, true},
      {"filler", CatItem("f", ItemUnlockType::NotAvailable, 0), 0, "button_unlock_general", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored first, because the label is made from the count found when the cell is filled. A full
    // count alone does not make an item owned: the watched cat of price 1 stays locked.
    ShopManager::SetProgression(*c.item, c.count);
    ShopItemView* cell = Cell(c.item);
    EXPECT_FALSE(cell->isUnlocked);
    EXPECT_TRUE(Shown(cell->buttonUnlock));
    EXPECT_EQ(Label(cell), c.label);
    EXPECT_EQ(Shown(cell->iconLock), c.lockShown);
    // The filler is the case that parts showing from enabling: its button is visible but takes no
    // clicks.
    EXPECT_EQ(cell->buttonUnlock->isEnabled, c.enabled);
  }
}

// The price is the number of songs to finish. The picture fills by count over price, so 2 of 5
// gives 0.4.
TEST_F(ShopItemViewTest, AProgressionCatFillsWithItsSongsAndTakesOneVideoOnceComplete) {
  VideosSucceed(true);
  auto cat = CatItem("Progress_Cat", ItemUnlockType::Progression, 5);
  ShopManager::SetProgression(*cat, 2);
  // The cast relies on the row building a CharacterItemView for character data; the animation part
  // is reached through that type.
  auto* cell = static_cast<CharacterItemView*>(Cell(cat));
  EXPECT_FLOAT_EQ(cell->previewImage->fillAmount(), 0.4f);
  EXPECT_EQ(Label(cell), "2/5");
  EXPECT_TRUE(IconIs(cell, cell->spriteSong));
  EXPECT_TRUE(Shown(cell->previewImage));
  EXPECT_FALSE(Shown(cell->characterAnimation));
  // Videos would succeed here, yet the click only explains what is missing, because progress comes
  // before the video.
  Unlock(cell);
  EXPECT_EQ(PopupKeys(), "title_not_available_item_progress / progression_item_song_not_available");
  EXPECT_FALSE(ShopManager::IsItemUnlocked(*cat));

  ShopManager::SetProgression(*cat, 5);
  // The cell does not watch the stored count. Without this call it would still show the song icon
  // and the partly filled picture.
  cell->UpdateView();
  EXPECT_TRUE(IconIs(cell, cell->spriteVideo));
  EXPECT_TRUE(Shown(cell->characterAnimation));
  EXPECT_FALSE(Shown(cell->previewImage));
  Unlock(cell);
  EXPECT_TRUE(ShopManager::IsItemUnlocked(*cat));
}

// Count over price would divide by zero here. The expected answer is a full picture and an item
// that is available.
TEST_F(ShopItemViewTest, AProgressionPriceOfZeroShowsAFullPicture) {
  auto cat = CatItem("Zero_Cat", ItemUnlockType::Progression, 0);
  ShopItemView* cell = Cell(cat);
  EXPECT_FLOAT_EQ(cell->previewImage->fillAmount(), 1.0f);
  EXPECT_TRUE(cell->isAvailable);
}

// Buying with 500 coins at a price of 300 leaves 200, and ownership is stored at once. The sounds
// come apart: the jingle with the click, the cat's call after a delay.
TEST_F(ShopItemViewTest, CoinsBuyAnItemWithTheJingleAndTheCallAQuarterSecondLater) {
  auto cat = CatItem("Yellow_Cat", ItemUnlockType::Currency, 300);
  ShopItemView* cell = Cell(cat);
  CurrencyManager::AddCurrency(CurrencyType::Coin, 500, true, CurrencyEarnLocation::command);
  const int before = OneShots();
  // Called directly, since the frames run by Unlock would use up part of the quarter second
  // measured below.
  cell->OnUnlockClick();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ShopManager::ITEM_UNLOCK + cat->id), 1);
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 200);
  EXPECT_EQ(OneShots(), before + 1);
  host->StepSeconds(0.2);
  EXPECT_EQ(OneShots(), before + 1);
  // 0.2 seconds have passed without the call, and this step brings the total to 0.3, past the 0.25
  // at which it is due.
  host->StepSeconds(0.1);
  EXPECT_EQ(OneShots(), before + 2);
  EXPECT_TRUE(failed.empty());
}

// With 100 coins against a price of 300 the balance must stay whole: no part of the price is taken
// before the refusal.
TEST_F(ShopItemViewTest, TooFewCoinsSpendNothingAndReportTheFailure) {
  auto cat = CatItem("Yellow_Cat", ItemUnlockType::Currency, 300);
  ShopItemView* cell = Cell(cat);
  CurrencyManager::AddCurrency(CurrencyType::Coin, 100, true, CurrencyEarnLocation::command);
  const int before = OneShots();
  cell->OnUnlockClick();
  EXPECT_FALSE(ShopManager::IsItemUnlocked(*cat));
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 100);
  EXPECT_EQ(failed, std::vector<std::string>{"Yellow_Cat"});
  EXPECT_EQ(OneShots(), before + 1);  // the error sound
}

// Each case expects the popup's title and message keys, joined as PopupKeys returns them. The
// daily cat is set for day 7 and no claimed day is stored, so it is still out of reach.
TEST_F(ShopItemViewTest, APathThatCannotUnlockYetExplainsWhyAndChangesNothing) {
  VideosSucceed(true);
  struct Case {
    const char* name;
    ShopItemDataPtr item;
    std::string popup;
  };
  const Case cases[] = {
      {"room reward not yet won", ItemOf<ThemeItemData>("Winter", ItemUnlockType::RoomReward, 0),
       "title_sorry / building_reward_item_not_available"},
      {"daily reward", CatItem("Daily_Cat", ItemUnlockType::DailyReward, 7),
       "title_not_available_error_popup / daily_reward_item_not_available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopItemView* cell = Cell(c.item);
    Unlock(cell);
    EXPECT_EQ(PopupKeys(), c.popup);
    EXPECT_FALSE(ShopManager::IsItemUnlocked(*c.item));
    // The notice popup is shared by both cases. It is closed and given half a second, so the next
    // case reads keys of its own.
    PopupManager::instance->noticePopup->OnCancel();
    host->StepSeconds(0.5);
  }
  // Once the tower has given the theme, one video unlocks it.
  auto winter = ItemOf<ThemeItemData>("Winter", ItemUnlockType::RoomReward, 0);
  // Availability is kept by theme id, so a new item object with the same id as the refused one is
  // enough to see the change.
  ThemeManager::SetAvailableTheme(winter->id);
  Unlock(Cell(winter));
  EXPECT_TRUE(ShopManager::IsItemUnlocked(*winter));
}

// Only a finished video may count. The stored progress stays at 0 and the refusal is reported
// once.
TEST_F(ShopItemViewTest, AFailedVideoLeavesTheCountAndReportsTheFailure) {
  VideosSucceed(false);
  auto cat = CatItem("Cat_Bunny", ItemUnlockType::Ads, 3);
  ShopItemView* cell = Cell(cat);
  Unlock(cell);
  EXPECT_EQ(ShopManager::GetProgression(*cat), 0);
  EXPECT_EQ(failed, std::vector<std::string>{"Cat_Bunny"});
  EXPECT_FALSE(ShopManager::IsItemUnlocked(*cat));
}

// These kinds ignore the price of 3 when no event is running: a single video is enough for
// ownership.
TEST_F(ShopItemViewTest, WithoutAnEventOneVideoUnlocksAnEventAdsOrUnpricedKind) {
  VideosSucceed(true);
  for (ItemUnlockType kind : {ItemUnlockType::EventAds, ItemUnlockType::None, ItemUnlockType::EventReward}) {
    SCOPED_TRACE(ToText(kind));
    // The kind is part of the id because ownership is stored by id. With one shared id the second
    // and third rounds would start already unlocked.
    auto food = ItemOf<FoodItemData>("Food_" + ToText(kind), kind, 3);
    Unlock(Cell(food));
    EXPECT_TRUE(ShopManager::IsItemUnlocked(*food));
  }
}

// A filler still clicks, but the selection callback must stay silent so that the screen never
// takes it as a choice.
TEST_F(ShopItemViewTest, AFillerOnlyClicksAndAFreeDecorationUnlocksWithoutCoins) {
  auto filler = CatItem("Coming_Soon", ItemUnlockType::NotAvailable, 0);
  auto* fillerCell = static_cast<CharacterItemView*>(Cell(filler));
  EXPECT_FALSE(fillerCell->showAnimationPreview);
  int selected = 0;
  fillerCell->onSelectItem = [&](ShopItemView*) { ++selected; };
  const int before = OneShots();
  fillerCell->OnSelectClick();
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(OneShots(), before + 1);

  // No coins are added in this test, so the free unlock has to work from a balance of 0 and leave
  // it there.
  auto decoration = ItemOf<DecorationData>("Lamp", ItemUnlockType::Free, 0);
  ShopItemView* lamp = Cell(decoration);
  EXPECT_FALSE(lamp->isUnlocked);
  Unlock(lamp);
  EXPECT_TRUE(ShopManager::IsItemUnlocked(*decoration, true));
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 0);
}

// For a daily reward the price is the day it belongs to. Day 4 is stored and the item's day is 3,
// so filling the cell sets the price on the shared item itself to 0.
TEST_F(ShopItemViewTest, ADailyRewardItemPastItsDayIsFreeToTake) {
  auto cat = CatItem("Daily_Cat", ItemUnlockType::DailyReward, 3);
  engine::PlayerPrefs::SetInt("dailyReward.ClaiedDay", 4);
  ShopItemView* cell = Cell(cat);
  EXPECT_EQ(cat->price, 0);
  EXPECT_TRUE(cell->isAvailable);
  EXPECT_TRUE(IconIs(cell, cell->spriteCalendar));
}

TEST_F(ShopItemViewTest, ALockedEventItemOnAnEventShelfShowsNoButtons) {
  auto cat = CatItem("Event_Cat", ItemUnlockType::EventReward, 0);
  // The empty shelf only lends its holder as a parent; the cell is built by hand so that the event
  // flag can be set before its data.
  ShopItemShelfView* shelf = Shelf({});
  ShopItemView* cell = shopcells::BuildCharacterItemCell(shelf->itemHolder->gameObject());
  cell->SetEventItemOnEventShelf(true);
  std::vector<bool> raised;
  // OnUpdateCharacterState is static and this handler captures a local vector, so it is registered
  // under the fixture and removed before the test ends.
  ShopItemView::OnUpdateCharacterState.Add([&](bool owned) { raised.push_back(owned); }, this);
  cell->SetData(cat);
  cell->UpdateSelected(nullptr, false);
  EXPECT_FALSE(Shown(cell->buttonUnlock));
  EXPECT_FALSE(Shown(cell->_buttonSelect));
  EXPECT_FALSE(Shown(cell->iconLock));
  EXPECT_FALSE(Shown(cell->selectedUI));
  EXPECT_FALSE(raised.empty());
  // Filling and selecting may each raise the event, so only the last value is fixed: the cat is
  // not owned.
  EXPECT_FALSE(raised.back());
  ShopItemView::OnUpdateCharacterState.RemoveOwner(this);
}

// An owned cell shows either the mark or the select button, depending on whether its item is the
// selected one.
TEST_F(ShopItemViewTest, TheSelectionMarkFollowsTheSelectedOwnedItem) {
  auto owned = CatItem("Brown_Cat", ItemUnlockType::Free, 0);
  auto other = CatItem("White_Cat", ItemUnlockType::Free, 0);
  auto locked = CatItem("Yellow_Cat", ItemUnlockType::Currency, 300);
  ShopItemShelfView* shelf = Shelf({owned, other, locked}, owned);
  auto& cells = shelf->listItems;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_TRUE(Shown(cells[0]->selectedUI));
  EXPECT_FALSE(Shown(cells[0]->_buttonSelect));
  EXPECT_FALSE(Shown(cells[1]->selectedUI));
  EXPECT_TRUE(Shown(cells[1]->_buttonSelect));
  // Checking ownership leaves a locked cell's state alone.
  cells[2]->isSelected = true;
  // The locked cell is marked by hand and then told that a different item is selected. The mark
  // surviving proves that the call left the locked cell untouched.
  cells[2]->UpdateSelected(other, true);
  EXPECT_TRUE(cells[2]->isSelected);
  cells[1]->UpdateSelected(other, true);
  EXPECT_TRUE(Shown(cells[1]->selectedUI));
}

// A row keeps its cells when it gets fewer items and hides the spare ones. Going from two items to
// one and back must reuse the second cell, not add a third.
TEST_F(ShopItemViewTest, AReusedRowShowsItsHiddenCellsAgainAndSkipsKindsItCannotShow) {
  auto a = CatItem("Brown_Cat", ItemUnlockType::Free, 0);
  auto b = CatItem("White_Cat", ItemUnlockType::Free, 0);
  ShopItemShelfView* shelf = Shelf({a, b});
  shelf->UpdateItems({a}, nullptr);
  EXPECT_FALSE(Shown(shelf->listItems[1]->gameObject()));
  shelf->UpdateItems({a, b}, nullptr);
  ASSERT_EQ(shelf->listItems.size(), 2u);
  EXPECT_TRUE(Shown(shelf->listItems[1]->gameObject()));
  EXPECT_EQ(shelf->listItems[1]->GetData(), b);

  auto slot = ItemOf<CharacterSlotData>("Slot", ItemUnlockType::Currency, 10);
  // Two items go in and one cell comes out. The skipped slot leaves no gap, so the cat takes index
  // 0.
  ShopItemShelfView* other = Shelf({slot, a});
  ASSERT_EQ(other->listItems.size(), 1u);
  EXPECT_EQ(other->listItems[0]->GetData(), a);
}

// As the player sees a shelf: an owned cat in use, a coin cat, a cat half-way through its
// videos, a cat filling up with songs, then foods and a filler.
TEST_F(ShopItemViewTest, AShelfDrawsEveryLockStateReadably) {
  // The picture should show real words, so the texts are loaded here; the other tests compare
  // keys.
  LocalizationManager::Create();
  host->AttachRenderer();
  popupkit::Picture("Room", canvas, "Themes/Default/Background", {0, 0}, {1080, 1920});
  auto brown = CatItem("Brown_Cat", ItemUnlockType::Free, 0);
  brown->localizedKey = "cat_name_Brown_Cat";
  auto yellow = CatItem("Yellow_Cat", ItemUnlockType::Currency, 300);
  yellow->title = "Yellow Cat";
  yellow->previewImage = "Sprites/Cats/Previews/Yellow_Cat";
  yellow->previewLocked = "Sprites/Cats/Previews/Yellow_Cat_Locked";
  auto bunny = CatItem("Cat_Bunny", ItemUnlockType::Ads, 3);
  bunny->title = "Cat Bunny";
  bunny->previewImage = "Sprites/Cats/Previews/Cat_Bunny";
  bunny->previewLocked = "Sprites/Cats/Previews/Cat_Bunny_Locked";
  ShopManager::SetProgression(*bunny, 1);
  auto progress = CatItem("Black_Cat", ItemUnlockType::Progression, 5);
  progress->title = "Black Cat";
  progress->previewImage = "Sprites/Cats/Previews/Black_Cat";
  progress->previewLocked = "Sprites/Cats/Previews/Black_Cat_Locked";
  ShopManager::SetProgression(*progress, 2);
  auto candy = ItemOf<FoodItemData>("Candy", ItemUnlockType::Currency, 400);
  candy->title = "Sour Candy";
  candy->previewImage = "Sprites/Food/Candy/Dish";
  auto cookie = ItemOf<FoodItemData>("Cookie", ItemUnlockType::Ads, 4);
  cookie->title = "Cookies";
  cookie->previewImage = "Sprites/Food/Cookie/Dish";
  auto soon = CatItem("Coming_Soon", ItemUnlockType::NotAvailable, 0);
  soon->title = "Coming soon";
  // The filler has no picture of its own and borrows the brown cat's locked one.
  soon->previewImage = "Sprites/Cats/Previews/Brown_Cat_Locked";

  // The same selected cat is passed to all three rows, though only this one holds it. Rows lie 500
  // units apart, at 520, 20 and -480.
  ShopItemShelfView* top = Shelf({brown, yellow, bunny}, brown);
  Place(top, 520);
  ShopItemShelfView* middle = Shelf({progress, candy, cookie}, brown);
  Place(middle, 20);
  ShopItemShelfView* bottom = Shelf({soon}, brown);
  Place(bottom, -480);
  host->StepSeconds(1.0);
  // The owned and the video cats stand animated.
  for (int i : {0, 2}) {
    // Index 1, the coin cat, is left out because it is still locked behind its price.
    auto* cat = static_cast<CharacterItemView*>(top->listItems[i].Get());
    ASSERT_TRUE(cat->showAnimationPreview);
    EXPECT_TRUE(cat->characterAnimation->isLoaded);
    EXPECT_NE(cat->characterAnimation->ActiveCharacter(), nullptr);
    // A canvas cat, fitted to its frame by the whole figure it wears.
    SpineComponent* spine = cat->characterAnimation->ActiveCharacter();
    engine::SkeletonGraphic* figure = spine ? spine->skeletonGraphic.Get() : nullptr;
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->LocalQuads().empty());
    auto* frame = figure->gameObject()->GetTransform<engine::RectTransform>();
    // The figure may overshoot its frame by half a unit of rounding but must fill at least 60
    // percent of it. In a frame 300 high that allows 180 to 300.5.
    EXPECT_LE(figure->skeletonBounds().height * figure->effectiveScale(), frame->rect().height + 0.5f);
    EXPECT_GE(figure->skeletonBounds().height * figure->effectiveScale(), frame->rect().height * 0.6f);
  }

  TempFolder dir;
  const std::string shot = dir / "shop-cells.png";
  ASSERT_TRUE(host->Screenshot(shot));
  KeepScreenshot("shop-cells.png");
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  // The cream cards stand out of the room.
  EXPECT_GT(picture.Count(40, 300, 1000, 400, {0xFF, 0xF6, 0xE6}, 24, 4), 800);
}

}  // namespace
