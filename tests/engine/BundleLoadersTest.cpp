/*
 * Runs the built-in sprite, audio and prefab bundle loaders end to end. Tests that load assets zip
 * a manifest and its asset files into a scratch folder through Open, then ask the bundle for typed
 * assets by name. The headless host collects the log that the failure tests read, while the
 * scratch folder also holds the cache directory where sprite pictures land. SetUp has to come
 * first, because it points the cache path there and registers both the loaders and the prefab
 * template that the bundles refer to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BuiltInBundleLoaders.h"
#include "engine/io/Files.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "support/PngWriter.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

using engine::AssetBundle;
using engine::BundlePrefab;
using engine::BundleSpriteCache;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A fixture that cannot be read gives an empty string instead of an error here, so the audio test
// asserts on that before it builds a bundle.
std::string Wav() {
  return engine::Files::ReadText(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/tone440_16bit_stereo.wav")
      .value_or("");
}

// Makes one entry of the manifest's asset list. The path has to equal the name of a zip entry
// handed to Open, since a bundle whose listed file is absent is refused.
nlohmann::json Asset(const char* name, const char* type, const char* path) {
  return {{"name", name}, {"type", type}, {"path", path}};
}

class BundleLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is global state, so each test gets its own folder; pictures left by another test
    // would upset the checks that count cached files.
    engine::Paths::SetTemporaryCachePath(folder.Join("cache"));
    // Another suite may have replaced or removed one of them.
    engine::RegisterBuiltInBundleLoaders();
    engine::Prefabs::Register("Tests/BundleBadge",
                              [](engine::GameObject* parent) { return engine::GameObject::Create("Badge", parent); });
  }
  void TearDown() override {
    // Passing false drops the bundles but leaves objects already loaded from them alone.
    AssetBundle::UnloadAllAssetBundles(false);
    engine::Paths::SetTemporaryCachePath("");
  }

  // Takes the files by value so that the manifest can be appended to the caller's list. The result
  // is null when the bundle is refused, which is why callers assert on it before loading anything.
  std::shared_ptr<AssetBundle> Open(const std::string& name, const std::vector<nlohmann::json>& assets, Entries files) {
    // The hash only has to be well formed, 32 hex digits; it is not computed from the contents,
    // and every bundle made here carries the same one.
    files.push_back(
        {"manifest.json",
         nlohmann::json{{"name", name}, {"hash", "00112233445566778899aabbccddeeff"}, {"assets", assets}}.dump()});
    std::string path = folder.Join(name + ".bundle");
    EXPECT_TRUE(testsupport::WriteZip(path, files));
    return AssetBundle::LoadFromFile(path);
  }

  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
};

// Follows one picture from zip entry to cache file to sprite, then shows that the cache goes by
// picture content and not by bundle or asset name.
TEST_F(BundleLoaders, SpriteIsWrittenToTheCacheOnceAndSizedFromItsPicture) {
  const std::string png = testsupport::MakePng(16, 8, engine::Color(0, 1, 0));
  ASSERT_FALSE(png.empty());
  auto bundle = Open("icons", {Asset("Icon", "sprite", "ui/icon.png")}, {{"ui/icon.png", png}});
  ASSERT_TRUE(bundle);
  auto sprite = bundle->LoadAsset<engine::Sprite>("Icon");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name, "Icon");
  EXPECT_EQ(engine::Files::Parent(sprite->texture), BundleSpriteCache::Folder());
  EXPECT_TRUE(BundleSpriteCache::Owns(sprite->texture));
  EXPECT_EQ(engine::Files::ReadText(sprite->texture), png);
  EXPECT_FLOAT_EQ(sprite->PixelRect().width, 16);
  EXPECT_FLOAT_EQ(sprite->PixelRect().height, 8);
  // 16 pixels come out as 0.16 world units, so the sprite uses 100 pixels per unit.
  EXPECT_NEAR(sprite->WorldSize().x, 0.16f, 1e-6f);
  // A second load hands back the same object, not an equal copy.
  EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("Icon"), sprite);

  // The same picture in another bundle shares the file; another picture gets its own.
  const std::string red = testsupport::MakePng(16, 8, engine::Color(1, 0, 0));
  auto other = Open("more", {Asset("Same", "sprite", "a.png"), Asset("Red", "sprite", "b.png")},
                    {{"a.png", png}, {"b.png", red}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->LoadAsset<engine::Sprite>("Same")->texture, sprite->texture);
  EXPECT_NE(other->LoadAsset<engine::Sprite>("Red")->texture, sprite->texture);
  // Icon, Same and Red are three loads of two distinct pictures, so two files remain.
  EXPECT_EQ(engine::Files::ListFiles(BundleSpriteCache::Folder()).size(), 2u);
}

// The same file decoded straight from disk supplies the expected samples, channels and frequency,
// so no audio values are written out here.
TEST_F(BundleLoaders, AudioIsDecodedFromTheBundlesBytes) {
  const std::string wav = Wav();
  ASSERT_FALSE(wav.empty());
  auto bundle = Open("sounds", {Asset("Tone", "audio", "sfx/tone.wav")}, {{"sfx/tone.wav", wav}});
  ASSERT_TRUE(bundle);
  auto clip = bundle->LoadAsset<engine::AudioClip>("Tone");
  ASSERT_TRUE(clip);
  auto direct = engine::AudioClip::LoadFromFile(std::string(DRAVONQUIL_SOURCE_DIR) +
                                                "/tests/fixtures/audio/tone440_16bit_stereo.wav");
  ASSERT_TRUE(direct);
  EXPECT_EQ(clip->name(), "Tone");
  EXPECT_EQ(clip->samples(), direct->samples());
  EXPECT_EQ(clip->channels(), direct->channels());
  EXPECT_EQ(clip->frequency(), direct->frequency());
  EXPECT_TRUE(clip->isLoaded());
  // The clip can be reloaded even though it came from bundle bytes and not from a file of its own.
  EXPECT_TRUE(clip->canReload());
}

// A prefab asset may be JSON with a "prefab" key or plain text holding just the path. The plain
// file ends in a newline that must be trimmed, or the path would not match the registered one.
TEST_F(BundleLoaders, PrefabReferenceBuildsTheRegisteredTemplate) {
  auto bundle = Open("prefabs", {Asset("Badge", "prefab", "badge.json"), Asset("Plain", "prefab", "plain.txt")},
                     {{"badge.json", R"({"prefab": "Tests/BundleBadge"})"}, {"plain.txt", "Tests/BundleBadge\n"}});
  ASSERT_TRUE(bundle);
  auto badge = bundle->LoadAsset<BundlePrefab>("Badge");
  auto plain = bundle->LoadAsset<BundlePrefab>("Plain");
  ASSERT_TRUE(badge);
  ASSERT_TRUE(plain);
  EXPECT_EQ(badge->path, "Tests/BundleBadge");
  EXPECT_EQ(plain->path, "Tests/BundleBadge");
  auto* parent = engine::GameObject::Create("Holder");
  // The name passed here replaces "Badge", which the template gives its object.
  engine::GameObject* built = badge->Instantiate(parent, "Shown Badge");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->name(), "Shown Badge");
  EXPECT_EQ(built->transform().parent(), &parent->transform());
}

TEST_F(BundleLoaders, UnloadingWithObjectsEmptiesWhatWasLoaded) {
  auto bundle = Open(
      "all",
      {Asset("Icon", "sprite", "icon.png"), Asset("Tone", "audio", "tone.wav"), Asset("Badge", "prefab", "badge.txt")},
      {{"icon.png", testsupport::MakePng(4, 4, engine::Color::White())},
       {"tone.wav", Wav()},
       {"badge.txt", "Tests/BundleBadge"}});
  ASSERT_TRUE(bundle);
  auto sprite = bundle->LoadAsset<engine::Sprite>("Icon");
  auto clip = bundle->LoadAsset<engine::AudioClip>("Tone");
  auto badge = bundle->LoadAsset<BundlePrefab>("Badge");
  ASSERT_TRUE(sprite && clip && badge);
  // Passing true also empties the loaded objects. The test's shared pointers stay valid, so the
  // checks below look at live objects that have lost their content.
  bundle->Unload(true);
  EXPECT_TRUE(sprite->texture.empty());
  EXPECT_FALSE(clip->isLoaded());
  EXPECT_EQ(badge->Instantiate(), nullptr);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "its bundle was unloaded"));
}

TEST_F(BundleLoaders, UnreadableAssetsAreNullAndLogged) {
  // The bundle itself opens, because contents are read only when an asset is asked for. The cut
  // picture keeps 12 bytes: the 8-byte PNG signature and a 4-byte chunk length, so there is no
  // width or height to read.
  auto bundle =
      Open("bad",
           {Asset("NotPng", "sprite", "a.png"), Asset("Cut", "sprite", "b.png"), Asset("Noise", "audio", "c.mp3"),
            Asset("Nobody", "prefab", "d.txt"), Asset("NoKey", "prefab", "e.json"), Asset("Empty", "prefab", "f.txt")},
           {{"a.png", "GIF89a not a png at all"},
            {"b.png", testsupport::MakePng(4, 4, engine::Color::White()).substr(0, 12)},
            {"c.mp3", std::string(300, '\x55')},
            {"d.txt", "Tests/NoSuchPrefab"},
            {"e.json", R"({"path": 3})"},
            {"f.txt", "  \n"}});
  ASSERT_TRUE(bundle);
  struct Case {
    // Wrapped in a function so that the load runs inside the loop, after the log has been cleared.
    std::function<bool()> loadIsNull;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {[&] { return !bundle->LoadAsset<engine::Sprite>("NotPng"); }, "NotPng (sprite) in bundle bad: not a PNG"},
      {[&] { return !bundle->LoadAsset<engine::Sprite>("Cut"); }, "Cut (sprite) in bundle bad: not a PNG"},
      {[&] { return !bundle->LoadAsset<engine::AudioClip>("Noise"); }, "Noise (audio) in bundle bad"},
      {[&] { return !bundle->LoadAsset<BundlePrefab>("Nobody"); }, "no prefab is registered at 'Tests/NoSuchPrefab'"},
      {[&] { return !bundle->LoadAsset<BundlePrefab>("NoKey"); }, "no \"prefab\" path"},
      {[&] { return !bundle->LoadAsset<BundlePrefab>("Empty"); }, "names no prefab"},
  };
  for (const auto& c : cases) {
    host.log().Clear();
    EXPECT_TRUE(c.loadIsNull()) << c.logged;
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.logged)) << c.logged;
  }
  // Neither refused sprite may leave a file behind.
  EXPECT_TRUE(engine::Files::ListFiles(BundleSpriteCache::Folder()).empty());
}

// The accepted name has 16 lowercase hex digits, a dash, a number and ".png", directly inside the
// cache folder. Upper case, a missing number, an extra suffix or a subfolder is refused. The "/./"
// path leads to the same folder and is still refused, so the path is judged as written.
TEST_F(BundleLoaders, TheCacheOwnsOnlyItsOwnPictureNames) {
  const std::string folderPath = BundleSpriteCache::Folder();
  const std::string good = folderPath + "/0123456789abcdef-42.png";
  // No such file was created, so ownership depends on the path alone.
  EXPECT_TRUE(BundleSpriteCache::Owns(good));
  for (const std::string& path :
       {std::string("/etc/passwd"), std::string("BundleSprites/0123456789abcdef-42.png"), folderPath + "/icon.png",
        folderPath + "/0123456789ABCDEF-42.png", folderPath + "/0123456789abcdef-.png",
        folderPath + "/0123456789abcdef-42.png.txt", folderPath + "/sub/0123456789abcdef-42.png",
        folderPath + "/../0123456789abcdef-42.png", folderPath + "/./0123456789abcdef-42.png",
        std::string("/tmp/0123456789abcdef-42.png")}) {
    EXPECT_FALSE(BundleSpriteCache::Owns(path)) << path;
  }
}

}  // namespace
