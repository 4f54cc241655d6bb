/*
 * Fills the analytics hooks with lambdas that read the shop and currency managers at the moment of
 * each event, turning shop types into the plain facts and numbers the analytics side uses.
 */
#include "shell/startup/ShopAnalyticsWiring.h"

#include "economy/CurrencyManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "services/AnalyticsManager.h"

namespace {

ShopItemKind KindOf(ListItemType type) {
  switch (type) {
    case ListItemType::Character: return ShopItemKind::Character;
    case ListItemType::Food: return ShopItemKind::Food;
    case ListItemType::Decoration: return ShopItemKind::Decoration;
    case ListItemType::CharacterSlot: return ShopItemKind::CharacterSlot;
    // A list type without a kind of its own is still described, as Other.
    default: return ShopItemKind::Other;
  }
}

}  // namespace

void WireShopAnalytics() {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  hooks.describeShopItem = [](const ShopItemData& item) {
    ShopItemFacts facts;
    facts.id = item.id;
    facts.title = item.title;
    facts.kind = KindOf(item.itemType);
    facts.unlockType = ToText(item.unlockType);
    facts.price = item.price;
    facts.progression = ShopManager::GetProgression(item);
    // The second argument is true for decorations and false for the other item types.
    facts.unlocked = ShopManager::IsItemUnlocked(item, item.itemType == ListItemType::Decoration);
    return facts;
  };
  hooks.ownedCatsAndFoods = [] {
    // Both sizes are added before the cast: 3 cats and 5 foods give 8.
    return static_cast<int>(ShopManager::GetUnlockedCharactersInData().size() +
                            ShopManager::GetUnlockedFoodInData().size());
  };
  hooks.coinBalance = [] { return CurrencyManager::GetCurrencyValue(CurrencyType::Coin); };
  hooks.shopCatIndex = [] { return static_cast<int>(ShopManager::CurrentCatIndex.value()); };
}
