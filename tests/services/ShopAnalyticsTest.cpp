/*
 * Checks the events AnalyticsManager sends for shop previews, unlocks, failed unlocks and shop
 * clicks. The fixture builds a small catalogue covering several unlock kinds, wires the shop to
 * the analytics and gives the player three owned items and 750 coins. The tests then raise events,
 * directly or through ShopManager, and read back the last parameters, the sent count and the count
 * stored in PlayerPrefs. The managers are used through static members, so the game state, shop
 * side and progress that a test sets are shared with the code under test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/ShopAnalyticsWiring.h"
#include "support/GameTest.h"

namespace {

using shoptest::Cat;
using shoptest::Food;
using Kind = ItemUnlockType;
using Params = std::map<std::string, std::string>;
using GameState = StatesManager::GameState;
using Side = ShopManager::CatIndex;

class ShopAnalyticsTest : public testsupport::GameTest {
 protected:
  // The order matters: the wiring needs to be in place for shop events to go out, and the
  // catalogue has to be loaded before Item can find the cats and foods that are unlocked next.
  void SetUp() override {
    GameTest::SetUp();
    machine = engine::GameObject::Create("Core")->AddComponent<StatesManager>();
    WireShopAnalytics();
    // Two owned cats and one owned food, stored; the rest of the catalogue is locked.
    shoptest::LoadCatalogue(
        {Cat("Brown_Cat"), Cat("White_Cat"), Cat("Black_Cat", Kind::Ads, 3), Cat("Cat1_Grey", Kind::Progression, 4),
         Cat("Witch", Kind::Currency, 500), Cat("Ghost", Kind::NotAvailable), Cat("Santa_Cat", Kind::RoomReward),
         Cat("Elf_Cat", Kind::EventAds, 2), Cat("Cupid_Cat", Kind::DailyReward)},
        {Food("Default"), Food("Candy", Kind::Currency, 200)});
    // These three unlocks are the base of 3 in the int_accumulated_count values expected below.
    // They send no shop_unlock, which is why later tests can count that event from zero.
    for (const char* owned : {"Brown_Cat", "White_Cat", "Default"})
      ShopManager::UnlockItemWithoutClearNotification(Item(owned));
    CurrencyManager::AddCurrency(CurrencyType::Coin, 750, false, CurrencyEarnLocation::command);
  }

  // Looks among the cats first and then among the foods. The id must be one that SetUp loaded,
  // because the food result is dereferenced unchecked.
  const ShopItemData& Item(const std::string& id) {
    if (auto cat = ShopManager::GetCharacterData(id)) return *cat;
    return *ShopManager::GetFoodItemById(id);
  }
  void InState(GameState state) { machine->gameState = state; }
  // An event that was never sent has no entry in the map, so it is reported as 0 instead of being
  // looked up with at(), which would throw.
  static int Sent(const std::string& name) {
    auto it = AnalyticsManager::sentCounts().find(name);
    return it == AnalyticsManager::sentCounts().end() ? 0 : it->second;
  }

  // Component created in SetUp; the fixture only points at it to change the game state.
  StatesManager* machine = nullptr;
};

TEST_F(ShopAnalyticsTest, PreviewOfALockedCatInTheShopCarriesTheShopParameters) {
  InState(GameState::Shop);
  ShopManager::CurrentCatIndex = Side::Left;
  // Progress is set so that the exact comparison below also proves that a preview carries no
  // int_unlock_progress_ad.
  ShopManager::SetProgression(Item("Black_Cat"), 1);

  // Two previews, so that lastParams is seen to hold the later one: Brown_Cat is owned and gives
  // "unlocked".
  AnalyticsManager::SendEventOnShopItemPreview(Item("Black_Cat"));
  AnalyticsManager::SendEventOnShopItemPreview(Item("Brown_Cat"));

  EXPECT_EQ(Sent("shop_preview"), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("eventCount.shop_preview", 0), 2);
  EXPECT_EQ(AnalyticsManager::lastParams("shop_preview").at("status"), "unlocked");
  AnalyticsManager::SendEventOnShopItemPreview(Item("Black_Cat"));
  // The whole map is compared, so an additional parameter fails the test as well as a missing one.
  // The required value 3 comes from Black_Cat's catalogue entry, and 750 is the balance from
  // SetUp.
  EXPECT_EQ(AnalyticsManager::lastParams("shop_preview"), (Params{{"item_id", "Black_Cat"},
                                                                  {"item_name", ""},
                                                                  {"location", "shop"},
                                                                  {"unlock_type", "ads"},
                                                                  {"int_unlock_value_required", "3"},
                                                                  {"cosmetic_type", "character_left"},
                                                                  {"int_current_coin_balance", "750"},
                                                                  {"status", "locked"},
                                                                  {"int_accumulated_count", "3"}}));
}

TEST_F(ShopAnalyticsTest, PreviewSkipsTowerItemsAndUnlockKindsWithoutAShopPreview) {
  // Decorations and character slots are built by hand because the test catalogue holds only cats
  // and foods.
  DecorationData decoration;
  decoration.id = "Lamp";
  CharacterSlotData slot;
  slot.id = "Slot_1";
  // The first two are skipped for their item type, the two cats for their unlock kind. Cat1_Grey
  // is left out of previews only; its unlock is reported in the next test.
  const std::vector<const ShopItemData*> skipped{&decoration, &slot, &Item("Cat1_Grey"), &Item("Ghost")};
  for (const ShopItemData* item : skipped) AnalyticsManager::SendEventOnShopItemPreview(*item);

  EXPECT_EQ(Sent("shop_preview"), 0);
  // A skipped item must leave the stored counter alone too, not just the sent count.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("eventCount.shop_preview", 0), 0);
}

TEST_F(ShopAnalyticsTest, UnlockReportsProgressAndTheCollectionSizePerUnlockKind) {
  ShopManager::SetProgression(Item("Black_Cat"), 2);
  ShopManager::SetProgression(Item("Elf_Cat"), 1);
  // One row per item with the expected parameters as text, since the event parameters are strings.
  struct Case {
    std::string id;
    std::string unlockType;
    std::string valueRequired;
    std::string progressAd;  // "-": not sent
  };
  // Ads and event ads report the watched count against the catalogue value, such as 2 of 3 for
  // Black_Cat. Cat1_Grey was loaded with 4 but reports 1 of 1. Coin items give their price and no
  // ad progress, while free and daily reward cats require 0.
  const std::vector<Case> cases{
      {"Brown_Cat", "free", "0", "-"},    {"Black_Cat", "ads", "3", "2"},
      {"Elf_Cat", "event_ads", "2", "1"}, {"Cat1_Grey", "progression_ads", "1", "1"},
      {"Witch", "coin", "500", "-"},      {"Cupid_Cat", "daily_reward", "0", "-"},
      {"Candy", "coin", "200", "-"},
  };
  for (const Case& c : cases) {
    // This call only reports and does not unlock the item, so the collection stays at 3 through
    // all the rows.
    AnalyticsManager::SendEventOnShopItemUnlock(Item(c.id), nullptr);
    const Params params = AnalyticsManager::lastParams("shop_unlock");
    EXPECT_EQ(params.at("item_id"), c.id);
    EXPECT_EQ(params.at("unlock_type"), c.unlockType) << c.id;
    EXPECT_EQ(params.at("int_unlock_value_required"), c.valueRequired) << c.id;
    // The count check comes first because at() throws when the key was not sent.
    EXPECT_EQ(params.count("int_unlock_progress_ad") ? params.at("int_unlock_progress_ad") : "-", c.progressAd) << c.id;
    // The owned collection, not how often the event went out.
    EXPECT_EQ(params.at("int_accumulated_count"), "3") << c.id;
    // No state was set in this test, and the initial one is neither the shop nor the building.
    EXPECT_EQ(params.at("location"), "others") << c.id;
  }
  EXPECT_EQ(Sent("shop_unlock"), static_cast<int>(cases.size()));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("eventCount.shop_unlock", 0), static_cast<int>(cases.size()));
}

TEST_F(ShopAnalyticsTest, UnlockSkipsTowerItemsAndKindsThatAreNotBoughtInTheShop) {
  DecorationData decoration;
  decoration.id = "Lamp";
  // Currency is a kind that is reported for cats and foods, so the decoration can only be skipped
  // for its type.
  decoration.unlockType = Kind::Currency;
  CharacterSlotData slot;
  slot.id = "Slot_1";
  // Ghost is not available and Santa_Cat is a room reward; neither kind is reported, whether the
  // unlock succeeds or fails.
  const std::vector<const ShopItemData*> skipped{&decoration, &slot, &Item("Ghost"), &Item("Santa_Cat")};
  for (const ShopItemData* item : skipped) {
    AnalyticsManager::SendEventOnShopItemUnlock(*item, nullptr);
    AnalyticsManager::SendEventOnShopItemUnlockFailed(*item);
  }

  EXPECT_EQ(Sent("shop_unlock"), 0);
  EXPECT_EQ(Sent("shop_unlock_failed"), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("eventCount.shop_unlock", 0), 0);
}

TEST_F(ShopAnalyticsTest, ExtraParametersAddKeysAndReplaceOnlyTheUnlockType) {
  // One key of each sort: unlock_type may be replaced, event_name is new and gets added, and
  // item_id collides with a key that the event keeps for itself.
  const Params extra{{"unlock_type", "event_reward"}, {"event_name", "Christmas"}, {"item_id", "Other"}};
  AnalyticsManager::SendEventOnShopItemUnlock(Item("Elf_Cat"), &extra);

  const Params params = AnalyticsManager::lastParams("shop_unlock");
  EXPECT_EQ(params.at("unlock_type"), "event_reward");
  EXPECT_EQ(params.at("event_name"), "Christmas");
  EXPECT_EQ(params.at("item_id"), "Elf_Cat");
}

TEST_F(ShopAnalyticsTest, FailedUnlockIsNotCountedAndReportsNoProgressForProgressionCats) {
  ShopManager::SetProgression(Item("Black_Cat"), 2);
  // The same cat reports 1 on a successful unlock, so a failed one must not claim the ad as
  // watched.
  AnalyticsManager::SendEventOnShopItemUnlockFailed(Item("Cat1_Grey"));
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock_failed").at("int_unlock_progress_ad"), "0");
  AnalyticsManager::SendEventOnShopItemUnlockFailed(Item("Black_Cat"));
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock_failed").at("int_unlock_progress_ad"), "2");
  // Coin items have no ad progress; the key is absent, not "0".
  AnalyticsManager::SendEventOnShopItemUnlockFailed(Item("Witch"));

  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock_failed").count("int_unlock_progress_ad"), 0u);
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock_failed").at("int_accumulated_count"), "3");
  EXPECT_EQ(Sent("shop_unlock_failed"), 3);
  // Three events went out, yet the stored counter did not move: failures are sent without being
  // counted.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("eventCount.shop_unlock_failed", 0), 0);
}

// The side matters only for a cat in the shop. Food gives food_unlock in both states tested, and a
// cat outside the shop has no cosmetic type even when a side is still selected.
TEST_F(ShopAnalyticsTest, LocationAndCosmeticTypeFollowTheGameStateAndTheShopSide) {
  struct Case {
    GameState state;
    Side side;
    std::string id;
    std::string location;
    const char* cosmetic;  // null: not sent
  };
  const std::vector<Case> cases{
      {GameState::Shop, Side::Right, "Witch", "shop", "character_right"},
      {GameState::Shop, Side::Left, "Witch", "shop", "character_left"},
      {GameState::Shop, Side::None, "Witch", "shop", nullptr},
      {GameState::Building, Side::Left, "Witch", "building", nullptr},
      {GameState::Home, Side::Left, "Witch", "others", nullptr},
      {GameState::Home, Side::None, "Candy", "others", "food_unlock"},
      {GameState::Shop, Side::None, "Candy", "shop", "food_unlock"},
  };
  for (const Case& c : cases) {
    InState(c.state);
    ShopManager::CurrentCatIndex = c.side;
    // A new capture for each row keeps the warning of the side-less row from being found in later
    // ones.
    engine::Log::Capture log;
    AnalyticsManager::SendEventOnShopItemUnlockFailed(Item(c.id));
    const Params params = AnalyticsManager::lastParams("shop_unlock_failed");
    EXPECT_EQ(params.at("location"), c.location);
    EXPECT_EQ(params.count("cosmetic_type") ? params.at("cosmetic_type") : std::string("-"),
              c.cosmetic ? std::string(c.cosmetic) : std::string("-"))
        << c.location << " " << c.id;
    // Candy is also tried in the shop without a side, but foods do not need one, so only the cat
    // may trigger the warning.
    const bool missingSide = c.location == "shop" && c.id == "Witch" && c.side == Side::None;
    EXPECT_EQ(log.Contains("Missing cat index param in analytics manager logevent shop_unlock, shop_item_unlock"),
              missingSide);
  }
}

TEST_F(ShopAnalyticsTest, WithoutTheShopWiringNothingIsSentAndTheGapIsLogged) {
  // Empty hooks undo the wiring done in SetUp.
  AnalyticsManager::hooks = AnalyticsManager::Hooks{};
  engine::Log::Capture log;
  AnalyticsManager::SendEventOnShopItemPreview(Item("Black_Cat"));
  AnalyticsManager::SendEventOnShopItemUnlock(Item("Black_Cat"), nullptr);

  EXPECT_EQ(Sent("shop_preview") + Sent("shop_unlock"), 0);
  EXPECT_TRUE(log.Contains("shop item events are not wired"));
}

TEST_F(ShopAnalyticsTest, ShopClickCarriesTheTabOnly) {
  AnalyticsManager::LogShopClickEvent("food");
  AnalyticsManager::LogShopClickEvent("character");

  // The comparison with a one-entry map shows that the item and balance parameters are not added
  // to clicks. The second click's tab is the one kept.
  EXPECT_EQ(AnalyticsManager::lastParams("shop_click"), (Params{{"tab", "character"}}));
  EXPECT_EQ(Sent("shop_click"), 2);
}

TEST_F(ShopAnalyticsTest, ShopUnlocksOfCatsAndFoodsAreReportedWithTheCollectionAfterTheUnlock) {
  // The count is 4, the three items from SetUp plus Witch, so the event has to be sent after the
  // item joins the collection.
  ShopManager::UnlockItem(Item("Witch"));
  EXPECT_EQ(Sent("shop_unlock"), 1);
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock").at("int_accumulated_count"), "4");

  ShopManager::UnlockItem(Item("Candy"), Params{{"unlock_type", "event_reward"}, {"event_name", "Easter"}});
  EXPECT_EQ(Sent("shop_unlock"), 2);
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock").at("unlock_type"), "event_reward");
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock").at("event_name"), "Easter");
  EXPECT_EQ(AnalyticsManager::lastParams("shop_unlock").at("int_accumulated_count"), "5");

  // With these flags the cat is unlocked but no event goes out. The theme below is unlocked
  // without an event as well, so the count stays at 2.
  ShopManager::UnlockItem(Item("Black_Cat"), false, true);
  ThemeItemData theme;
  theme.id = "Beach";
  ShopManager::UnlockItem(theme);
  EXPECT_EQ(Sent("shop_unlock"), 2);
  EXPECT_TRUE(ShopManager::IsItemUnlocked(Item("Black_Cat")));
}

}  // namespace
