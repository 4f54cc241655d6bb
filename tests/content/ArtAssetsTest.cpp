/*
 * Checks that the art the game names is really there: pictures are created as sprites through the
 * renderer the fixture attaches, and the cat skeleton is parsed by the engine's loader. The names
 * come from the constant lists below and from JSON documents among the assets, and each test walks
 * such a set and loads what it names. The skin tests tie the sides together: a skin named by a
 * list or a record is looked up in the parsed skeleton, and the attachments it shows are followed
 * to their pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Every name a cat figure plays, by the roles the cat animator, relax, entrance and reward
// figures give them (see assets/README.md).
const std::vector<std::string> kCatAnimations = {
    "idle",        "idle_lick",      "idle_look",         "idle_stretch",  "idle_playing",
    "eat_short",   "eat_long_begin", "eat_long_loop",     "eat_long_end",  "missed",
    "lose",        "victory",        "loading",           "tail",          "listening",
    "house_sleep", "house_wave",     "house_dance",       "special_spin",  "idle_to_relax",
    "relax",       "start",          "reward_background", "reward_action", "reward_happy"};

// The first cats of the shop's fixed order; the first two are the default left and right cats.
const std::vector<std::string> kFirstCats = {"Brown_Cat", "White_Cat", "Yellow_Cat", "Cat_Bunny"};

// Bare names: the test puts the folder in front, so "Floor" becomes "Sprites/Themes/Default/Floor"
// and only the default theme is covered.
const std::vector<std::string> kThemePictures = {"Background", "Shelf", "SyncBar", "Floor", "Basket", "Feet", "Effect"};

const std::vector<std::string> kUiPictures = {
    "ButtonPrimary", "ButtonSecondary", "ButtonClose", "ButtonBack", "ButtonIcon",  "Panel",      "Popup",
    "Tab",           "TabSelected",     "ToggleOn",    "ToggleOff",  "SliderTrack", "SliderFill", "SliderKnob",
    "ProgressTrack", "ProgressFill",    "Badge",       "Logo",       "Splash"};

const std::vector<std::string> kIcons = {"Coin",  "Star", "Heart",     "HeartEmpty", "Gem",      "Token", "Lock",
                                         "Video", "Play", "Pause",     "Home",       "Settings", "Shop",  "Songs",
                                         "Tower", "Gift", "MusicNote", "SoundOn",    "SoundOff"};

class ArtAssetsTest : public ::testing::Test {
 protected:
  // A new host for each test, since gtest builds a fresh fixture object every time.
  platform::HeadlessHost host;

  // Texture sizes come from the backend that draws screenshots, which reads the real files.
  void SetUp() override { host.AttachRenderer(); }

  // Needs the renderer from SetUp. The tests read a size that is not above zero as a missing
  // picture.
  static engine::Vector2 PictureSize(const std::string& resource) {
    return engine::Sprite::Create(resource)->TextureSize();
  }

  // May return null, so callers assert on the result before they use it. The warnings of the load
  // are dropped here.
  static engine::SkeletonDataPtr CatSkeleton() {
    const auto file = engine::Resources::Locate("Skeletons/Cat");
    if (!file) return nullptr;
    return engine::SkeletonData::Load(*file).data;
  }
};

TEST_F(ArtAssetsTest, EveryRecordedPictureLoadsAtItsSize) {
  const auto records = engine::Resources::LoadJson("Sprites/Sprites");
  ASSERT_TRUE(records.has_value());
  const auto& pictures = (*records)["pictures"];
  // Without this floor an empty or cut-down document would pass, as the loop would have little or
  // nothing to compare.
  ASSERT_GT(pictures.size(), 100u);
  for (const auto& [name, rec] : pictures.items()) {
    const engine::Vector2 size = PictureSize(name);
    // The record holds width first, then height. Exact comparison works because float holds whole
    // pixel counts of this magnitude without rounding.
    EXPECT_EQ(size.x, rec["size"][0].get<float>()) << "picture " << name;
    EXPECT_EQ(size.y, rec["size"][1].get<float>()) << "picture " << name;
  }
}

TEST_F(ArtAssetsTest, NamedPicturesOfThemeFoodAndInterfaceExist) {
  std::vector<std::string> names;
  for (const auto& n : kThemePictures) names.push_back("Sprites/Themes/Default/" + n);
  // Two colours times eight kinds give sixteen names, from "ShortBrown" to "BrokenHeavyPink".
  for (const char* colour : {"Brown", "Pink"}) {
    for (const char* kind :
         {"Short", "Heavy", "BaseLayer", "MidLayer", "TopLayer", "BrokenShort", "BrokenLong", "BrokenHeavy"}) {
      names.push_back(std::string("Sprites/Food/Default/") + kind + colour);
    }
  }
  names.push_back("Sprites/Food/Default/EndSongBar");
  for (const auto& n : kUiPictures) names.push_back("Sprites/UI/" + n);
  for (const auto& n : kIcons) names.push_back("Sprites/UI/Icons/" + n);
  for (const auto& cat : kFirstCats) {
    names.push_back("Sprites/Cats/Previews/" + cat);
    names.push_back("Sprites/Cats/Previews/" + cat + "_Locked");
  }
  for (const auto& n : names) {
    // An expectation, not an assertion, so one run lists all the missing pictures.
    const engine::Vector2 size = PictureSize(n);
    EXPECT_TRUE(size.x > 0 && size.y > 0) << "missing picture " << n;
  }
}

TEST_F(ArtAssetsTest, CatSkeletonHasEveryAnimationNamed) {
  const auto data = CatSkeleton();
  ASSERT_NE(data, nullptr) << "missing skeleton Skeletons/Cat";
  for (const auto& name : kCatAnimations) {
    // Presence and length are checked apart, because an animation can exist under its name and
    // still last no time.
    EXPECT_NE(data->FindAnimation(name), nullptr) << "missing animation " << name;
    EXPECT_GT(data->AnimationDuration(name), 0.0f) << "animation without length " << name;
  }
}

TEST_F(ArtAssetsTest, CatSkeletonParsesWithoutWarnings) {
  const auto file = engine::Resources::Locate("Skeletons/Cat");
  ASSERT_TRUE(file.has_value());
  // Loads the file itself instead of using CatSkeleton, which keeps only the data; each warning
  // then becomes a failure of its own.
  const auto result = engine::SkeletonData::Load(*file);
  ASSERT_TRUE(result);
  for (const auto& w : result.warnings) ADD_FAILURE() << "skeleton warning: " << w;
}

TEST_F(ArtAssetsTest, EveryCatSkinHasEveryAttachmentItShows) {
  const auto data = CatSkeleton();
  ASSERT_NE(data, nullptr);
  // The default skin supplies what a cat's skin leaves out, so it must exist before any skin can
  // be judged.
  const engine::SkinData* fallback = data->FindSkin("default");
  ASSERT_NE(fallback, nullptr);
  // Every (slot, attachment) the setup pose or an animation can show.
  std::set<std::pair<int, std::string>> shown;
  // An empty attachment name means the slot shows nothing, so there is nothing to look up.
  for (const auto& slot : data->slots) {
    if (!slot.attachment.empty()) shown.insert({slot.index, slot.attachment});
  }
  // Animations can swap attachments, so their keys count too. The set drops repeats: an attachment
  // keyed in ten animations is checked once per skin.
  for (const auto& anim : data->animations) {
    for (const auto& timeline : anim.attachments) {
      for (const auto& key : timeline.keys) {
        if (!key.attachment.empty()) shown.insert({timeline.slot, key.attachment});
      }
    }
  }
  // Starting from the fixed list makes a listed cat that the skeleton lacks fail at FindSkin;
  // taking only the skeleton's own names would hide it.
  std::vector<std::string> skins = kFirstCats;
  for (const auto& s : data->SkinNames()) {
    if (s != "default" && std::find(skins.begin(), skins.end(), s) == skins.end()) skins.push_back(s);
  }
  for (const auto& skinName : skins) {
    const engine::SkinData* skin = data->FindSkin(skinName);
    ASSERT_NE(skin, nullptr) << "missing skin " << skinName;
    for (const auto& [slot, attachment] : shown) {
      // The cat's own skin wins and the default skin is asked second. The assertion must stop the
      // test here, because the attachment is dereferenced just below.
      const engine::AttachmentData* a = skin->Find(slot, attachment);
      if (!a) a = fallback->Find(slot, attachment);
      ASSERT_NE(a, nullptr) << "skin " << skinName << " lacks attachment " << attachment << " of slot "
                            << data->slots[slot].name;
      const engine::Vector2 size = PictureSize(a->texture);
      EXPECT_TRUE(size.x > 0 && size.y > 0) << "skin " << skinName << ": missing picture " << a->texture;
    }
  }
}

TEST_F(ArtAssetsTest, EveryCatRecordNamesASkinAndItsPreviews) {
  const auto data = CatSkeleton();
  ASSERT_NE(data, nullptr);
  const auto records = engine::Resources::LoadJson("Sprites/Cats/Cats");
  ASSERT_TRUE(records.has_value());
  std::vector<std::string> ids;
  for (const auto& cat : (*records)["cats"]) {
    const std::string id = cat["id"].get<std::string>();
    ids.push_back(id);
    EXPECT_NE(data->FindSkin(cat["skinName"].get<std::string>()), nullptr) << "no skin for cat " << id;
    for (const char* key : {"previewImage", "previewLocked"}) {
      EXPECT_GT(PictureSize(cat[key].get<std::string>()).x, 0.0f) << "cat " << id << " lacks " << key;
    }
  }
  // Guards the indexing below. Only the first four places are fixed; later cats may come in any
  // order.
  ASSERT_GE(ids.size(), kFirstCats.size());
  for (size_t i = 0; i < kFirstCats.size(); ++i) EXPECT_EQ(ids[i], kFirstCats[i]) << "cat order at " << i;
}

}  // namespace
