#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "songs/ItemBaseData.h"

// How an item is obtained. Stored as its integer; 7 is kept free.
enum class ItemUnlockType {
  Free = 0,
  Currency = 1,
  Ads = 2,
  Progression = 3,
  NotAvailable = 4,
  DailyReward = 5,
  RoomReward = 6,
  EventAds = 8,
  EventReward = 9,
  None = 10,
};

// The member name ("Free", "Currency", ...), as remote pricing and analytics write it.
std::string ToText(ItemUnlockType type);
// nullopt for a text that names no member (7 has no name).
std::optional<ItemUnlockType> ItemUnlockTypeFromText(std::string_view text);
// nullopt for a text that names no member of ListItemType.
std::optional<ListItemType> ListItemTypeFromText(std::string_view text);

// A colour as the records write it.
struct ItemColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  bool operator==(const ItemColor&) const = default;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("r", &ItemColor::r), engine::JsonField("g", &ItemColor::g),
                      engine::JsonField("b", &ItemColor::b), engine::JsonField("a", &ItemColor::a));
};

// Everything the player can own. Pictures, sounds and skeletons are resource paths.
class ShopItemData : public ItemBaseData {
 public:
  bool enabled = true;
  std::string title;
  ItemUnlockType unlockType = ItemUnlockType::Free;
  int price = 0;
  std::string previewImage;
  std::string previewLocked;
  std::string localizedKey;

  static constexpr auto jsonFields = std::tuple_cat(
      ItemBaseData::jsonFields, std::make_tuple(engine::JsonField("enabled", &ShopItemData::enabled),
                                                engine::JsonField("title", &ShopItemData::title),
                                                engine::JsonField("unlockType", &ShopItemData::unlockType),
                                                engine::JsonField("price", &ShopItemData::price),
                                                engine::JsonField("previewImage", &ShopItemData::previewImage),
                                                engine::JsonField("previewLocked", &ShopItemData::previewLocked),
                                                engine::JsonField("localizedKey", &ShopItemData::localizedKey)));
};

// A cat. Its id is its skin name.
class CharacterData : public ShopItemData {
 public:
  CharacterData() { itemType = ListItemType::Character; }

  std::string sound;
  std::string skeletonDataAsset;
  std::string skinName;
  ItemColor feetColor;
  bool disabledOnIOS = false;
  int groupIndex = 0;
  std::string specialAction;
  int floorNumber = 0;

  void SetAnimationData(const std::string& skeleton) { skeletonDataAsset = skeleton; }
  // Also places the cat on that floor of the tower.
  void SetFloorNumberData(int number);
  void SetID() { id = skinName; }

  static constexpr auto jsonFields =
      std::tuple_cat(ShopItemData::jsonFields,
                     std::make_tuple(engine::JsonField("sound", &CharacterData::sound),
                                     engine::JsonField("skeletonDataAsset", &CharacterData::skeletonDataAsset),
                                     engine::JsonField("skinName", &CharacterData::skinName),
                                     engine::JsonField("feetColor", &CharacterData::feetColor),
                                     engine::JsonField("disabledOnIOS", &CharacterData::disabledOnIOS),
                                     engine::JsonField("groupIndex", &CharacterData::groupIndex),
                                     engine::JsonField("specialAction", &CharacterData::specialAction),
                                     engine::JsonField("floorNumber", &CharacterData::floorNumber)));
};

// A skeleton shared by a group of cats.
struct CharacterGroupData {
  int groupIndex = 0;
  std::string dataAsset;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("groupIndex", &CharacterGroupData::groupIndex),
                                                     engine::JsonField("dataAsset", &CharacterGroupData::dataAsset));
};

// The pictures a food's notes wear, per lane colour (0 brown, 1 pink) unless said otherwise; the
// track turns it into its note theme.
struct FoodNoteThemeData {
  std::vector<std::string> ShortNoteSprites;
  std::vector<std::string> HeavyShortNoteSprites;
  bool haveBaseLayer = true;
  float baseOffset = 0.0f;
  std::vector<std::string> BaseLayerSprites;
  std::vector<std::string> PinkMidLayerSprites;
  std::vector<std::string> BrownMidLayerSprites;
  bool haveTopLayer = false;
  float topOffset = 0.0f;
  std::vector<std::string> TopLayerSprites;
  int midLayerMode = 0;
  float numberBaseLayerSprite = 0.0f;
  // Three per lane colour: short, long, heavy.
  std::vector<std::string> BrokenSprites;
  ItemColor BrownTextColor{0.45f, 0.27f, 0.13f, 1.0f};
  ItemColor PinkTextColor{0.95f, 0.45f, 0.65f, 1.0f};
  bool StackingLayersOverlap = false;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("ShortNoteSprites", &FoodNoteThemeData::ShortNoteSprites),
                      engine::JsonField("HeavyShortNoteSprites", &FoodNoteThemeData::HeavyShortNoteSprites),
                      engine::JsonField("haveBaseLayer", &FoodNoteThemeData::haveBaseLayer),
                      engine::JsonField("baseOffset", &FoodNoteThemeData::baseOffset),
                      engine::JsonField("BaseLayerSprites", &FoodNoteThemeData::BaseLayerSprites),
                      engine::JsonField("PinkMidLayerSprites", &FoodNoteThemeData::PinkMidLayerSprites),
                      engine::JsonField("BrownMidLayerSprites", &FoodNoteThemeData::BrownMidLayerSprites),
                      engine::JsonField("haveTopLayer", &FoodNoteThemeData::haveTopLayer),
                      engine::JsonField("topOffset", &FoodNoteThemeData::topOffset),
                      engine::JsonField("TopLayerSprites", &FoodNoteThemeData::TopLayerSprites),
                      engine::JsonField("midLayerMode", &FoodNoteThemeData::midLayerMode),
                      engine::JsonField("numberBaseLayerSprite", &FoodNoteThemeData::numberBaseLayerSprite),
                      engine::JsonField("BrokenSprites", &FoodNoteThemeData::BrokenSprites),
                      engine::JsonField("BrownTextColor", &FoodNoteThemeData::BrownTextColor),
                      engine::JsonField("PinkTextColor", &FoodNoteThemeData::PinkTextColor),
                      engine::JsonField("StackingLayersOverlap", &FoodNoteThemeData::StackingLayersOverlap));
};

// A note look.
class FoodItemData : public ShopItemData {
 public:
  FoodItemData() { itemType = ListItemType::Food; }

  FoodNoteThemeData noteThemeData;
  float stackOffset = 0.0f;
  std::string dishImage;

  static constexpr auto jsonFields = std::tuple_cat(
      ShopItemData::jsonFields, std::make_tuple(engine::JsonField("noteThemeData", &FoodItemData::noteThemeData),
                                                engine::JsonField("stackOffset", &FoodItemData::stackOffset),
                                                engine::JsonField("dishImage", &FoodItemData::dishImage)));
};

// The three pictures the cats wear in a theme.
struct ThemeGamePlayObject {
  std::string basketSprite;
  std::string feetSprite;
  std::string effectSprite;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("basketSprite", &ThemeGamePlayObject::basketSprite),
                      engine::JsonField("feetSprite", &ThemeGamePlayObject::feetSprite),
                      engine::JsonField("effectSprite", &ThemeGamePlayObject::effectSprite));
};

// A scenery theme.
class ThemeItemData : public ShopItemData {
 public:
  ThemeItemData() { itemType = ListItemType::Theme; }

  ThemeGamePlayObject gamePlayObject;
  // The backdrop picture of the theme's gameplay background.
  std::string themeBackgroundTemplate;
  bool isOnListShelf = false;
  bool isOnSyncBarImage = false;

  static constexpr auto jsonFields = std::tuple_cat(
      ShopItemData::jsonFields,
      std::make_tuple(engine::JsonField("gamePlayObject", &ThemeItemData::gamePlayObject),
                      engine::JsonField("themeBackgroundTemplate", &ThemeItemData::themeBackgroundTemplate),
                      engine::JsonField("isOnListShelf", &ThemeItemData::isOnListShelf),
                      engine::JsonField("isOnSyncBarImage", &ThemeItemData::isOnSyncBarImage)));
};

// A room's cat slot in the tower; priced and owned like any shop item.
class CharacterSlotData : public ShopItemData {
 public:
  CharacterSlotData() { itemType = ListItemType::CharacterSlot; }
};

// A decoration of a tower room. Never owned just by being Free.
class DecorationData : public ShopItemData {
 public:
  DecorationData() { itemType = ListItemType::Decoration; }

  std::string decorationAsset;

  static constexpr auto jsonFields =
      std::tuple_cat(ShopItemData::jsonFields,
                     std::make_tuple(engine::JsonField("decorationAsset", &DecorationData::decorationAsset)));
};

// The built-in resource "CharacterData".
struct ListCharacterData {
  std::vector<CharacterGroupData> groups;
  std::vector<CharacterData> listItems;

  // Every cat takes the skeleton of the last group of its index; a cat without one keeps its own.
  void UpdateAnimationData();
  void UpdateIndex();
  void UpdateGroupIndex() {}

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("groups", &ListCharacterData::groups),
                                                     engine::JsonField("listItems", &ListCharacterData::listItems));
};

// The built-in resource "FoodItemData".
struct ListFoodData {
  std::vector<FoodItemData> listItems;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listItems", &ListFoodData::listItems));
};

// The built-in resource "ThemeItemData".
struct ListThemeData {
  std::vector<ThemeItemData> listItems;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listItems", &ListThemeData::listItems));
};

struct ListShopItemData {
  std::vector<ShopItemData> listItems;

  void UpdateIndex();

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listItems", &ListShopItemData::listItems));
};

using CharacterDataPtr = std::shared_ptr<CharacterData>;
using FoodItemDataPtr = std::shared_ptr<FoodItemData>;
