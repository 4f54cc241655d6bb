/*
 * Holds the built-in shop records against the things they refer to: pictures, skins, animations,
 * sounds and translation keys. Read turns a document into a typed value, and ReadList then goes
 * through the raw JSON again, because a typed value cannot show whether a field was written or
 * merely kept its default. Most tests walk such a list by position, with ExpectShopItem covering
 * what cats, foods and themes have in common. One test instead lets ShopManager load the data and
 * compares its lists with the typed ones. SetUp attaches the renderer needed for picture sizes and
 * registers the theme component kinds before a document is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/Log.h"
#include "engine/anim/SkeletonData.h"
#include "engine/json/JsonRecord.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "platform/headless/HeadlessHost.h"

// The built-in item records (Resources/Data: "CharacterData", "FoodItemData", "ThemeItemData") read
// through the shop's record types, and "ThemeDataAsset" into plain records of its fields.
namespace {

// Starts as opaque white, so a missing channel would go unnoticed in the typed value.
struct ColorRecord {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("r", &ColorRecord::r), engine::JsonField("g", &ColorRecord::g),
                      engine::JsonField("b", &ColorRecord::b), engine::JsonField("a", &ColorRecord::a));
};

using Unlock = ItemUnlockType;

// Every field a record lists is written in the document, so no record leans on a default.
template <class T>
void ExpectEveryField(const engine::Json& record, const std::string& owner) {
  // The assertion leaves only this function; the calling loop goes on with the next record.
  ASSERT_TRUE(record.is_object()) << owner;
  std::vector<const char*> names;
  // Unpacks the tuple and collects the name of each field, so a field added to jsonFields is
  // required at once without a change here. Nested records are not entered: only the presence of
  // their field is checked.
  std::apply([&names](const auto&... field) { (names.push_back(field.name), ...); }, T::jsonFields);
  for (const char* name : names) EXPECT_TRUE(record.contains(name)) << owner << " has no " << name;
}

// The virtual destructor does two jobs: a component can be deleted through a pointer to this base,
// and dynamic_cast can tell the kinds apart.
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

// The lists own their components through unique_ptr, so this record can be moved but not copied.
struct ListThemeDataAssetRecord {
  std::vector<std::unique_ptr<ThemeComponentBase>> themeDataAssetDefault;
  std::map<std::string, std::vector<std::unique_ptr<ThemeComponentBase>>> listThemeDataAsset;
  // Starts transparent, unlike other colours, so that a later check for an alpha of 1 proves the
  // value came from the document.
  ColorRecord outlineColorDefault{0, 0, 0, 0};
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("themeDataAssetDefault", &ListThemeDataAssetRecord::themeDataAssetDefault),
                      engine::JsonField("listThemeDataAsset", &ListThemeDataAssetRecord::listThemeDataAsset),
                      engine::JsonField("outlineColorDefault", &ListThemeDataAssetRecord::outlineColorDefault));
};

// A reference to the shop's own order, not a copy. Binding it reads nothing while statics are
// initialised, so it does not matter which of the two is set up first.
const std::vector<std::string>& kCatOrder = ShopManager::characterOrdering;

const std::vector<std::string> kThemeIds = {
    "Default", "theme_waterpark", "Christmas_Frozen", "Christmas_House", "Winter", "Spring", "Beach", "CommingSoon"};

class ItemRecordsTest : public ::testing::Test {
 protected:
  platform::HeadlessHost host;

  void SetUp() override {
    host.AttachRenderer();
    // SetUp runs for every test, but the flag lasts for the whole process, so each kind is
    // registered once.
    static bool registered = false;
    if (!registered) {
      // These names select the type to build when a component is read into a pointer to the base,
      // so they must match the kind names in the document.
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentImage>("ThemeComponentImage");
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentText>("ThemeComponentText");
      engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentTextAll>("ThemeComponentTextAll");
      registered = true;
    }
  }

  template <class T>
  static T Read(const std::string& name) {
    // Returned as it stands when the document is missing, so callers check that a list has entries
    // before indexing it. Fatal assertions cannot be used here, because the function returns a
    // value.
    T out{};
    const auto json = engine::Resources::LoadJson(engine::Resources::AssetPath(name));
    EXPECT_TRUE(json.has_value()) << "missing record " << name;
    if (!json) return out;
    // Collects errors field by field. A document can be accepted as a whole and still have bad
    // fields, so the count is checked separately from the result.
    engine::JsonReadContext ctx{name, {}, 0};
    EXPECT_TRUE(engine::FromJson(*json, out, ctx)) << name << " is not a record of its kind";
    EXPECT_EQ(ctx.errors, 0) << name << " has fields of the wrong kind";
    return out;
  }

  static bool PictureExists(const std::string& name) {
    // An empty name is turned down before a sprite is made, so a picture field left blank fails
    // like a missing file.
    if (name.empty()) return false;
    const engine::Vector2 size = engine::Sprite::Create(name)->TextureSize();
    return size.x > 0 && size.y > 0;
  }

  static void ExpectPicture(const std::string& owner, const std::string& field, const std::string& name) {
    EXPECT_TRUE(PictureExists(name)) << owner << "." << field << ": missing picture \"" << name << "\"";
  }

  static void ExpectPictures(const std::string& owner, const std::string& field, const std::vector<std::string>& names,
                             size_t count) {
    // Not fatal: with a wrong count the pictures that are listed are still checked.
    EXPECT_EQ(names.size(), count) << owner << "." << field;
    for (const auto& n : names) ExpectPicture(owner, field, n);
  }

  // Reads the list asset and checks that each of its records writes every field of its type.
  template <class List>
  static List ReadList(const std::string& name) {
    const List list = Read<List>(name);
    const auto json = engine::Resources::LoadJson(engine::Resources::AssetPath(name));
    // Read has already reported a missing document, so nothing more is added here.
    if (!json || !json->contains("listItems")) return list;
    using Item = typename decltype(List::listItems)::value_type;
    // The item type is taken from the list's own vector, so one function serves cats, foods and
    // themes.
    for (const auto& record : (*json)["listItems"]) ExpectEveryField<Item>(record, name);
    return list;
  }

  // The index must equal the place in the document, which rules out gaps and repeats; inserting an
  // item means renumbering those after it. The callers pass item type 2 for cats, 3 for foods and
  // 6 for themes.
  static void ExpectShopItem(const ShopItemData& item, int index, int itemType) {
    EXPECT_FALSE(item.id.empty());
    EXPECT_EQ(item.index, index) << item.id;
    EXPECT_EQ(static_cast<int>(item.itemType), itemType) << item.id;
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
  const auto list = ReadList<ListCharacterData>("CharacterData");
  // Also makes the fixed positions read at the end of the test valid.
  ASSERT_GE(list.listItems.size(), 12u);
  ASSERT_FALSE(list.groups.empty());
  // The skeleton of the first group stands for all cats: skins and special actions are looked up
  // in it, while the skeleton a cat names itself only has to exist.
  const auto skeletonFile = engine::Resources::Locate(list.groups[0].dataAsset);
  ASSERT_TRUE(skeletonFile.has_value()) << "missing skeleton " << list.groups[0].dataAsset;
  const auto skeleton = engine::SkeletonData::Load(*skeletonFile).data;
  ASSERT_NE(skeleton, nullptr);

  std::set<std::string> ids;
  std::map<Unlock, int> kinds;
  size_t lastOrder = 0;
  bool pastOrder = false;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const CharacterData& cat = list.listItems[i];
    ExpectShopItem(cat, static_cast<int>(i), 2);
    EXPECT_TRUE(ids.insert(cat.id).second) << "cat listed twice: " << cat.id;
    EXPECT_EQ(cat.id, cat.skinName);
    EXPECT_NE(skeleton->FindSkin(cat.skinName), nullptr) << "cat " << cat.id << ": missing skin " << cat.skinName;
    EXPECT_TRUE(engine::Resources::Exists(cat.skeletonDataAsset))
        << cat.id << ": missing skeleton " << cat.skeletonDataAsset;
    // The record gives the sound without an extension, and either format will do.
    EXPECT_TRUE(engine::Resources::Exists(cat.sound + ".wav") || engine::Resources::Exists(cat.sound + ".mp3"))
        << cat.id << ": missing sound " << cat.sound;
    // The special action is optional, but one that is named must exist.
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
    // Once a cat outside the order has been seen, any ordered cat after it fails. Gaps are
    // allowed: positions 0, 1, 3 pass, but 0, 2, 1 do not.
    if (at == kCatOrder.end()) {
      pastOrder = true;
    } else {
      EXPECT_FALSE(pastOrder) << cat.id << " follows a cat outside the order";
      const size_t pos = static_cast<size_t>(at - kCatOrder.begin());
      // The first cat has nothing before it. It may stand at position 0, which would not be
      // greater than the initial 0.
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
  // Daily rewards and unavailable cats are counted exactly, so adding one means changing the
  // number here; the other kinds only need to occur. A kind that was not seen reads as 0.
  EXPECT_EQ(kinds[Unlock::DailyReward], 3);
  EXPECT_EQ(kinds[Unlock::NotAvailable], 1);
  EXPECT_GE(kinds[Unlock::EventAds], 1);
}

TEST_F(ItemRecordsTest, TheShopLoadsTheBuiltInCatsInTheirOwnOrder) {
  const auto list = ReadList<ListCharacterData>("CharacterData");
  // Has to exist before the shop loads, or the messages counted below would be missed.
  engine::Log::Capture log;
  ShopManager::LoadCharacterData();
  ShopManager::LoadFoodItemData();
  // Fatal, because the loop uses the same index for both lists.
  ASSERT_EQ(ShopManager::CharacterData->size(), list.listItems.size());
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    EXPECT_EQ(ShopManager::CharacterData.value()[i]->id, list.listItems[i].id);
    EXPECT_EQ(log.Count("not found:" + list.listItems[i].id), 0) << list.listItems[i].id;
  }
  EXPECT_EQ(ShopManager::ListFoodData->size(), ReadList<ListFoodData>("FoodItemData").listItems.size());
  // Nothing in this test chooses a food, so the current one has to be the default.
  EXPECT_EQ(ShopManager::CurrentFood()->id, "Default");
}

TEST_F(ItemRecordsTest, FoodsNameEveryPictureOfTheirNoteThemes) {
  const auto list = ReadList<ListFoodData>("FoodItemData");
  ASSERT_GE(list.listItems.size(), 7u);
  std::set<int> modes;
  std::set<std::string> ids;
  int comingSoon = 0;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const FoodItemData& food = list.listItems[i];
    ExpectShopItem(food, static_cast<int>(i), 3);
    EXPECT_TRUE(ids.insert(food.id).second) << "food listed twice: " << food.id;
    ExpectPicture(food.id, "dishImage", food.dishImage);
    EXPECT_GT(food.stackOffset, 0.0f) << food.id;
    const FoodNoteThemeData& t = food.noteThemeData;
    // These lists have a fixed length, and a picture too few or too many fails. The middle layers
    // below may have any number of pictures above zero.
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
    // Together with the range from 0 to 2 checked above, three distinct values at the end mean
    // that each mode is used by some food.
    modes.insert(t.midLayerMode);
    if (food.unlockType == Unlock::NotAvailable) ++comingSoon;
  }
  EXPECT_EQ(list.listItems[0].unlockType, Unlock::Free);
  // Exactly one food may be marked as not available.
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
      // A food lists only the parts its body has, so an absent key is no failure, but every
      // picture under a present key must exist.
      if (!food.contains(key)) continue;
      for (const auto& name : food[key]) ExpectPicture(id, key, name.get<std::string>());
    }
  }
  // Each of these kinds needs at least one food. Further kinds would pass unnoticed.
  for (const char* kind : {"StackingLayers", "Stretched", "SourCandy", "WormCandy", "Noodles"}) {
    EXPECT_TRUE(kinds.count(kind)) << "no food with the long-note body " << kind;
  }
}

TEST_F(ItemRecordsTest, EveryNamedThemeLoadsWithItsPictures) {
  const auto list = ReadList<ListThemeData>("ThemeItemData");
  std::set<std::string> ids;
  for (size_t i = 0; i < list.listItems.size(); ++i) {
    const ThemeItemData& theme = list.listItems[i];
    ExpectShopItem(theme, static_cast<int>(i), 6);
    ids.insert(theme.id);
    ExpectPicture(theme.id, "gamePlayObject.basketSprite", theme.gamePlayObject.basketSprite);
    ExpectPicture(theme.id, "gamePlayObject.feetSprite", theme.gamePlayObject.feetSprite);
    ExpectPicture(theme.id, "gamePlayObject.effectSprite", theme.gamePlayObject.effectSprite);
    ExpectPicture(theme.id, "themeBackgroundTemplate", theme.themeBackgroundTemplate);
  }
  // The ids are a required minimum: other themes may be added, and apart from "Default" in first
  // place their order is free.
  for (const auto& id : kThemeIds) EXPECT_TRUE(ids.count(id)) << "missing theme " << id;
  ASSERT_FALSE(list.listItems.empty());
  EXPECT_EQ(list.listItems[0].id, "Default");
  EXPECT_EQ(list.listItems[0].unlockType, Unlock::Free);
}

TEST_F(ItemRecordsTest, EveryShopItemNamesItsOwnTranslationKey) {
  // The key of an item's name is "<kind>_name_<id>"; no two items share one, so each name can be
  // translated on its own (the texts of all keys are checked in TranslationsTest).
  std::map<std::string, std::string> owners;  // key -> "<resource> <id>"
  // For the food "Candy" the key must be exactly "food_name_Candy". The resource name serves only
  // the messages.
  const auto expect = [&owners](const ShopItemData& item, const std::string& resource, const std::string& kind) {
    EXPECT_EQ(item.localizedKey, kind + "_name_" + item.id) << resource << " " << item.id;
    // emplace leaves an existing entry alone, so on a clash the iterator points at the first owner
    // and the message can name both items.
    auto [at, inserted] = owners.emplace(item.localizedKey, resource + " " + item.id);
    EXPECT_TRUE(inserted) << resource << " " << item.id << " and " << at->second << " share the key "
                          << item.localizedKey;
  };
  // The loop keeps the temporary list alive until it ends, because listItems is a data member of
  // it.
  for (const auto& cat : ReadList<ListCharacterData>("CharacterData").listItems) expect(cat, "CharacterData", "cat");
  for (const auto& food : ReadList<ListFoodData>("FoodItemData").listItems) expect(food, "FoodItemData", "food");
  for (const auto& theme : ReadList<ListThemeData>("ThemeItemData").listItems) expect(theme, "ThemeItemData", "theme");
  // At least 12 cats, 7 foods and 8 themes, 27 keys in all. Shared keys count once, so clashes
  // lower the number as well.
  EXPECT_GE(owners.size(), 12u + 7u + 8u);
}

TEST_F(ItemRecordsTest, ThemeComponentRecordsKeepTheirKinds) {
  const auto asset = Read<ListThemeDataAssetRecord>("ThemeDataAsset");
  ASSERT_FALSE(asset.themeDataAssetDefault.empty());
  int images = 0, texts = 0, all = 0;
  // The three kinds are siblings, so the order of the casts does not matter. A record of none of
  // these kinds is not counted, and only images have a picture to look up.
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
  // The counts are exact, so a component that was dropped or read as another kind shows up as a
  // shifted number.
  EXPECT_EQ(images, 9);
  EXPECT_EQ(texts, 10);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(asset.outlineColorDefault.a, 1.0f);
}

}  // namespace
