/*
 * Drives the asset bundle test panel through its inputs, as a user would, and checks the status
 * text, the stored preferences and the banner placed in the holder. The fixture builds the panel
 * by hand inside a scratch assets folder, and EventBundle makes real zipped bundles that tests
 * either write where the panel looks for files or serve from a local HTTP server. Loading is
 * asynchronous, so tests start it, step the host until a condition holds, and only then look at
 * the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "events/screens/TestAddressableAssets.h"
#include "songs/AssetBundleLoader.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"
#include "support/ZipWriter.h"

using engine::PlayerPrefs;

namespace {

// Has 32 hexadecimal digits, which a web load accepts. The shorter "abc" is enough for a file name
// but is refused as a web hash.
const std::string kHash = "0123456789abcdef0123456789abcdef";

// A bundle holding the event configuration, padded so that fractions of it are easy to reach.
std::string EventBundle(const testsupport::ScratchFolder& folder, const std::string& configJson) {
  nlohmann::json manifest{{"name", "events"},
                          {"hash", kHash},
                          {"assets",
                           {{{"name", "LiveOpsEventConfig"}, {"type", "json"}, {"path", "config.json"}},
                            {{"name", "Padding"}, {"type", "bytes"}, {"path", "padding.bin"}}}}};
  // Bytes that do not compress, so the file is some thousands of bytes long.
  std::string padding(4000, '\0');
  // A fixed seed gives the same padding on every run. The generator wraps around as unsigned
  // arithmetic does, and the top byte is used because the low bits of such a generator repeat
  // quickly.
  unsigned state = 12345;
  for (char& c : padding) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  const std::string zip = folder.Join("events.zip");
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns a string.
  EXPECT_TRUE(testsupport::WriteZip(
      zip, {{"manifest.json", manifest.dump()}, {"config.json", configJson}, {"padding.bin", padding}}));
  // The zip is only a stepping stone: callers want the bytes, to store under a name of their
  // choice or to serve. A failed read gives an empty string.
  std::string bytes = engine::Files::ReadText(zip).value_or("");
  engine::Files::DeleteFile(zip);
  return bytes;
}

class TestAddressableAssetsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    engine::Paths::SetAssetsPath(assets.path());
    engine::Files::MakeFolder(assets.Join("StreamingAssets"));
    engine::Files::MakeFolder(assets.Join("StreamingAssets/AssetBundles"));
    engine::Files::MakeFolder(assets.Join("StreamingAssets/AssetBundles/" + AssetBundleLoader::PlatformName()));
    GameTest::SetUp();
    // The configurations in these tests name this prefab as their banner, so it must be registered
    // before a load can place one.
    engine::Prefabs::Register("Test/EventBanner", [](engine::GameObject* parent) {
      return engine::GameObject::Create("EventBanner", parent);
    });
    auto* root = engine::GameObject::CreateWith<engine::RectTransform>("Panel");
    panel = root->AddComponent<TestAddressableAssets>();
    // These stand for values set in a scene. They are assigned before the first frame because the
    // inputs take their starting texts from them.
    panel->assetBundleUrl = "events";
    panel->hash = "abc";
    panel->crc = 42;
    auto input = [root](const char* name) {
      return engine::Ref<engine::InputField>(
          engine::GameObject::CreateWith<engine::RectTransform>(name, root)->AddComponent<engine::InputField>());
    };
    panel->urlInput = input("Url");
    panel->hashInput = input("Hash");
    panel->crcInput = input("Crc");
    panel->status = engine::Ref<engine::Text>(
        engine::GameObject::CreateWith<engine::RectTransform>("Status", root)->AddComponent<engine::Text>());
    panel->dropdown = engine::Ref<engine::Dropdown>(
        engine::GameObject::CreateWith<engine::RectTransform>("Source", root)->AddComponent<engine::Dropdown>());
    panel->dropdown->AddOptions({"bundle", "addressable", "nothing"});
    panel->toggle = engine::Ref<engine::Toggle>(
        engine::GameObject::CreateWith<engine::RectTransform>("FromFile", root)->AddComponent<engine::Toggle>());
    panel->holder = engine::Ref<engine::GameObject>(engine::GameObject::Create("Holder", root));
    // After this frame the inputs hold their starting texts, so what a test types with Enter is
    // not overwritten by them.
    host->Step();
  }
  void TearDown() override {
    engine::AssetBundle::UnloadAllAssetBundles(false);
    GameTest::TearDown();
    // The assets path is static, so it is reset to keep later tests from looking in this fixture's
    // folder.
    engine::Paths::SetAssetsPath("");
  }

  // The name here is the full file name, bundle name and hash joined by an underscore:
  // "events_abc" is what the panel opens for "events" and "abc".
  std::string BundleFile(const std::string& name) const {
    return assets.Join("StreamingAssets/AssetBundles/" + AssetBundleLoader::PlatformName() + "/" + name);
  }
  std::string Status() const { return panel->status->text(); }
  void Enter(const std::string& url, const std::string& hash, const std::string& crc) {
    panel->urlInput->SetText(url);
    panel->hashInput->SetText(hash);
    panel->crcInput->SetText(crc);
  }
  // Exactly one child, so a banner placed twice fails as well as one not placed.
  bool BannerPlaced() const { return panel->holder->childCount() == 1; }

  testsupport::ScratchFolder assets;
  testsupport::ScratchFolder scratch;
  TestAddressableAssets* panel = nullptr;
};

TEST_F(TestAddressableAssetsTest, TheBundlePathTakesOnlyAPlainNameAndAHexHash) {
  EXPECT_EQ(
      TestAddressableAssets::GetAssetPath("events", "abc"),
      engine::Paths::streamingAssetsPath() + "/AssetBundles/" + AssetBundleLoader::PlatformName() + "/events_abc");
  struct Case {
    const char* name;
    const char* hash;
  };
  // Each row breaks one rule: separators of either kind, a parent folder, an empty part, or a hash
  // with characters that are not hexadecimal. The other part is valid, so the refusal can only
  // come from the broken one.
  const Case refused[] = {{"../events", "abc"}, {"a/b", "abc"},    {"..", "abc"},      {"", "abc"},
                          {"events", ""},       {"events", "xyz"}, {"events", "../a"}, {"ev\\ents", "abc"}};
  for (const Case& c : refused) {
    EXPECT_FALSE(TestAddressableAssets::GetAssetPath(c.name, c.hash)) << c.name << " " << c.hash;
  }
}

TEST_F(TestAddressableAssetsTest, PercentsAreWholeAndRoundedDown) {
  struct Case {
    float progress;
    int percent;
  };
  // 0.29f is slightly less than 0.29, so multiplying it by 100 in double precision and cutting off
  // the fraction would give 28. The row for 0.999 makes sure that 100 appears only for a finished
  // load.
  const Case cases[] = {{0.0f, 0}, {0.379f, 37}, {0.29f, 29}, {0.999f, 99}, {1.0f, 100}};
  for (const Case& c : cases) EXPECT_EQ(TestAddressableAssets::WholePercent(c.progress), c.percent) << c.progress;
}

TEST_F(TestAddressableAssetsTest, TheInputsStartFromTheStoredValuesOrTheScenes) {
  EXPECT_EQ(panel->urlInput->text(), "events");
  EXPECT_EQ(panel->hashInput->text(), "abc");
  EXPECT_EQ(panel->crcInput->text(), "42");
}

TEST_F(TestAddressableAssetsTest, TheNothingSourceStoresAndLoadsNothing) {
  panel->dropdown->SetValue(TestAddressableAssets::kNothing);
  Enter("other", kHash, "7");
  panel->LoadAssetBundle();
  panel->ClearCache();
  // A few frames give a load that was started by mistake the time to change the status.
  host->Step(3);
  for (const std::string& key :
       {TestAddressableAssets::KEY_URL, TestAddressableAssets::KEY_HASH, TestAddressableAssets::KEY_CRC}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  EXPECT_EQ(Status(), "");
}

TEST_F(TestAddressableAssetsTest, AFileBundleShowsTheEventBannerAndTheInputsAreKept) {
  // The file is named after the fixture's own url and hash, because this test leaves the inputs
  // untouched.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(BundleFile("events_abc"),
                                             EventBundle(scratch, R"({"eventHomeBannerPrefab": "Test/EventBanner"})")));
  panel->toggle->SetIsOn(true);
  panel->LoadAssetBundle();
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [this] { return panel->loadedAssetBundle != nullptr; }));
  EXPECT_TRUE(BannerPlaced());
  EXPECT_EQ(PlayerPrefs::GetString(TestAddressableAssets::KEY_URL), "events");
  EXPECT_EQ(PlayerPrefs::GetString(TestAddressableAssets::KEY_HASH), "abc");
  // The CRC is stored as the text of its input, not as a number.
  EXPECT_EQ(PlayerPrefs::GetString(TestAddressableAssets::KEY_CRC), "42");
}

TEST_F(TestAddressableAssetsTest, AnUnsafeNameOrAMissingFileLoadsNothing) {
  panel->toggle->SetIsOn(true);
  Enter("../../Resources/events", "abc", "0");
  panel->LoadAssetBundle();
  host->Step(3);
  EXPECT_EQ(Status(), "Invalid bundle name or hash");
  // A well-formed name passes the name check, so this load gets as far as the file and reports a
  // different status from the one above.
  Enter("missing", "abc", "0");
  panel->LoadAssetBundle();
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [this] { return Status() == "Failed"; }));
  EXPECT_FALSE(BannerPlaced());
}

TEST_F(TestAddressableAssetsTest, AHashOrCrcThatDoesNotParseStopsAWebLoadWithAnError) {
  panel->toggle->SetIsOn(false);
  Enter("http://127.0.0.1:9/events", "abc", "0");
  panel->LoadAssetBundle();
  // Read without stepping a frame: the inputs are checked inside LoadAssetBundle itself.
  EXPECT_EQ(Status(), "Invalid hash: abc");
  // The hash is valid this time, so the check gets past it to the CRC, whose trailing letter makes
  // it fail.
  Enter("http://127.0.0.1:9/events", kHash, "12x");
  panel->LoadAssetBundle();
  EXPECT_EQ(Status(), "Invalid CRC: 12x");
}

TEST_F(TestAddressableAssetsTest, AWebLoadShowsItsWholePercentThenTheBanner) {
  std::string bytes = EventBundle(scratch, R"({"eventHomeBannerPrefab": "Test/EventBanner"})");
  testsupport::LoopbackHttpServer server;
  // Rounding up keeps the share received at or above 0.379. With more than 4000 bytes one extra
  // byte adds less than 0.025 percent, so the status stays at 37: of 4500 bytes, 1706 are sent, or
  // 37.9 percent.
  const size_t pause = static_cast<size_t>(std::ceil(bytes.size() * 0.379));
  server.ServePaced("/events", bytes, {pause});
  panel->toggle->SetIsOn(false);
  Enter(server.Url("/events"), kHash, "0");
  panel->LoadAssetBundle();
  ASSERT_TRUE(testsupport::StepTimelessUntil(*host, [this] { return Status() == "Loading 37%"; })) << Status();
  // The rest is held back until the 37 percent status has been seen; released earlier, the load
  // could run past it between two frames.
  server.Release();
  ASSERT_TRUE(testsupport::StepTimelessUntil(*host, [this] { return Status() == "Loading success"; })) << Status();
  EXPECT_TRUE(BannerPlaced());
}

TEST_F(TestAddressableAssetsTest, ABundleWithoutTheConfigurationOrItsBannerPlacesNothing) {
  // A configuration with no banner name, then one that is valid JSON but not an object.
  for (const char* config : {R"({"eventHomeBannerPrefab": null})", R"([1, 2])"}) {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    ASSERT_TRUE(engine::Files::WriteTextAtomic(BundleFile("events_abc"), EventBundle(scratch, config)));
    panel->toggle->SetIsOn(true);
    // Without the reset, the wait below would be satisfied at once by the bundle of the previous
    // pass.
    panel->loadedAssetBundle.reset();
    panel->LoadAssetBundle();
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [this] { return panel->loadedAssetBundle != nullptr; }));
    EXPECT_FALSE(BannerPlaced()) << config;
  }
}

}  // namespace
