#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "run/tuning/GameplaySceneTesterSetting.h"

class TowerData;
enum class NotificationType;

// The catalogue of cats and foods and what the player has of it: owned items, progress counters,
// the two cats in play and the current food. The data and nearly every operation are static; the
// one component instance runs the initialisation over the first frames and survives scene loads.
class ShopManager : public engine::Component {
 public:
  using CatIndex = GameplaySceneTesterSetting::CatIndex;

  static inline const std::string ITEM_UNLOCK = "itemUnlocked.";
  static inline const std::string ITEM_PROGRESSION = "itemProgression.";
  static inline const std::string CURRENT_FOOD = "currentFood";
  static inline const std::string CHARACTER_FLIP_FLOP = "character_flip_flop";
  static constexpr int kRandomEventPicks = 20;

  // The shop's fixed order of cat ids; cats not named follow in catalogue order.
  static inline const std::vector<std::string> characterOrdering{"Brown_Cat",
                                                                 "White_Cat",
                                                                 "Yellow_Cat",
                                                                 "Cat_Bunny",
                                                                 "Cat_Egg",
                                                                 "Cat_Chicken",
                                                                 "Wednesday_Cat",
                                                                 "Frankenstein",
                                                                 "Witch",
                                                                 "Ghost",
                                                                 "Enid_Cat",
                                                                 "Smurf_Cat",
                                                                 "Cat1_Orange",
                                                                 "Cat1_Grey",
                                                                 "Cat1_White2",
                                                                 "American_Bobtail_Cat",
                                                                 "Black_Cat",
                                                                 "Cat1_Yellow",
                                                                 "Santa_Cat",
                                                                 "Reindeer_Cat",
                                                                 "Elf_Cat",
                                                                 "Japanese_Bobtail_Cat",
                                                                 "Stray_Cat",
                                                                 "Selkirk_Rex_Cat",
                                                                 "Groom_Cat",
                                                                 "Cupid_Cat",
                                                                 "Bride_Cat",
                                                                 "Scottish_Cat",
                                                                 "Exotic_Shorthair_Cat",
                                                                 "Siamese_Cat",
                                                                 "Norwegian_Cat",
                                                                 "Persian_Cat",
                                                                 "Manul_Cat",
                                                                 "Caracal_Cat",
                                                                 "Egyptian_Mau",
                                                                 "Summer_Cat_2",
                                                                 "Cowboy_Cat",
                                                                 "Chef_Cat",
                                                                 "Summer_Cat",
                                                                 "Pellin_Cat",
                                                                 "Bat_Cat",
                                                                 "Spider_Cat",
                                                                 "Pirate_Cat",
                                                                 "Ninja_Cat",
                                                                 "Samurai_Cat"};

 private:
  struct State {
    std::vector<CharacterDataPtr> CharacterData;
    std::vector<FoodItemDataPtr> ListFoodData;
    std::vector<CharacterGroupData> ListCharacterGroupData;
    CharacterDataPtr leftCharacter;
    CharacterDataPtr rightCharacter;
    FoodItemDataPtr currentFood;
    bool isInitialized = false;
    CatIndex CurrentCatIndex = CatIndex::None;
    engine::Ref<ShopManager> Instance;
    bool shopPriceControlApplied = false;
    bool buildingPricingApplied = false;
    engine::Event<const ShopItemData&> OnItemUnlocked;
    engine::Event<CharacterDataPtr, bool> OnCharacterUpdated;
    engine::Event<CharacterDataPtr> OnChangeLeftCharacterSkinInShop;
    engine::Event<CharacterDataPtr> OnChangeRightCharacterSkinInShop;
  };

 public:
  // The cats in catalogue order and the foods in asset order.
  static constexpr engine::Shared<&State::CharacterData> CharacterData{};
  static constexpr engine::Shared<&State::ListFoodData> ListFoodData{};
  static constexpr engine::Shared<&State::ListCharacterGroupData> ListCharacterGroupData{};
  static constexpr engine::Shared<&State::leftCharacter> leftCharacter{};
  static constexpr engine::Shared<&State::rightCharacter> rightCharacter{};
  // The side the shop screen is dressing.
  static constexpr engine::Shared<&State::CurrentCatIndex> CurrentCatIndex{};
  static constexpr engine::Shared<&State::Instance> Instance{};
  // Raised once the unlock flag is stored, so listeners see the item owned.
  static constexpr engine::Shared<&State::OnItemUnlocked> OnItemUnlocked{};
  // The cat and whether it went to the left side.
  static constexpr engine::Shared<&State::OnCharacterUpdated> OnCharacterUpdated{};
  static constexpr engine::Shared<&State::OnChangeLeftCharacterSkinInShop> OnChangeLeftCharacterSkinInShop{};
  static constexpr engine::Shared<&State::OnChangeRightCharacterSkinInShop> OnChangeRightCharacterSkinInShop{};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Puts the live instance in the scene unless one exists; it starts the initialisation.
  static void Create();

  // Lifecycle and loading.
  static bool IsInitialized() { return isInitialized; }
  // Loads the cats, then the foods, then applies the remote shop prices when they are ready.
  static engine::Routine Initialize();
  static void LoadCharacterData();
  static void LoadFoodItemData();
  static void LoadCurrentFood();

  // Lookups: the first match in catalogue order, null when absent.
  static CharacterDataPtr GetItemDataById(const std::string& id);
  static CharacterDataPtr GetCharacterData(const std::string& id) { return GetItemDataById(id); }
  static FoodItemDataPtr GetFoodItemById(const std::string& foodId);
  static CharacterDataPtr GetComingSoonCharacterData();
  static FoodItemDataPtr GetComingSoonFood();
  static FoodItemDataPtr GetComingSoonFoodData() { return GetComingSoonFood(); }
  // The first Progression cat whose counter is below its price.
  static CharacterDataPtr GetProgressionItem();
  static std::vector<std::shared_ptr<ShopItemData>> GetShopItemData(ListItemType itemType);

  // Lists, new each call, in catalogue order.
  static std::vector<CharacterDataPtr> GetListCharacterDataShopScreen();
  static std::vector<CharacterDataPtr> GetListCharacterDataBuildingCharacterPanel();
  static std::vector<CharacterDataPtr> GetListCharacterDataShopScreenWithoutEventCharacter();
  static std::vector<FoodItemDataPtr> GetListFoodItemData();
  static std::vector<FoodItemDataPtr> GetListFoodItemDataWithoutEventData();
  static std::vector<CharacterDataPtr> GetUnlockedCharacters();
  static std::vector<FoodItemDataPtr> GetUnlockedFood();
  static std::vector<CharacterDataPtr> GetUnlockedCharactersInData();
  static std::vector<FoodItemDataPtr> GetUnlockedFoodInData();
  static std::vector<CharacterDataPtr> GetDailyRewardCharacters();
  // Every cat of each id, in the ids' order; a repeated id repeats.
  static std::vector<CharacterDataPtr> GetListCharacterByListIds(const std::vector<std::string>& arrayCharacterId);
  // The same, but each cat once.
  static std::vector<CharacterDataPtr> GetListCharacterByUniqueIds(const std::vector<std::string>& listCharacterId);
  static std::vector<FoodItemDataPtr> GetListFoodByListIds(const std::vector<std::string>& arrayFoodId);

  // Ownership and progress. A decoration is never owned just by being Free.
  static bool IsItemUnlocked(const ShopItemData& itemData, bool isDecoration = false);
  static bool IsItemUnlockedInData(const ShopItemData& itemData, bool isDecoration = false);
  // Enabled items, and switched-off ones the player owns or has started.
  static bool IsItemVisible(const ShopItemData& itemData);
  static int GetProgression(const ShopItemData& itemData);
  static void SetProgression(const ShopItemData& itemData, int value);
  static void DeleteProgression(const std::string& itemId);
  static void UnlockItem(const ShopItemData& itemData, const std::map<std::string, std::string>& extraParams);
  static void UnlockItem(const ShopItemData& itemData, bool logEvent = true, bool invokeEvent = true);
  static void UnlockItemWithoutClearNotification(const ShopItemData& itemData);
  static void ClearUnlockedItem(const ShopItemData& itemData);

  // The cats in play and the food.
  static CharacterDataPtr GetCurrentCharacter(bool isLeft);
  static void SetCurrentCharacter(const CharacterDataPtr& characterData, bool isLeft);
  // Chooses the side (None alternates, starting left) and announces the cat there; the caller
  // stores the choice with SetCurrentCharacter.
  static void UpdateCurrentCharacter(const CharacterDataPtr& characterData, bool& isLeft, CatIndex catIndex);
  static bool IsSelectLeft();
  static void SetIsSelectLeft(bool value);
  static FoodItemDataPtr CurrentFood() { return currentFood; }
  static void SetCurrentFood(const FoodItemDataPtr& food);
  static std::string GetCurrentFoodId();

  // Badges.
  static NotificationType GetNotificationType(const ShopItemData& itemData);
  static bool CheckNotification(const ShopItemData& itemData);
  static int GetNotificationForCharacter();
  static int GetNotificationForFood();

  // Random picks for events: null or empty without a candidate.
  static CharacterDataPtr GetRandomCharacterForEvent();
  static FoodItemDataPtr GetRandomFoodForEvent();
  static std::vector<CharacterDataPtr> GetListRandomCharacterForEvent();
  static std::vector<FoodItemDataPtr> GetListRandomFoodForEvent();

  // Merges from content bundles: same ids are replaced in place, new ones appended.
  static void UpdateListCharacterData(const ::ListCharacterData& listDataUpdate);
  // Appends foods whose ids are new.
  static void UpdateListFood(const ::ListFoodData& listDataUpdate);

  // Remote pricing ("shop_pricing"); empty text leaves it unapplied.
  static void ApplyShopControl(const std::string& controlData);
  static bool ShopPriceControlApplied() { return shopPriceControlApplied; }
  // The remote tower prices ("building_pricing"), once per process and only with a live instance
  // and the tower's data at hand.
  static void ApplyBuildingItemPricing(const std::string& controlData);
  static void ApplyBuildingItemPricing(TowerData& towerData, const std::string& controlData, bool report);
  static bool BuildingPricingApplied() { return buildingPricingApplied; }
  // The built-in tower prices "Json/BuildingItemPricing"; empty when missing.
  static std::string LoadBuildingControl();

 private:
  static constexpr engine::Shared<&State::isInitialized> isInitialized{};
  static constexpr engine::Shared<&State::currentFood> currentFood{};
  static constexpr engine::Shared<&State::shopPriceControlApplied> shopPriceControlApplied{};
  static constexpr engine::Shared<&State::buildingPricingApplied> buildingPricingApplied{};

  static void SortCharactersByIndex();
};
