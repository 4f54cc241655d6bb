/*
 * Tests the shop from loading its catalogue to choosing, unlocking and listing cats and food. Most
 * tests fill it through LoadCatalogue with a few made-up items, while two run ShopManager::Create
 * and wait for the loading to end. Chosen items, ownership and progress are kept outside the
 * catalogue in settings and preferences, so they can outlast a relaunch or a failed load. The
 * lists, badges and random picks are then derived from the catalogue together with that saved
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "engine/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "support/TempFolder.h"

namespace {

using shoptest::Cat;
using shoptest::Food;
using shoptest::LoadCatalogue;
using Kind = ItemUnlockType;
using Side = ShopManager::CatIndex;
using ShopManagerTest = testsupport::GameTest;

// Returns the ids in catalogue order, so comparisons with it check the ordering as well as the
// content.
std::vector<std::string> CatIds() {
  std::vector<std::string> ids;
  for (const auto& cat : ShopManager::CharacterData.value()) ids.push_back(cat->id);
  return ids;
}

// The cats are handed over out of order on purpose. The known ids come out in the order of
// characterOrdering, and a cat that is not in that list goes behind them.
TEST_F(ShopManagerTest, PutsCatsInTheFixedOrderAndLogsEachMissingIdOnce) {
  engine::Log::Capture log;
  LoadCatalogue({Cat("Stranger_Cat"), Cat("Cat1_Grey"), Cat("Brown_Cat")});

  EXPECT_EQ(CatIds(), (std::vector<std::string>{"Brown_Cat", "Cat1_Grey", "Stranger_Cat"}));
  EXPECT_EQ(log.Count("not found:"), static_cast<int>(ShopManager::characterOrdering.size()) - 2);
  for (const std::string& id : ShopManager::characterOrdering) {
    const bool listed = id == "Brown_Cat" || id == "Cat1_Grey";
    // The total above could still be right if one id were logged twice and another not at all, so
    // each id's exact error line is counted too.
    const auto lines = std::count_if(log.lines().begin(), log.lines().end(), [&id](const engine::Log::Line& line) {
      return line.level == engine::Log::Level::Error && line.text == "not found:" + id;
    });
    EXPECT_EQ(lines, listed ? 0 : 1) << id;
  }
}

TEST_F(ShopManagerTest, FreshInstallPlaysTheFirstTwoFreeCatsAndTheDefaultFood) {
  ShopManager::Create();
  // Loading is spread over frames, so the test steps until the shop reports ready and gives up at
  // the limit.
  ASSERT_TRUE(host->StepUntil([] { return ShopManager::IsInitialized(); }, 10));

  ASSERT_NE(ShopManager::GetCurrentCharacter(true), nullptr);
  ASSERT_NE(ShopManager::GetCurrentCharacter(false), nullptr);
  EXPECT_EQ(ShopManager::GetCurrentCharacter(true)->id, "Brown_Cat");
  EXPECT_EQ(ShopManager::GetCurrentCharacter(false)->id, "White_Cat");
  EXPECT_EQ(ShopManager::leftCharacter->unlockType, Kind::Free);
  EXPECT_EQ(ShopManager::rightCharacter->unlockType, Kind::Free);
  ASSERT_NE(ShopManager::CurrentFood(), nullptr);
  EXPECT_EQ(ShopManager::CurrentFood()->id, "Default");
  EXPECT_EQ(ShopManager::GetCurrentFoodId(), "Default");
  // This is the size of the catalogue that Create loads, so adding a cat to that data means
  // changing the number here.
  EXPECT_EQ(CatIds().size(), 18u);
  EXPECT_FALSE(ShopManager::ListFoodData->empty());
}

TEST_F(ShopManagerTest, StoredCatsAndFoodSurviveARelaunchAndUnknownIdsFallBack) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat")}, {Food("Default"), Food("Candy")});
  ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData("Black_Cat"), true);
  // Writes the setting directly, because SetCurrentCharacter takes a cat from the catalogue and
  // this id has none.
  SettingManager::SetString(SettingManager::SettingName::RightCharacter, "Gone_Cat");
  // The settings have to be written out before Relaunch, or the two chosen sides would not be
  // there to read back.
  SettingManager::SaveAll();
  ShopManager::SetCurrentFood(ShopManager::GetFoodItemById("Candy"));
  Relaunch();

  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat")}, {Food("Default"), Food("Candy")});
  EXPECT_EQ(ShopManager::leftCharacter->id, "Black_Cat");
  // The unknown "Gone_Cat" falls back to the second free cat, the same choice a fresh install
  // makes for the right side, while the left keeps its stored cat.
  EXPECT_EQ(ShopManager::rightCharacter->id, "White_Cat");
  EXPECT_EQ(ShopManager::CurrentFood()->id, "Candy");
}

// With no cats both sides stay null, and with one cat it plays left and right. Either way the
// shortage is logged as an error and the food still loads.
TEST_F(ShopManagerTest, AShortCatalogueStillLoadsAndItsCatsPlayBothSides) {
  struct Case {
    std::vector<CharacterData> cats;
    std::string left, right;
  };
  const std::vector<Case> cases = {{{}, "", ""}, {{Cat("Brown_Cat")}, "Brown_Cat", "Brown_Cat"}};
  for (const Case& c : cases) {
    // Begins each case from a fresh launch, so the sides chosen in the previous case cannot carry
    // over.
    Relaunch();
    engine::Log::Capture log;
    LoadCatalogue(c.cats, {Food("Default")});
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "cats in play")) << c.cats.size();
    // The side can hold null here, so its value is tested before the id is read.
    EXPECT_EQ(ShopManager::leftCharacter.value() ? ShopManager::leftCharacter->id : "", c.left);
    EXPECT_EQ(ShopManager::rightCharacter.value() ? ShopManager::rightCharacter->id : "", c.right);
    EXPECT_EQ(ShopManager::CurrentFood()->id, "Default");
  }
}

TEST_F(ShopManagerTest, CorruptCataloguesAreLoggedAndTheShopStillStartsWithTheSavedProgressKept) {
  TempFolder assets;
  std::filesystem::create_directories(assets / "Resources/Data");
  // The first file breaks off in the middle of an object, and the second is valid JSON of the
  // wrong shape. Both have to count as failed loads, hence the 2 below. The streams are
  // temporaries, so the text is on disk by the end of each statement.
  std::ofstream(assets / "Resources/Data/CharacterData.json") << "{\"listItems\": [ {\"id\": ";
  std::ofstream(assets / "Resources/Data/FoodItemData.json") << "[\"not a catalogue\"]";
  engine::Paths::SetAssetsPath(assets.path());
  engine::PlayerPrefs::SetInt("itemUnlocked.Black_Cat", 1);
  engine::Log::Capture log;

  ShopManager::Create();
  const bool started = host->StepUntil([] { return ShopManager::IsInitialized(); }, 10);
  // Put back before the assertion, because a failing ASSERT leaves the test at once and later
  // tests would go on looking in the temporary folder.
  engine::Paths::SetAssetsPath("");
  ASSERT_TRUE(started);
  EXPECT_EQ(log.Count("Can not load Shop Item Data"), 2);
  EXPECT_TRUE(ShopManager::CharacterData->empty());
  EXPECT_EQ(ShopManager::CurrentFood(), nullptr);
  EXPECT_TRUE(ShopManager::GetListCharacterDataShopScreen().empty());
  EXPECT_EQ(ShopManager::GetCurrentCharacter(true), nullptr);
  // An empty catalogue must not lead to the saved unlock being cleared, or one bad file would cost
  // the player the cat.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("itemUnlocked.Black_Cat"), 1);
}

// CHARACTER_FLIP_FLOP stores the side used last, 0 for left and 1 for right, and None takes the
// other one, starting with left. An explicit side is stored as well: after Side::Left the next
// None goes right.
TEST_F(ShopManagerTest, NoneSideAlternatesStartingLeft) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat")});
  std::vector<std::pair<std::string, bool>> announced;
  ShopManager::OnCharacterUpdated->Add(
      [&announced](CharacterDataPtr cat, bool isLeft) { announced.emplace_back(cat->id, isLeft); });
  const CharacterDataPtr cat = ShopManager::GetCharacterData("White_Cat");

  struct Step {
    Side side;
    bool left;
    int flipFlop;
  };
  for (const Step& s : {Step{Side::None, true, 0}, Step{Side::None, false, 1}, Step{Side::Right, false, 1},
                        Step{Side::Left, true, 0}, Step{Side::None, false, 1}}) {
    // Starts with the opposite of the expected value, so the check passes only if the call really
    // wrote its result.
    bool isLeft = !s.left;
    ShopManager::UpdateCurrentCharacter(cat, isLeft, s.side);
    EXPECT_EQ(isLeft, s.left);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ShopManager::CHARACTER_FLIP_FLOP, -1), s.flipFlop);
  }
  ASSERT_EQ(announced.size(), 5u);
  EXPECT_EQ(announced[0], std::make_pair(std::string("White_Cat"), true));
  // It announces; keeping the choice is the caller's.
  EXPECT_EQ(ShopManager::leftCharacter->id, "Brown_Cat");
}

TEST_F(ShopManagerTest, UnlockListenersAlreadySeeTheItemOwned) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat", Kind::Currency, 300)});
  const CharacterDataPtr black = ShopManager::GetCharacterData("Black_Cat");
  std::vector<std::string> ownedAtAnnouncement;
  // The listener asks for the unlocked cats during the announcement itself. Black_Cat appears in
  // the answer only if its flag was stored before the event was raised.
  ShopManager::OnItemUnlocked->Add([&ownedAtAnnouncement](const ShopItemData&) {
    for (const auto& cat : ShopManager::GetUnlockedCharacters()) ownedAtAnnouncement.push_back(cat->id);
  });
  ShopManager::UnlockItem(*black, {{"source", "test"}});

  EXPECT_EQ(ownedAtAnnouncement, (std::vector<std::string>{"Brown_Cat", "White_Cat", "Black_Cat"}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("itemUnlocked.Black_Cat"), 1);
  ShopManager::UnlockItem(*ShopManager::GetCharacterData("White_Cat"), false, false);
  // A second announcement would have appended the owned cats again, so an unchanged size of 3
  // shows that none came.
  EXPECT_EQ(ownedAtAnnouncement.size(), 3u) << "no announcement without invokeEvent";
}

// A free item counts as owned without a stored flag, but a free decoration does not and needs the
// flag. UnlockAllItems overrides the kind, even NotAvailable.
TEST_F(ShopManagerTest, OwnershipFollowsKindFlagDecorationAndUnlockAll) {
  struct Case {
    Kind kind;
    bool isDecoration, stored, unlockAll, owned;
  };
  const std::vector<Case> cases = {
      {Kind::Free, false, false, false, true},        {Kind::Free, true, false, false, false},
      {Kind::Free, true, true, false, true},          {Kind::Currency, false, false, false, false},
      {Kind::Currency, false, true, false, true},     {Kind::Ads, true, false, true, true},
      {Kind::NotAvailable, false, false, true, true},
  };
  for (const Case& c : cases) {
    // The cases share the id "Item", so a flag stored by one would otherwise make the next look
    // owned.
    engine::PlayerPrefs::DeleteAll();
    CharacterData item = Cat("Item", c.kind);
    if (c.stored) engine::PlayerPrefs::SetInt("itemUnlocked.Item", 1);
    SettingManager::SetInt(SettingManager::SettingName::UnlockAllItems, c.unlockAll ? 1 : 0);
    EXPECT_EQ(ShopManager::IsItemUnlocked(item, c.isDecoration), c.owned)
        << static_cast<int>(c.kind) << " decoration " << c.isDecoration << " stored " << c.stored;
    // Looks at the stored flag alone, so a free item or the unlock-all setting reads as false
    // here.
    EXPECT_EQ(ShopManager::IsItemUnlockedInData(item, c.isDecoration), c.stored);
  }
}

// Off_Cat is disabled with no progress and drops out. Started_Cat has 1 of its 3 steps and
// Owned_Cat is unlocked, so both stay listed although they are disabled too.
TEST_F(ShopManagerTest, SwitchedOffItemsStayVisibleOnceOwnedOrStarted) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Off_Cat", Kind::Ads, 3), Cat("Started_Cat", Kind::Ads, 3),
                 Cat("Owned_Cat", Kind::Currency, 100)});
  for (const char* id : {"Off_Cat", "Started_Cat", "Owned_Cat"}) ShopManager::GetCharacterData(id)->enabled = false;
  ShopManager::SetProgression(*ShopManager::GetCharacterData("Started_Cat"), 1);
  ShopManager::UnlockItemWithoutClearNotification(*ShopManager::GetCharacterData("Owned_Cat"));

  std::vector<std::string> shown;
  for (const auto& cat : ShopManager::GetListCharacterDataBuildingCharacterPanel()) shown.push_back(cat->id);
  EXPECT_EQ(shown, (std::vector<std::string>{"Brown_Cat", "White_Cat", "Started_Cat", "Owned_Cat"}));
  EXPECT_EQ(ShopManager::GetProgression(*ShopManager::GetCharacterData("Started_Cat")), 1);
  // Takes just the id, unlike SetProgression and GetProgression, which take the item. Afterwards
  // the progress reads as 0 again.
  ShopManager::DeleteProgression("Started_Cat");
  EXPECT_EQ(ShopManager::GetProgression(*ShopManager::GetCharacterData("Started_Cat")), 0);
}

// The filler is an item of kind NotAvailable. Where the catalogue has none the getters return
// null, so callers have to check before using the result.
TEST_F(ShopManagerTest, WithoutComingSoonItemsThereIsNoFiller) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat")}, {Food("Default")});
  EXPECT_EQ(ShopManager::GetComingSoonCharacterData(), nullptr);
  EXPECT_EQ(ShopManager::GetComingSoonFood(), nullptr);
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Soon_Cat", Kind::NotAvailable)},
                {Food("Soon_Food", Kind::NotAvailable)});
  EXPECT_EQ(ShopManager::GetComingSoonCharacterData()->id, "Soon_Cat");
  EXPECT_EQ(ShopManager::GetComingSoonFoodData()->id, "Soon_Food");
}

// With 200 coins a price of 200 earns a badge and 201 does not. Progression needs its progress to
// reach the price, so 3 of 3 counts and 2 of 3 does not. An unowned Ads item has a badge at once,
// DailyReward has none, and owning the item removes it.
TEST_F(ShopManagerTest, BadgesFollowTheUnlockRuleAndOwnedItemsHaveNone) {
  CurrencyManager::Initialize();
  CurrencyManager::AddCurrency(CurrencyType::Coin, 200, false, CurrencyEarnLocation::song_finish);
  struct Case {
    ListItemType type;
    Kind kind;
    int price, progress;
    bool owned, badge;
  };
  const std::vector<Case> cases = {
      {ListItemType::Character, Kind::Currency, 200, 0, false, true},
      {ListItemType::Character, Kind::Currency, 201, 0, false, false},
      {ListItemType::Food, Kind::Ads, 3, 0, false, true},
      {ListItemType::Food, Kind::Ads, 3, 0, true, false},
      {ListItemType::Character, Kind::Progression, 3, 3, false, true},
      {ListItemType::Character, Kind::Progression, 3, 2, false, false},
      {ListItemType::Character, Kind::DailyReward, 0, 0, false, false},
      {ListItemType::Theme, Kind::Currency, 10, 0, false, true},
      {ListItemType::Theme, Kind::Currency, 10, 0, true, false},
      {ListItemType::Theme, Kind::Ads, 1, 0, true, false},
      {ListItemType::Theme, Kind::RoomReward, 0, 0, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    ShopItemData item;
    // A new id per case keeps progress and ownership saved by earlier cases from reaching later
    // ones.
    item.id = "Badge_" + std::to_string(n++);
    item.itemType = c.type;
    item.unlockType = c.kind;
    item.price = c.price;
    if (c.progress) ShopManager::SetProgression(item, c.progress);
    if (c.owned) ShopManager::UnlockItemWithoutClearNotification(item);
    EXPECT_EQ(ShopManager::CheckNotification(item), c.badge) << item.id;
  }
}

TEST_F(ShopManagerTest, RandomEventPicksComeOnlyFromUnownedVisibleItems) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Ads_Cat", Kind::Ads, 2), Cat("Daily_Cat", Kind::DailyReward)},
                {Food("Default"), Food("Coin_Food", Kind::Currency, 50)});
  std::set<std::string> picked;
  for (const auto& cat : ShopManager::GetListRandomCharacterForEvent()) picked.insert(cat->id);
  // Two cats are eligible but the list has 20 entries, so it repeats them to reach its length.
  EXPECT_EQ(ShopManager::GetListRandomCharacterForEvent().size(), 20u);
  // The picks are random, so the test asks for either eligible cat rather than for a particular
  // one.
  EXPECT_TRUE(picked.count("Ads_Cat") || picked.count("Daily_Cat"));
  EXPECT_FALSE(picked.count("Brown_Cat"));
  // An exact id can be expected here because the single pick leaves out the DailyReward cat, which
  // is unowned as well.
  EXPECT_EQ(ShopManager::GetRandomCharacterForEvent()->id, "Ads_Cat");
  EXPECT_EQ(ShopManager::GetRandomFoodForEvent()->id, "Coin_Food");

  for (const char* id : {"Ads_Cat", "Daily_Cat"}) {
    ShopManager::UnlockItem(*ShopManager::GetCharacterData(id), false, false);
  }
  ShopManager::UnlockItem(*ShopManager::GetFoodItemById("Coin_Food"), false, false);
  // Once the eligible items are owned the single pick gives null and the lists are empty, with no
  // attempt to fill up to 20.
  EXPECT_EQ(ShopManager::GetRandomCharacterForEvent(), nullptr);
  EXPECT_TRUE(ShopManager::GetListRandomCharacterForEvent().empty());
  EXPECT_TRUE(ShopManager::GetListRandomFoodForEvent().empty());
}

// White_Cat takes its new price of 4 without changing place, New_Cat goes to the end, and
// Black_Cat stays although the update does not mention it.
TEST_F(ShopManagerTest, ContentUpdatesReplaceInPlaceAndAppendNewItems) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat")}, {Food("Default")});
  ListCharacterData update;
  update.listItems = {Cat("White_Cat", Kind::Ads, 4), Cat("New_Cat")};
  update.groups = {CharacterGroupData{0, "Skeletons/Other"}, CharacterGroupData{1, "Skeletons/Second"}};
  ShopManager::UpdateListCharacterData(update);
  EXPECT_EQ(CatIds(), (std::vector<std::string>{"Brown_Cat", "White_Cat", "Black_Cat", "New_Cat"}));
  EXPECT_EQ(ShopManager::GetCharacterData("White_Cat")->price, 4);
  ASSERT_EQ(ShopManager::ListCharacterGroupData->size(), 2u);
  EXPECT_EQ(ShopManager::ListCharacterGroupData->front().dataAsset, "Skeletons/Other");

  ListFoodData foods;
  foods.listItems = {Food("Default", Kind::Ads, 9), Food("Candy")};
  ShopManager::UpdateListFood(foods);
  ASSERT_EQ(ShopManager::ListFoodData->size(), 2u);
  // Food differs from cats: a known id keeps its old record, so Default stays free and only Candy
  // is added.
  EXPECT_EQ(ShopManager::GetFoodItemById("Default")->unlockType, Kind::Free) << "known foods stay as they are";
  // Lookup by a list of ids returns one entry per id asked for, repeats included. Only the unique
  // variant drops them.
  EXPECT_EQ(ShopManager::GetListFoodByListIds({"Candy", "Default", "Candy"}).size(), 3u);
  EXPECT_EQ(ShopManager::GetListCharacterByListIds({"New_Cat", "New_Cat"}).size(), 2u);
  EXPECT_EQ(ShopManager::GetListCharacterByUniqueIds({"New_Cat", "New_Cat"}).size(), 1u);
}

// A cat leaves the running as soon as its progress equals its price, so 2 of 2 moves the result on
// to Cat1_Orange. Neither cat is unlocked here, so progress alone decides.
TEST_F(ShopManagerTest, ProgressionItemIsTheFirstCatStillBelowItsPrice) {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Cat_Chicken", Kind::Progression, 2),
                 Cat("Cat1_Orange", Kind::Progression, 3)});
  EXPECT_EQ(ShopManager::GetProgressionItem()->id, "Cat_Chicken");
  ShopManager::SetProgression(*ShopManager::GetCharacterData("Cat_Chicken"), 2);
  EXPECT_EQ(ShopManager::GetProgressionItem()->id, "Cat1_Orange");
  ShopManager::SetProgression(*ShopManager::GetCharacterData("Cat1_Orange"), 3);
  EXPECT_EQ(ShopManager::GetProgressionItem(), nullptr);
}

// Group index 0 appears twice and the later entry wins, giving "Skeletons/C". The third cat points
// to group 5, which does not exist, so it keeps the asset it already had. UpdateIndex then stores
// each cat's place in the list, which is 2 for the third.
TEST_F(ShopManagerTest, RecordOperationsPrepareTheCatalogue) {
  ListCharacterData list;
  list.groups = {{0, "Skeletons/A"}, {1, "Skeletons/B"}, {0, "Skeletons/C"}};
  list.listItems = {Cat("One"), Cat("Two"), Cat("Three")};
  list.listItems[1].groupIndex = 1;
  list.listItems[2].groupIndex = 5;
  list.listItems[2].skeletonDataAsset = "Skeletons/Own";
  list.UpdateAnimationData();
  list.UpdateIndex();
  EXPECT_EQ(list.listItems[0].skeletonDataAsset, "Skeletons/C");
  EXPECT_EQ(list.listItems[1].skeletonDataAsset, "Skeletons/B");
  EXPECT_EQ(list.listItems[2].skeletonDataAsset, "Skeletons/Own");
  EXPECT_EQ(list.listItems[2].index, 2);

  CharacterData cat;
  cat.skinName = "Ghost";
  // The id is taken from the skin name and has to be set before SetFloorNumberData, because the
  // floor is saved under a key that ends in it.
  cat.SetID();
  EXPECT_EQ(cat.id, "Ghost");
  EXPECT_EQ(cat.feetColor, (ItemColor{1, 1, 1, 1}));
  EXPECT_TRUE(cat.enabled);
  cat.SetFloorNumberData(4);
  EXPECT_EQ(cat.floorNumber, 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("characterSlot.floorNumber.Ghost"), 4);
}

}  // namespace
