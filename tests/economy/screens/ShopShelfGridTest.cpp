/*
 * Runs the shop screen over a generated catalogue and checks which rows its two pages show:
 * padding, event rows, registered positions, side insets, cats per row, scrolling and selection.
 * The fixture loads the catalogue, then builds the screen and steps the host. A test changes the
 * catalogue or the static settings of ShopScreen and then has the rows worked out again. It does
 * so either by calling a CountingShelfToShow method and reading the screen's lists, or through
 * Open, which lays out a page whose cells RowItems reads. The change has to come before the call
 * that is to pick it up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopScreen.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

namespace {

// The shop screen as the game builds it, over a small catalogue of numbered cats and foods.
class ShopShelfGridTest : public testsupport::GameTest {
 protected:
  // The assets path is set before the base SetUp and cleared after the base TearDown, so it holds
  // throughout both. Nine cats fill three rows of three, and seven foods plus the coming-soon one
  // fill four rows of two, so the default catalogue needs no padding.
  void SetUp() override {
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    engine::GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    // Not a first visit: no automatic slide to the right cat.
    engine::PlayerPrefs::SetInt(ShopScreen::SHOP_AUTO_SWITCH, 1);
    Catalogue(9, 7);
    screen = ShopScreen::Build(nullptr);
    host->Step();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  static std::string CatId(int i) { return "Cat" + std::to_string(i); }
  static std::string FoodId(int i) { return "Food" + std::to_string(i); }
  // Numbered cats and foods; each kind ends with its coming-soon record unless told not to.
  static void Catalogue(int cats, int foods, bool comingSoon = true) {
    // Loading merges into what the shop holds: start from an empty catalogue.
    ShopManager::CharacterData = std::vector<CharacterDataPtr>{};
    ShopManager::ListFoodData = std::vector<FoodItemDataPtr>{};
    std::vector<CharacterData> catList;
    for (int i = 0; i < cats; ++i) catList.push_back(shoptest::Cat(CatId(i)));
    // The coming-soon record goes in last, so the numbered items start at index 0 and an item's
    // number is also its place in the catalogue.
    if (comingSoon) catList.push_back(shoptest::Cat("ComingSoon_Cat", ItemUnlockType::NotAvailable));
    std::vector<FoodItemData> foodList;
    for (int i = 0; i < foods; ++i) foodList.push_back(shoptest::Food(FoodId(i)));
    if (comingSoon) foodList.push_back(shoptest::Food("ComingSoon_Food", ItemUnlockType::NotAvailable));
    shoptest::LoadCatalogue(std::move(catList), std::move(foodList));
  }
  template <class T>
  static std::vector<std::string> Ids(const std::vector<std::shared_ptr<T>>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item ? item->id : "<none>");
    return ids;
  }
  // The shop open on a page, its list laid out.
  void Open(int page) {
    // The screen is shown on the first call only; a loop may call Open again and goes straight to
    // the page change. The two steps after that change let the list create the cells that RowAt
    // looks for.
    if (!screen->IsOpen()) {
      screen->Show();
      host->StepSeconds(0.3);
    }
    screen->OnPageChanged(page, false);
    host->Step(2);
  }
  engine::RecyclingListView& List(int page) {
    return *(page == 0 ? screen->listShelfItemShopContainCharacter : screen->listShelfItemShopContainFood).Get();
  }
  // Null means that no cell currently stands for this index, as for a row scrolled out of view, or
  // that the cell is of another type. Callers check for null before they use the row.
  ShopItemShelfView* RowAt(int page, int dataIndex) {
    return dynamic_cast<ShopItemShelfView*>(List(page).GetCellViewAtDataIndex(dataIndex));
  }
  // The items a shown row holds, in order.
  std::vector<std::string> RowItems(int page, int dataIndex) {
    std::vector<std::string> ids;
    ShopItemShelfView* row = RowAt(page, dataIndex);
    // A missing row gives a marker instead of an empty list, so it can't be mistaken for a row
    // that is shown but holds no items.
    if (!row) return {"<no row>"};
    for (const auto& cell : row->GetListItemOnShelf()) {
      // Inactive cells and cells without data are skipped, so a short last row yields just the
      // items it really shows.
      if (cell && cell->gameObject()->activeSelf() && cell->GetData()) ids.push_back(cell->GetData()->id);
    }
    return ids;
  }
  // A plain row for an event shelf, as event code would register.
  static ShopItemShelfView* EventRow(engine::GameObject* parent) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("EventRow", parent);
    go->GetTransform<engine::RectTransform>()->SetPivot({0.5f, 1});
    return go->AddComponent<ShopItemShelfView>();
  }
  // Templates and sizes are set for both shelves whatever the flags say; the flags alone decide
  // which shelf appears. The two heights differ, 300 against 260, so a size check also tells which
  // shelf supplied it.
  void EventShelvesOn(bool characters, bool foods) {
    ShopScreen::SetSpecialShelf(ShelfType::EventShelfCharacter, characters);
    ShopScreen::SetSpecialShelf(ShelfType::EventShelfFood, foods);
    ShopScreen::eventShelfCharacterTemplate = EventRow;
    ShopScreen::eventShelfFoodTemplate = EventRow;
    ShopScreen::SetItemSizeEventShelfCharacter(300);
    ShopScreen::SetItemSizeEventShelfFood(260);
  }

  // Null until SetUp has built the screen; a plain pointer that the fixture never deletes.
  ShopScreen* screen = nullptr;
};

// The coming-soon food is a visible food; the coming-soon cat is not.
TEST_F(ShopShelfGridTest, RowsAreFullAndTheLastIsPaddedWithComingSoon) {
  struct Case {
    int cats, foods;
    size_t catRows, foodRows;
    int catFillers, foodFillers;
  };
  // Cats stand three to a row: 45 fill 15 rows, 44 need one filler and 43 need two. Foods stand
  // two to a row and the coming-soon one takes a place: 6 + 1 = 7 needs a filler to fill 4 rows, 7
  // + 1 = 8 needs none, and 0 + 1 still makes one row with one filler.
  const Case cases[] = {{45, 6, 15, 4, 0, 1}, {44, 7, 15, 4, 1, 0}, {43, 0, 15, 1, 2, 1}};
  const auto count = [](const auto& items, const std::string& id) {
    return std::count_if(items.begin(), items.end(), [&id](const auto& item) { return item->id == id; });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cats) + " cats, " + std::to_string(c.foods + 1) + " visible foods");
    Catalogue(c.cats, c.foods);
    const std::vector<ShelfType> catRows = screen->CountingShelfToShowCharacter();
    EXPECT_EQ(catRows, std::vector<ShelfType>(c.catRows, ShelfType::Default));
    // Fatal, because a wrong length would make the filler counts below meaningless.
    ASSERT_EQ(screen->listCharacterData.size(), c.catRows * 3);
    EXPECT_EQ(count(screen->listCharacterData, "ComingSoon_Cat"), c.catFillers);
    const std::vector<ShelfType> foodRows = screen->CountingShelfToShowFood();
    EXPECT_EQ(foodRows, std::vector<ShelfType>(c.foodRows, ShelfType::Default));
    ASSERT_EQ(screen->listFoodData.size(), c.foodRows * 2);
    // The added 1 is the record's own place as a visible food; the fillers are further entries
    // with the same id.
    EXPECT_EQ(count(screen->listFoodData, "ComingSoon_Food"), 1 + c.foodFillers);
    EXPECT_EQ(screen->listFoodData.back()->id, "ComingSoon_Food");
  }
}

// A catalogue without coming-soon records: the last row stays short instead of holding nothing.
TEST_F(ShopShelfGridTest, WithoutAComingSoonRecordTheLastRowIsShort) {
  Catalogue(4, 3, false);
  engine::Log::Capture log;
  // Four cats make one full row and a second one holding Cat3 alone. The list keeps its four
  // entries and isn't padded to six, and the log tells that no record was there to pad with.
  EXPECT_EQ(screen->CountingShelfToShowCharacter().size(), 2u);
  EXPECT_EQ(Ids(screen->listCharacterData), (std::vector<std::string>{"Cat0", "Cat1", "Cat2", "Cat3"}));
  EXPECT_TRUE(log.Contains("no coming-soon cat"));
  Open(0);
  EXPECT_EQ(RowItems(0, 1), (std::vector<std::string>{"Cat3"}));
  Open(1);
  EXPECT_EQ(RowItems(1, 1), (std::vector<std::string>{"Food2"}));
}

TEST_F(ShopShelfGridTest, RegisteredPositionsMoveItemsWithoutShowingThemTwice) {
  // Two ways of registering a cat are mixed here. Cat7 leaves index 7 for index 3, which pushes
  // Cat3 to Cat6 one place back, while Cat8 with -1 keeps its catalogue place.
  ShopScreen::SetShowCharacterDataEventUnlockByAds("Cat7", 3);
  ShopScreen::ChangeNormalCharacterShowIndexOnEvent("Cat8", -1);
  ShopScreen::SetShowFoodDataEvent("Food5", 0);
  screen->CountingShelfToShowCharacter();
  EXPECT_EQ(Ids(screen->listCharacterData),
            (std::vector<std::string>{"Cat0", "Cat1", "Cat2", "Cat7", "Cat3", "Cat4", "Cat5", "Cat6", "Cat8"}));
  screen->CountingShelfToShowFood();
  EXPECT_EQ(screen->listFoodData.front()->id, "Food5");
  EXPECT_EQ(std::count_if(screen->listFoodData.begin(), screen->listFoodData.end(),
                          [](const FoodItemDataPtr& f) { return f->id == "Food5"; }),
            1);
  // A position replaced later wins; -1 puts the item back in catalogue order.
  ShopScreen::SetShowCharacterDataEventUnlockByAds("Cat7", -1);
  screen->CountingShelfToShowCharacter();
  EXPECT_EQ(screen->listCharacterData[3]->id, "Cat3");
  // Registering Cat7 a second time replaced its entry. The entry remains with -1 as its position,
  // so the size is 1, not 2 or 0.
  EXPECT_EQ(ShopScreen::listCharacterDataIDsEventUnlockByAds->size(), 1u);
}

TEST_F(ShopShelfGridTest, PositionsOutsideTheListAndUnknownIdsAreSkippedAndLogged) {
  struct Case {
    const char* id;
    int position;
    const char* logged;
  };
  // Positions apply before the coming-soon cat leaves the list: it counts.
  const Case cases[] = {{"Cat2", 10, "position 10 of cat Cat2 is outside the list of 9"},
                        {"Cat2", -5, "position -5"},
                        {"NoSuchCat", 1, "NoSuchCat is not in the catalogue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.position));
    // Cleared for each case, so an entry registered by the case before can't add its own move or
    // log line.
    ShopScreen::listCharacterDataIDsChangePriority = std::vector<std::pair<std::string, int>>{};
    ShopScreen::ChangeNormalCharacterShowIndexOnEvent(c.id, c.position);
    engine::Log::Capture log;
    screen->CountingShelfToShowCharacter();
    // A rejected entry leaves the whole order untouched. Nine cats and the coming-soon one make
    // ten; with the moved cat taken out nine remain, so 0 to 9 are valid and 10 is not. Of the
    // negative positions, -1 means no position, while -5 is an error.
    EXPECT_EQ(Ids(screen->listCharacterData),
              (std::vector<std::string>{"Cat0", "Cat1", "Cat2", "Cat3", "Cat4", "Cat5", "Cat6", "Cat7", "Cat8"}));
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.logged));
  }
  // The end of the list is a valid place.
  ShopScreen::listCharacterDataIDsChangePriority = std::vector<std::pair<std::string, int>>{};
  ShopScreen::ChangeNormalCharacterShowIndexOnEvent("Cat0", 9);
  screen->CountingShelfToShowCharacter();
  // Position 9 puts Cat0 behind the coming-soon cat, and once that one leaves the list Cat0 is the
  // last of the nine.
  EXPECT_EQ(screen->listCharacterData.back()->id, "Cat0");
}

TEST_F(ShopShelfGridTest, EventShelvesHeadTheirPagesAndOffsetTheOrdinaryRows) {
  // With a head row at data index 0, ordinary row r holds the cats from (r - 1) * 3 on: row 1
  // starts at Cat0 and row 2 at Cat3.
  EventShelvesOn(true, true);
  Open(0);
  ASSERT_FALSE(screen->listItemShelfData.empty());
  EXPECT_EQ(screen->listItemShelfData.front()->itemType, ListItemType::ShelfEventCharacter);
  EXPECT_EQ(screen->listItemShelfData.front()->id, "Shelf_" + ToText(ShelfType::EventShelfCharacter));
  EXPECT_TRUE(screen->isSpecialShelf);
  EXPECT_FLOAT_EQ(screen->GetCellViewSize(List(0), 0), 300.0f);
  EXPECT_FLOAT_EQ(screen->GetCellViewSize(List(0), 1), static_cast<float>(screen->itemSizeCharacter));
  EXPECT_EQ(RowItems(0, 1), (std::vector<std::string>{"Cat0", "Cat1", "Cat2"}));
  EXPECT_EQ(RowItems(0, 2), (std::vector<std::string>{"Cat3", "Cat4", "Cat5"}));

  Open(1);
  EXPECT_EQ(screen->listItemShelfData.front()->itemType, ListItemType::ShelfEventFood);
  EXPECT_FLOAT_EQ(screen->GetCellViewSize(List(1), 0), 260.0f);
  EXPECT_EQ(RowItems(1, 1), (std::vector<std::string>{"Food0", "Food1"}));
  // Event rows get the screen's callbacks like every other row.
  ShopItemShelfView* head = RowAt(1, 0);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(static_cast<bool>(head->OnItemSelect));
}

// The foods page has no head row when only the characters' event shelf is on: its rows start at
// the first food and the last foods still show.
TEST_F(ShopShelfGridTest, TheFoodsPageIsOffsetOnlyByItsOwnEventRow) {
  EventShelvesOn(true, false);
  Open(1);
  // Seven foods and the coming-soon one make four rows of two. A fifth row would mean that the
  // characters' event shelf had been counted on this page as well.
  ASSERT_EQ(screen->listItemShelfData.size(), 4u);
  EXPECT_EQ(screen->listItemShelfData.front()->itemType, ListItemType::ShelfItemShopFood);
  EXPECT_EQ(RowItems(1, 0), (std::vector<std::string>{"Food0", "Food1"}));
  // The last row may lie outside the view and then has no cell, so the list jumps there and is
  // stepped before the row is read. A wrong offset would show here as missing or shifted foods.
  List(1).JumpToDataIndex(3);
  host->Step(2);
  EXPECT_EQ(RowItems(1, 3), (std::vector<std::string>{"Food6", "ComingSoon_Food"}));
  EXPECT_EQ(screen->listFoodData.size(), 8u);
}

// Both pages come to two rows, so the row count alone can't tell that the page changed. The item
// type, the row height and the ids show that the rows were built anew.
TEST_F(ShopShelfGridTest, SwitchingPagesRebuildsRowsOfTheSameCount) {
  // Six cats in two rows of three, four foods (the last one coming soon) in two rows of two.
  Catalogue(6, 3);
  Open(0);
  ASSERT_EQ(screen->listItemShelfData.size(), 2u);
  EXPECT_EQ(screen->listItemShelfData[0]->itemType, ListItemType::ShelfItemShopCharacter);
  Open(1);
  ASSERT_EQ(screen->listItemShelfData.size(), 2u);
  EXPECT_EQ(screen->listItemShelfData[0]->itemType, ListItemType::ShelfItemShopFood);
  EXPECT_FLOAT_EQ(screen->GetCellViewSize(List(1), 0), static_cast<float>(screen->itemSizeFood));
  EXPECT_EQ(RowItems(1, 0), (std::vector<std::string>{"Food0", "Food1"}));
}

TEST_F(ShopShelfGridTest, WideScreensGetSideInsets) {
  struct Case {
    float width, inset;
  };
  // The inset is half of the width beyond 1080, rounded down: (1280 - 1080) / 2 = 100, (1375 -
  // 1080) / 2 = 147.5 becomes 147, and 1081 gives 0.5, which becomes 0.
  for (const Case c : {Case{1280, 100}, Case{1081, 0}, Case{1080, 0}, Case{1375, 147}}) {
    SCOPED_TRACE(c.width);
    auto* rect = engine::GameObject::CreateWith<engine::RectTransform>("Screen")->GetTransform<engine::RectTransform>();
    rect->SetSizeDelta({c.width, 1920});
    screen->shopScreenRectTransform = engine::Ref<engine::RectTransform>(rect);
    // Reset for each case, so an inset left by the previous width can't pass for a new result.
    for (int page : {0, 1}) List(page).padding.left = List(page).padding.right = 0;
    screen->UpdateListShelfItemSize();
    for (int page : {0, 1}) {
      EXPECT_FLOAT_EQ(List(page).padding.left, c.inset);
      EXPECT_FLOAT_EQ(List(page).padding.right, c.inset);
    }
  }
}

TEST_F(ShopShelfGridTest, CharactersPerRowComesFromRemoteConfiguration) {
  testsupport::FakeRemoteConfig remote;
  struct Case {
    const char* value;
    int perRow;
    bool compact, logged;
  };
  // Zero and negative values are refused with an error in the log and the row stays at three cats.
  // Compact mode goes with four to a row, not with three.
  const Case cases[] = {{"4", 4, true, false}, {"3", 3, false, false}, {"0", 3, false, true}, {"-2", 3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{RemoteConfig::CHARACTER_PER_ROW, c.value}}));
    // Back to 3 before each read, so the 4 accepted by the first case can't carry over into the
    // refused ones.
    screen->numberCharactersPerRow = 3;
    engine::Log::Capture log;
    screen->ReadCharactersPerRow();
    EXPECT_EQ(screen->numberCharactersPerRow, c.perRow);
    EXPECT_EQ(log.Contains(engine::Log::Level::Error, "character_per_row"), c.logged);
    // The page is opened after the value is read because the rows are laid out with the count in
    // force at that moment. Nine cats are enough to fill the first row at three or at four.
    Open(0);
    ShopItemShelfView* row = RowAt(0, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->isCompactMode, c.compact);
    EXPECT_EQ(RowItems(0, 0).size(), static_cast<size_t>(c.perRow));
  }
}

TEST_F(ShopShelfGridTest, OpeningScrollsToTheChosenCatAndTheCurrentFood) {
  Catalogue(45, 13);
  // Cat 31 stands on row 31 / 3 = 10 and food 11 on row 11 / 2 = 5, both far enough down that the
  // page has to scroll to show them.
  ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData(CatId(31)), true);
  ShopManager::SetCurrentFood(ShopManager::GetFoodItemById(FoodId(11)));
  Open(0);
  host->StepSeconds(0.5);
  // Cat 31 is on row 10, a quarter of the view below the top.
  ASSERT_NE(RowAt(0, 10), nullptr);
  EXPECT_EQ(RowItems(0, 10), (std::vector<std::string>{CatId(30), CatId(31), CatId(32)}));
  // Row 0 has lost its cell, which proves that the list really moved and didn't just have room for
  // both rows.
  EXPECT_EQ(RowAt(0, 0), nullptr);
  EXPECT_EQ(List(0).scrollRect()->movementType, engine::ScrollRect::MovementType::Elastic);
  Open(1);
  host->StepSeconds(0.5);
  ASSERT_NE(RowAt(1, 5), nullptr);
  EXPECT_EQ(RowItems(1, 5), (std::vector<std::string>{FoodId(10), FoodId(11)}));
  EXPECT_EQ(List(1).scrollRect()->movementType, engine::ScrollRect::MovementType::Elastic);
}

TEST_F(ShopShelfGridTest, TheSelectedItemFollowsTheChosenCatAndTheTappedFood) {
  Open(0);
  ShopScreen::currentCharacterLeft = ShopManager::GetCharacterData("Cat1");
  ShopScreen::currentCharacterRight = ShopManager::GetCharacterData("Cat2");
  ShopScreen::currentFoodId = std::string("Food3");
  // Open(0) went to the cats page, so the food list is worked out here before Food3 is looked up
  // in it.
  screen->CountingShelfToShowFood();
  struct Case {
    ShopScreen::CatIndex side;
    ListItemType rows;
    const char* id;
  };
  // With no side chosen the left cat counts as selected. On food rows the side plays no part and
  // the current food id decides, while the food event row has no selected item at all.
  const Case cases[] = {{ShopScreen::CatIndex::Left, ListItemType::ShelfItemShopCharacter, "Cat1"},
                        {ShopScreen::CatIndex::None, ListItemType::ShelfItemShopCharacter, "Cat1"},
                        {ShopScreen::CatIndex::Right, ListItemType::ShelfItemShopCharacter, "Cat2"},
                        {ShopScreen::CatIndex::Right, ListItemType::ShelfItemShopFood, "Food3"},
                        {ShopScreen::CatIndex::Right, ListItemType::ShelfEventFood, nullptr}};
  for (const Case& c : cases) {
    screen->_selectedCat = c.side;
    ShopItemDataPtr selected = screen->GetSelectedItemData(c.rows);
    EXPECT_EQ(selected ? selected->id : std::string("<none>"), c.id ? c.id : "<none>");
  }
  FoodItemDataPtr found;
  // An unknown id gives -1 and leaves the output pointer null, and a null cat gives -1 too.
  EXPECT_EQ(screen->GetFoodItemIndex("Nope", found), -1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(screen->GetCharacterIndex(nullptr), -1);
}

}  // namespace
