#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/json/JsonRecord.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "platform/headless/HeadlessHost.h"

// The built-in item records (Resources/Data: "CharacterData", "FoodItemData", "ThemeItemData",
// "ThemeDataAsset") read with the engine's JSON reader into plain records of their fields.
namespace {

struct ColorRecord {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("r", &ColorRecord::r), engine::JsonField("g", &ColorRecord::g),
                      engine::JsonField("b", &ColorRecord::b), engine::JsonField("a", &ColorRecord::a));
};

enum class Unlock {
  Free = 0,
  Currency = 1,
  Ads = 2,
  Progression = 3,
  NotAvailable = 4,
  DailyReward = 5,
  RoomReward = 6,
  EventAds = 8,
  EventReward = 9,
  None = 10
};

struct ShopItemRecord {
  std::string id;
  int index = -1;
  int itemType = -1;
  bool enabled = false;
  std::string title;
  Unlock unlockType = Unlock::None;
  int price = -1;
  std::string previewImage;
  std::string previewLocked;
  std::string localizedKey;
  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("id", &ShopItemRecord::id), engine::JsonField("index", &ShopItemRecord::index),
      engine::JsonField("itemType", &ShopItemRecord::itemType), engine::JsonField("enabled", &ShopItemRecord::enabled),
      engine::JsonField("title", &ShopItemRecord::title), engine::JsonField("unlockType", &ShopItemRecord::unlockType),
      engine::JsonField("price", &ShopItemRecord::price),
      engine::JsonField("previewImage", &ShopItemRecord::previewImage),
      engine::JsonField("previewLocked", &ShopItemRecord::previewLocked),
      engine::JsonField("localizedKey", &ShopItemRecord::localizedKey));
};

struct CharacterRecord : ShopItemRecord {
  std::string sound;
  std::string skeletonDataAsset;
  std::string skinName;
  ColorRecord feetColor{0, 0, 0, 0};
  bool disabledOnIOS = true;
  int groupIndex = -1;
  std::string specialAction;
  int floorNumber = -1;
  static constexpr auto jsonFields =
      std::tuple_cat(ShopItemRecord::jsonFields,
                     std::make_tuple(engine::JsonField("sound", &CharacterRecord::sound),
                                     engine::JsonField("skeletonDataAsset", &CharacterRecord::skeletonDataAsset),
                                     engine::JsonField("skinName", &CharacterRecord::skinName),
                                     engine::JsonField("feetColor", &CharacterRecord::feetColor),
                                     engine::JsonField("disabledOnIOS", &CharacterRecord::disabledOnIOS),
                                     engine::JsonField("groupIndex", &CharacterRecord::groupIndex),
                                     engine::JsonField("specialAction", &CharacterRecord::specialAction),
                                     engine::JsonField("floorNumber", &CharacterRecord::floorNumber)));
};

struct CharacterGroupRecord {
  int groupIndex = -1;
  std::string dataAsset;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("groupIndex", &CharacterGroupRecord::groupIndex),
                                                     engine::JsonField("dataAsset", &CharacterGroupRecord::dataAsset));
};

struct ListCharacterRecord {
  std::vector<CharacterGroupRecord> groups;
  std::vector<CharacterRecord> listItems;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("groups", &ListCharacterRecord::groups),
                                                     engine::JsonField("listItems", &ListCharacterRecord::listItems));
};

struct NoteThemeRecord {
  std::vector<std::string> ShortNoteSprites, HeavyShortNoteSprites;
  bool haveBaseLayer = true;
  float baseOffset = 0;
  std::vector<std::string> BaseLayerSprites, PinkMidLayerSprites, BrownMidLayerSprites;
  bool haveTopLayer = false;
  float topOffset = 0;
  std::vector<std::string> TopLayerSprites;
  int midLayerMode = -1;
  float numberBaseLayerSprite = 0;
  std::vector<std::string> BrokenSprites;
  ColorRecord BrownTextColor, PinkTextColor;
  bool StackingLayersOverlap = false;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("ShortNoteSprites", &NoteThemeRecord::ShortNoteSprites),
                      engine::JsonField("HeavyShortNoteSprites", &NoteThemeRecord::HeavyShortNoteSprites),
                      engine::JsonField("haveBaseLayer", &NoteThemeRecord::haveBaseLayer),
                      engine::JsonField("baseOffset", &NoteThemeRecord::baseOffset),
                      engine::JsonField("BaseLayerSprites", &NoteThemeRecord::BaseLayerSprites),
                      engine::JsonField("PinkMidLayerSprites", &NoteThemeRecord::PinkMidLayerSprites),
                      engine::JsonField("BrownMidLayerSprites", &NoteThemeRecord::BrownMidLayerSprites),
                      engine::JsonField("haveTopLayer", &NoteThemeRecord::haveTopLayer),
                      engine::JsonField("topOffset", &NoteThemeRecord::topOffset),
                      engine::JsonField("TopLayerSprites", &NoteThemeRecord::TopLayerSprites),
                      engine::JsonField("midLayerMode", &NoteThemeRecord::midLayerMode),
                      engine::JsonField("numberBaseLayerSprite", &NoteThemeRecord::numberBaseLayerSprite),
                      engine::JsonField("BrokenSprites", &NoteThemeRecord::BrokenSprites),
                      engine::JsonField("BrownTextColor", &NoteThemeRecord::BrownTextColor),
                      engine::JsonField("PinkTextColor", &NoteThemeRecord::PinkTextColor),
                      engine::JsonField("StackingLayersOverlap", &NoteThemeRecord::StackingLayersOverlap));
};

struct FoodRecord : ShopItemRecord {
  NoteThemeRecord noteThemeData;
  float stackOffset = 0;
  std::string dishImage;
  static constexpr auto jsonFields = std::tuple_cat(
      ShopItemRecord::jsonFields, std::make_tuple(engine::JsonField("noteThemeData", &FoodRecord::noteThemeData),
                                                  engine::JsonField("stackOffset", &FoodRecord::stackOffset),
                                                  engine::JsonField("dishImage", &FoodRecord::dishImage)));
};

struct ListFoodRecord {
  std::vector<FoodRecord> listItems;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listItems", &ListFoodRecord::listItems));
};

struct GamePlayObjectRecord {
  std::string basketSprite, feetSprite, effectSprite;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("basketSprite", &GamePlayObjectRecord::basketSprite),
                      engine::JsonField("feetSprite", &GamePlayObjectRecord::feetSprite),
                      engine::JsonField("effectSprite", &GamePlayObjectRecord::effectSprite));
};

struct ThemeRecord : ShopItemRecord {
  GamePlayObjectRecord gamePlayObject;
  std::string themeBackgroundTemplate;
  bool isOnListShelf = false;
  bool isOnSyncBarImage = false;
  static constexpr auto jsonFields = std::tuple_cat(
      ShopItemRecord::jsonFields,
      std::make_tuple(engine::JsonField("gamePlayObject", &ThemeRecord::gamePlayObject),
                      engine::JsonField("themeBackgroundTemplate", &ThemeRecord::themeBackgroundTemplate),
                      engine::JsonField("isOnListShelf", &ThemeRecord::isOnListShelf),
                      engine::JsonField("isOnSyncBarImage", &ThemeRecord::isOnSyncBarImage)));
};

struct ListThemeRecord {
  std::vector<ThemeRecord> listItems;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listItems", &ListThemeRecord::listItems));
};

struct ThemeComponentBase {
  virtual ~ThemeComponentBase() = default;
};
struct ThemeComponentImage : ThemeComponentBase {
  std::string image;
  int id = -1;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("image", &ThemeComponentImage::image),
                                                     engine::JsonField("id", &ThemeComponentImage::id));
};
struct ThemeComponentText : ThemeComponentBase {
  int id = -1;
  bool isOutLined = false;
  ColorRecord textColor, outlinedColor;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &ThemeComponentText::id),
                      engine::JsonField("isOutLined", &ThemeComponentText::isOutLined),
                      engine::JsonField("textColor", &ThemeComponentText::textColor),
                      engine::JsonField("outlinedColor", &ThemeComponentText::outlinedColor));
};
struct ThemeComponentTextAll : ThemeComponentBase {
  bool isOutLined = false;
  ColorRecord textColorChangeToAll, outlinedColorChangeToAll;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("isOutLined", &ThemeComponentTextAll::isOutLined),
                      engine::JsonField("textColorChangeToAll", &ThemeComponentTextAll::textColorChangeToAll),
                      engine::JsonField("outlinedColorChangeToAll", &ThemeComponentTextAll::outlinedColorChangeToAll));
};

struct ListThemeDataAssetRecord {
  std::vector<std::unique_ptr<ThemeComponentBase>> themeDataAssetDefault;
  std::map<std::string, std::vector<std::unique_ptr<ThemeComponentBase>>> listThemeDataAsset;
  ColorRecord outlineColorDefault{0, 0, 0, 0};
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("themeDataAssetDefault", &ListThemeDataAssetRecord::themeDataAssetDefault),
                      engine::JsonField("listThemeDataAsset", &ListThemeDataAssetRecord::listThemeDataAsset),
                      engine::JsonField("outlineColorDefault", &ListThemeDataAssetRecord::outlineColorDefault));
};

// The fixed shop order of the cat ids.
const std::vector<std::string> kCatOrder = {"Brown_Cat",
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

const std::vector<std::string> kThemeIds = {
    "Default", "theme_waterpark", "Christmas_Frozen", "Christmas_House", "Winter", "Spring", "Beach", "CommingSoon"};

class ItemRecordsTest : public ::testing::Test {
 protected:
  platform::HeadlessHost host;

  void SetUp() override {
    host.AttachRenderer();
    static bool registered = false;
    if (!registered) {
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentImage>("ThemeComponentImage");
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentText>("ThemeComponentText");
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentTextAll>("ThemeComponentTextAll");
      registered = true;
    }
  }

  template <class T>
  static T Read(const std::string& name) {
    T out{};
    const auto json = engine::Resources::LoadJson(engine::Resources::AssetPath(name));
    EXPECT_TRUE(json.has_value()) << "missing record " << name;
    if (!json) return out;
    engine::JsonReadContext ctx{name, {}, 0};
    EXPECT_TRUE(engine::FromJson(*json, out, ctx)) << name << " is not a record of its kind";
    EXPECT_EQ(ctx.errors, 0) << name << " has fields of the wrong kind";
    return out;
  }

  static bool PictureExists(const std::string& name) {
    if (name.empty()) return false;
    const engine::Vector2 size = engine::Sprite::Create(name)->TextureSize();
    return size.x > 0 && size.y > 0;
  }

  static void ExpectPicture(const std::string& owner, const std::string& field, const std::string& name) {
    EXPECT_TRUE(PictureExists(name)) << owner << "." << field << ": missing picture \"" << name << "\"";
  }

  static void ExpectPictures(const std::string& owner, const std::string& field, const std::vector<std::string>& names,
                             size_t count) {
    EXPECT_EQ(names.size(), count) << owner << "." << field;
    for (const auto& n : names) ExpectPicture(owner, field, n);
  }

  static void ExpectShopItem(const ShopItemRecord& item, int index, int itemType) {
    EXPECT_FALSE(item.id.empty());
    EXPECT_EQ(item.index, index) << item.id;
    EXPECT_EQ(item.itemType, itemType) << item.id;
    EXPECT_TRUE(item.enabled) << item.id;
    EXPECT_FALSE(item.title.empty()) << item.id;
    EXPECT_FALSE(item.localizedKey.empty()) << item.id << ": no translation key for its name";
    EXPECT_NE(item.unlockType, Unlock::None) << item.id;
    EXPECT_GE(item.price, 0) << item.id;
    ExpectPicture(item.id, "previewImage", item.previewImage);
    ExpectPicture(item.id, "previewLocked", item.previewLocked);
  }
};

TEST_F(ItemRecordsTest, CatsFollowTheShopOrderWithTheirSkinsPicturesAndSounds) {
  const auto list = Read<ListCharacterRecord>("CharacterData");
  ASSERT_GE(list.listItems.size(), 12u);
  ASSERT_FALSE(list.groups.empty());
  const auto skeletonFile = engine::Resources::Locate(list.groups[0].dataAsset);
  ASSERT_TRUE(skeletonFile.has_value()) << "missing skeleton " << list.groups[0].dataAsset;
  const auto skeleton = engine::SkeletonData::Load(*skeletonFile).data;
  ASSERT_NE(skeleton, nullptr);

  std::set<std::string> ids;
  std::map<Unlock, int> kinds;
  size_t lastOrder = 0;
  bool pastOrder = false;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const CharacterRecord& cat = list.listItems[i];
    ExpectShopItem(cat, static_cast<int>(i), 2);
    EXPECT_TRUE(ids.insert(cat.id).second) << "cat listed twice: " << cat.id;
    EXPECT_EQ(cat.id, cat.skinName);
    EXPECT_NE(skeleton->FindSkin(cat.skinName), nullptr) << "cat " << cat.id << ": missing skin " << cat.skinName;
    EXPECT_TRUE(engine::Resources::Exists(cat.skeletonDataAsset))
        << cat.id << ": missing skeleton " << cat.skeletonDataAsset;
    EXPECT_TRUE(engine::Resources::Exists(cat.sound + ".wav") || engine::Resources::Exists(cat.sound + ".mp3"))
        << cat.id << ": missing sound " << cat.sound;
    if (!cat.specialAction.empty()) {
      EXPECT_NE(skeleton->FindAnimation(cat.specialAction), nullptr)
          << cat.id << ": missing animation " << cat.specialAction;
    }
    bool found = false;
    for (const auto& g : list.groups) found = found || g.groupIndex == cat.groupIndex;
    EXPECT_TRUE(found) << cat.id << ": no group " << cat.groupIndex;
    EXPECT_EQ(cat.feetColor.a, 1.0f) << cat.id;
    ++kinds[cat.unlockType];
    // Cats of the fixed order come first and in that order.
    auto at = std::find(kCatOrder.begin(), kCatOrder.end(), cat.id);
    if (at == kCatOrder.end()) {
      pastOrder = true;
    } else {
      EXPECT_FALSE(pastOrder) << cat.id << " follows a cat outside the order";
      const size_t pos = static_cast<size_t>(at - kCatOrder.begin());
      if (i > 0) {
        EXPECT_GT(pos, lastOrder) << cat.id << " out of order";
      }
      lastOrder = pos;
    }
  }
  EXPECT_EQ(list.listItems[0].id, "Brown_Cat");
  EXPECT_EQ(list.listItems[1].id, "White_Cat");
  EXPECT_EQ(list.listItems[0].unlockType, Unlock::Free);
  EXPECT_EQ(list.listItems[1].unlockType, Unlock::Free);
  EXPECT_GE(kinds[Unlock::Currency], 1);
  EXPECT_GE(kinds[Unlock::Ads], 1);
  EXPECT_GE(kinds[Unlock::Progression], 1);
  EXPECT_EQ(kinds[Unlock::DailyReward], 3);
  EXPECT_EQ(kinds[Unlock::NotAvailable], 1);
  EXPECT_GE(kinds[Unlock::EventAds], 1);
}

TEST_F(ItemRecordsTest, FoodsNameEveryPictureOfTheirNoteThemes) {
  const auto list = Read<ListFoodRecord>("FoodItemData");
  ASSERT_GE(list.listItems.size(), 7u);
  std::set<int> modes;
  std::set<std::string> ids;
  int comingSoon = 0;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const FoodRecord& food = list.listItems[i];
    ExpectShopItem(food, static_cast<int>(i), 3);
    EXPECT_TRUE(ids.insert(food.id).second) << "food listed twice: " << food.id;
    ExpectPicture(food.id, "dishImage", food.dishImage);
    EXPECT_GT(food.stackOffset, 0.0f) << food.id;
    const NoteThemeRecord& t = food.noteThemeData;
    ExpectPictures(food.id, "ShortNoteSprites", t.ShortNoteSprites, 2);
    ExpectPictures(food.id, "HeavyShortNoteSprites", t.HeavyShortNoteSprites, 2);
    ExpectPictures(food.id, "BaseLayerSprites", t.BaseLayerSprites, 2);
    ExpectPictures(food.id, "TopLayerSprites", t.TopLayerSprites, 2);
    ExpectPictures(food.id, "BrokenSprites", t.BrokenSprites, 6);
    EXPECT_FALSE(t.PinkMidLayerSprites.empty()) << food.id;
    EXPECT_FALSE(t.BrownMidLayerSprites.empty()) << food.id;
    for (const auto& n : t.PinkMidLayerSprites) ExpectPicture(food.id, "PinkMidLayerSprites", n);
    for (const auto& n : t.BrownMidLayerSprites) ExpectPicture(food.id, "BrownMidLayerSprites", n);
    EXPECT_GE(t.midLayerMode, 0);
    EXPECT_LE(t.midLayerMode, 2);
    modes.insert(t.midLayerMode);
    if (food.unlockType == Unlock::NotAvailable) ++comingSoon;
  }
  EXPECT_EQ(list.listItems[0].unlockType, Unlock::Free);
  EXPECT_EQ(comingSoon, 1);
  EXPECT_EQ(modes.size(), 3u) << "every long-note body mode is used";
  for (const char* id : {"Candy", "Halloween_Food", "LunarNewYear_Food"}) {
    EXPECT_TRUE(ids.count(id)) << "missing food " << id;
  }
}

TEST_F(ItemRecordsTest, EveryLongNoteBodyHasItsPictures) {
  const auto bodies = engine::Resources::LoadJson("Sprites/Food/Foods");
  ASSERT_TRUE(bodies.has_value());
  std::set<std::string> kinds;
  for (const auto& food : (*bodies)["foods"]) {
    const std::string id = food["id"].get<std::string>();
    kinds.insert(food["bodyKind"].get<std::string>());
    for (const char* key : {"body", "line", "startCap", "endCap", "toppings"}) {
      if (!food.contains(key)) continue;
      for (const auto& name : food[key]) ExpectPicture(id, key, name.get<std::string>());
    }
  }
  for (const char* kind : {"StackingLayers", "Stretched", "SourCandy", "WormCandy", "Noodles"}) {
    EXPECT_TRUE(kinds.count(kind)) << "no food with the long-note body " << kind;
  }
}

TEST_F(ItemRecordsTest, EveryNamedThemeLoadsWithItsPictures) {
  const auto list = Read<ListThemeRecord>("ThemeItemData");
  std::set<std::string> ids;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const ThemeRecord& theme = list.listItems[i];
    ExpectShopItem(theme, static_cast<int>(i), 6);
    ids.insert(theme.id);
    ExpectPicture(theme.id, "gamePlayObject.basketSprite", theme.gamePlayObject.basketSprite);
    ExpectPicture(theme.id, "gamePlayObject.feetSprite", theme.gamePlayObject.feetSprite);
    ExpectPicture(theme.id, "gamePlayObject.effectSprite", theme.gamePlayObject.effectSprite);
    ExpectPicture(theme.id, "themeBackgroundTemplate", theme.themeBackgroundTemplate);
  }
  for (const auto& id : kThemeIds) EXPECT_TRUE(ids.count(id)) << "missing theme " << id;
  ASSERT_FALSE(list.listItems.empty());
  EXPECT_EQ(list.listItems[0].id, "Default");
  EXPECT_EQ(list.listItems[0].unlockType, Unlock::Free);
}

TEST_F(ItemRecordsTest, EveryShopItemNamesItsOwnTranslationKey) {
  // The key of an item's name is "<kind>_name_<id>"; no two items share one, so each name can be
  // translated on its own (the texts of all keys are checked in TranslationsTest).
  std::map<std::string, std::string> owners;  // key -> "<resource> <id>"
  const auto expect = [&owners](const ShopItemRecord& item, const std::string& resource, const std::string& kind) {
    EXPECT_EQ(item.localizedKey, kind + "_name_" + item.id) << resource << " " << item.id;
    auto [at, inserted] = owners.emplace(item.localizedKey, resource + " " + item.id);
    EXPECT_TRUE(inserted) << resource << " " << item.id << " and " << at->second << " share the key "
                          << item.localizedKey;
  };
  for (const auto& cat : Read<ListCharacterRecord>("CharacterData").listItems) expect(cat, "CharacterData", "cat");
  for (const auto& food : Read<ListFoodRecord>("FoodItemData").listItems) expect(food, "FoodItemData", "food");
  for (const auto& theme : Read<ListThemeRecord>("ThemeItemData").listItems) expect(theme, "ThemeItemData", "theme");
  EXPECT_GE(owners.size(), 12u + 7u + 8u);
}

TEST_F(ItemRecordsTest, ThemeComponentRecordsKeepTheirKinds) {
  const auto asset = Read<ListThemeDataAssetRecord>("ThemeDataAsset");
  ASSERT_FALSE(asset.themeDataAssetDefault.empty());
  int images = 0, texts = 0, all = 0;
  for (const auto& record : asset.themeDataAssetDefault) {
    if (auto* image = dynamic_cast<const ThemeComponentImage*>(record.get())) {
      ++images;
      ExpectPicture("ThemeDataAsset", "image " + std::to_string(image->id), image->image);
    } else if (dynamic_cast<const ThemeComponentText*>(record.get())) {
      ++texts;
    } else if (dynamic_cast<const ThemeComponentTextAll*>(record.get())) {
      ++all;
    }
  }
  EXPECT_EQ(images, 9);
  EXPECT_EQ(texts, 10);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(asset.outlineColorDefault.a, 1.0f);
}

}  // namespace
