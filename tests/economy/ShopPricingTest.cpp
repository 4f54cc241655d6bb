/*
 * Pricing text in JSON is pushed into the shop's records, and the tests read back the kind, price,
 * visibility and order that result. Most of them load a small catalogue through
 * LoadPricedCatalogue, pass text to ShopManager::ApplyShopControl and look items up by id. The
 * shop keeps its state in statics, so a test with a table of cases relaunches and reloads before
 * each one. Tower items take another route, ApplyBuildingItemPricing, which does nothing lasting
 * until both a shop instance and the tower data exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ShopPriceControl.h"
#include "economy/ShopTestKit.h"
#include "engine/Log.h"
#include "engine/json/JsonRecord.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "tower/BuildingManager.h"
#include "tower/TowerData.h"

namespace {

using shoptest::Cat;
using shoptest::Food;
using shoptest::LoadCatalogue;
using Kind = ItemUnlockType;
using ShopPricingTest = testsupport::GameTest;

// The kinds and prices set here are the values that later tests expect to survive a refused entry,
// such as 150 for Yellow_Cat or 300 for Candy. Change them together with those expectations.
void LoadPricedCatalogue() {
  LoadCatalogue({Cat("Brown_Cat"), Cat("White_Cat"), Cat("Yellow_Cat", Kind::Currency, 150),
                 Cat("Cat_Bunny", Kind::Ads, 3), Cat("Black_Cat", Kind::Currency, 250)},
                {Food("Default"), Food("Candy", Kind::Currency, 300), Food("Cookie", Kind::Ads, 2)});
}

// Ids come back in the order the shop holds them, with no sorting here, so a caller can check the
// order itself.
std::vector<std::string> CatIds() {
  std::vector<std::string> ids;
  for (const auto& cat : ShopManager::CharacterData.value()) ids.push_back(cat->id);
  return ids;
}

TEST_F(ShopPricingTest, OnlyEmptyTextLeavesThePricingUnapplied) {
  struct Case {
    std::string text;
    bool applied;
  };
  // Text that cannot be used still counts as applied; only empty text leaves the flag false. The
  // price stays 150 in all five cases because none of them carries an entry.
  for (const Case& c :
       {Case{"", false}, Case{"{}", true}, Case{"{\"items\":[]}", true}, Case{"not json", true}, Case{"[1,2]", true}}) {
    // The applied flag would otherwise carry over from the previous case, and a stale true would
    // hide a failure in the later ones.
    Relaunch();
    LoadPricedCatalogue();
    ShopManager::ApplyShopControl(c.text);
    EXPECT_EQ(ShopManager::ShopPriceControlApplied(), c.applied) << c.text;
    EXPECT_EQ(ShopManager::GetCharacterData("Yellow_Cat")->price, 150) << c.text;
  }
}

TEST_F(ShopPricingTest, EntriesChangeKindPriceAndVisibilityOfCatsAndFoods) {
  LoadPricedCatalogue();
  // The capture has to be open before the pricing is applied, since the messages checked below are
  // written during that call.
  engine::Log::Capture log;
  ShopManager::ApplyShopControl(R"({"items":[
      {"id":"Cat_Bunny","unlockType":"Currency","price":500},
      {"id":"Yellow_Cat","unlockType":"Gems","price":1},
      {"id":"Black_Cat","price":7,"enabled":true,"disabled":true},
      {"id":"Brown_Cat","price":9},
      {"id":"Cookie","unlockType":"Currency","price":40}]})");

  const CharacterDataPtr bunny = ShopManager::GetCharacterData("Cat_Bunny");
  EXPECT_EQ(bunny->unlockType, Kind::Currency);
  EXPECT_EQ(bunny->price, 500);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Cannot convert Gems to enum ItemUnlockType"));
  // An unknown kind drops the price sent with it: the entry asked for 1, and the cat stays at
  // Currency and 150.
  EXPECT_EQ(ShopManager::GetCharacterData("Yellow_Cat")->unlockType, Kind::Currency);
  EXPECT_EQ(ShopManager::GetCharacterData("Yellow_Cat")->price, 150);
  EXPECT_FALSE(ShopManager::GetCharacterData("Black_Cat")->enabled) << "disabled wins over enabled";
  // Foods follow another rule: a positive price alone is enough for them, as the Candy case with
  // 120 shows further down.
  EXPECT_EQ(ShopManager::GetCharacterData("Black_Cat")->price, 250) << "a cat's price changes with its kind only";
  // The Brown_Cat entry sets neither switch, and a missing "enabled" reads as false. That false
  // must not hide the cat; it takes "disabled" to do so.
  EXPECT_TRUE(ShopManager::GetCharacterData("Brown_Cat")->enabled);
  EXPECT_EQ(ShopManager::GetFoodItemById("Cookie")->unlockType, Kind::Currency);
  EXPECT_EQ(ShopManager::GetFoodItemById("Cookie")->price, 40);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "ApplyShopPriceControl:Cat_Bunny"));
  EXPECT_TRUE(ShopManager::ShopPriceControlApplied());
}

TEST_F(ShopPricingTest, NegativePricesAreRefusedAndTheBuiltInPriceStays) {
  struct Case {
    std::string id, unlockType;
    int price;
    Kind kind;
    int keptPrice;
  };
  // Refusal covers the kind as well as the price: Cat_Bunny asks for Currency at -1 and stays an
  // Ads item at 3.
  for (const Case& c :
       {Case{"Yellow_Cat", "Currency", -500, Kind::Currency, 150}, Case{"Cat_Bunny", "Currency", -1, Kind::Ads, 3},
        Case{"Candy", "Currency", -500, Kind::Currency, 300}, Case{"Cookie", "", -20, Kind::Ads, 2}}) {
    Relaunch();
    LoadPricedCatalogue();
    engine::Log::Capture log;
    const std::string entry =
        "{\"id\":\"" + c.id + "\",\"unlockType\":\"" + c.unlockType + "\",\"price\":" + std::to_string(c.price) + "}";
    ShopManager::ApplyShopControl("{\"items\":[" + entry + "]}");
    // Cats are tried first and foods only when that gives null, so an id used in this table must
    // not belong to both.
    std::shared_ptr<ShopItemData> item = ShopManager::GetCharacterData(c.id);
    if (!item) item = ShopManager::GetFoodItemById(c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->unlockType, c.kind) << c.id;
    EXPECT_EQ(item->price, c.keptPrice) << c.id;
    // The error line is expected only of entries that name a kind. Cookie sends none, so just its
    // kept values are checked.
    if (!c.unlockType.empty()) {
      EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "negative price")) << c.id;
    }
  }
}

TEST_F(ShopPricingTest, AFoodEntryWithoutKindKeepsTheFoodsKindAndPriceUnlessPriced) {
  struct Case {
    std::string entry;
    int price;
  };
  // A price of 0 counts as no price, so Candy keeps 300; 120 is above zero and replaces it.
  for (const Case& c : {Case{R"({"id":"Candy"})", 300}, Case{R"({"id":"Candy","price":0})", 300},
                        Case{R"({"id":"Candy","price":120})", 120}}) {
    Relaunch();
    LoadPricedCatalogue();
    ShopManager::ApplyShopControl("{\"items\":[" + c.entry + "]}");
    EXPECT_EQ(ShopManager::GetFoodItemById("Candy")->unlockType, Kind::Currency) << c.entry;
    EXPECT_EQ(ShopManager::GetFoodItemById("Candy")->price, c.price) << c.entry;
  }
}

TEST_F(ShopPricingTest, IndicesAboveZeroReorderTheCats) {
  LoadPricedCatalogue();
  // With all cats at 10, the entries alone decide the front of the list: Cat_Bunny at 1, then
  // Black_Cat at 3. Yellow_Cat's 0 is ignored; if it were taken, that cat would come first.
  for (const auto& cat : ShopManager::CharacterData.value()) cat->index = 10;
  ShopManager::ApplyShopControl(R"({"items":[{"id":"Black_Cat","index":3},{"id":"Cat_Bunny","index":1},
      {"id":"Yellow_Cat","index":0}]})");
  const std::vector<std::string> ids = CatIds();
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids[0], "Cat_Bunny");
  EXPECT_EQ(ids[1], "Black_Cat");
  EXPECT_EQ(ShopManager::GetCharacterData("Yellow_Cat")->index, 10);
}

TEST_F(ShopPricingTest, TheRecordReaderKeepsDefaultsForAbsentFields) {
  // Parsing is checked without the shop, so a wrong default shows up here and not as an odd
  // pricing result.
  const auto control = engine::FromJsonText<ShopPriceControl>(R"({"items":[{"id":"White_Cat","price":3}]})");
  ASSERT_TRUE(control.has_value());
  ASSERT_EQ(control->items.size(), 1u);
  const ShopItemControl& entry = control->items[0];
  EXPECT_EQ(entry.index, 0);
  EXPECT_TRUE(entry.unlockType.empty());
  EXPECT_FALSE(entry.enabled);
  EXPECT_FALSE(entry.disabled);
  EXPECT_EQ(ItemUnlockTypeFromText(ShopItemControl::UNLOCK_AD), Kind::Ads);
  // Text holding a number is not taken as a kind; the result is empty, not a cast of 7.
  EXPECT_EQ(ItemUnlockTypeFromText("7"), std::nullopt);
}

TEST_F(ShopPricingTest, TowerPricingWaitsForTheTowerDataAndThenAppliesOnce) {
  const std::string pricing =
      R"({"items":[{"id":"slot_1","itemType":"CharacterSlot","unlockType":"Currency","price":80},
      {"id":"slot_1","itemType":"Decoration","unlockType":"Ads","price":2},
      {"id":"lamp","itemType":"Decoration","unlockType":"Currency","price":-5}]})";
  // Calls that come too early must leave the flag false, or the real pricing would be skipped once
  // the data arrives.
  ShopManager::ApplyBuildingItemPricing(pricing);
  EXPECT_FALSE(ShopManager::BuildingPricingApplied()) << "no shop instance yet";
  ShopManager::Create();
  ShopManager::ApplyBuildingItemPricing(pricing);
  EXPECT_FALSE(ShopManager::BuildingPricingApplied()) << "no tower data yet";

  auto tower = std::make_shared<TowerData>();
  auto slot = std::make_shared<CharacterSlotData>();
  slot->id = "slot_1";
  auto lamp = std::make_shared<DecorationData>();
  lamp->id = "lamp";
  lamp->unlockType = Kind::Free;
  // The floor shares these pointers with the test, so changes made by the pricing can be read
  // straight from slot and lamp.
  tower->floors.push_back(FloorData{{slot}, {lamp}});
  BuildingManager::towerDataAsset = tower;
  SettingManager::SetBool(SettingManager::SettingName::AdminMode, true);
  engine::Log::Capture log;
  ShopManager::ApplyBuildingItemPricing(pricing);

  EXPECT_TRUE(ShopManager::BuildingPricingApplied());
  EXPECT_EQ(slot->unlockType, Kind::Currency);
  EXPECT_EQ(slot->price, 80);
  EXPECT_EQ(lamp->unlockType, Kind::Free) << "a negative tower price is refused too";
  // Items are matched by type as well as id: a slot called slot_1 exists, but the Decoration entry
  // with that id finds nothing.
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "item id not found:slot_1"));
  EXPECT_TRUE(log.Contains("ApplyBuilding: processed:1\nslot_1"));
  // Three entries give one processed and one not processed. The entry whose id was not found
  // appears in neither count, only as the error above.
  EXPECT_TRUE(log.Contains("ApplyBuilding: not processed:1\nlamp"));

  // A marker value: a second application would set the price back to 80.
  slot->price = 1;
  ShopManager::ApplyBuildingItemPricing(pricing);
  EXPECT_EQ(slot->price, 1) << "applied once per process";
}

}  // namespace
