/*
 * Checks how AssetBundleLoader chooses, refuses, fetches and unpacks asset bundles, using real zip
 * files in temporary folders, a loopback web server and a host that the test steps by hand.
 * Helpers turn plain values into bundle bytes and JSON records; a test puts these in place, calls
 * Initialize, and then asks for a load or an update. Files and lists are written before the call
 * that reads them. The loader's state is static, so tests that run several cases clear its updated
 * records between them. Results are judged by the stored record, the callbacks that ran and the
 * lines in the log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/Crc32.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/json/JsonRecord.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"
#include "support/ZipWriter.h"
#include "ui/localization/LocalizationLibrary.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Two well-formed hashes of 32 hex digits. They differ, so a stored record's hash tells which of
// two competing records won.
const std::string kHashA = "0123456789abcdef0123456789abcdef";
const std::string kHashB = "fedcba9876543210fedcba9876543210";

// One asset of a test bundle. The manifest gets the name and type, while the body becomes a
// separate zip entry, so it may hold binary data such as a PNG.
struct Asset {
  std::string name;
  std::string type;
  std::string body;
};

// A bundle's bytes: the manifest and one file per asset.
std::string BundleBytes(const testsupport::ScratchFolder& folder, const std::string& hash,
                        const std::vector<Asset>& assets) {
  // The manifest and the zip entries grow in the same loop, so the path written in the manifest is
  // the entry's own name: the first asset is "a0" in both places, the second "a1".
  nlohmann::json manifest{{"name", "test"}, {"hash", hash}, {"assets", nlohmann::json::array()}};
  Files entries;
  for (size_t i = 0; i < assets.size(); ++i) {
    const std::string path = "a" + std::to_string(i);
    manifest["assets"].push_back({{"name", assets[i].name}, {"type", assets[i].type}, {"path", path}});
    entries.emplace_back(path, assets[i].body);
  }
  // The manifest can only be dumped once the loop has filled its asset list, so it is inserted at
  // the front afterwards.
  entries.insert(entries.begin(), {"manifest.json", manifest.dump()});
  // The zip writer needs a file, so the archive passes through the scratch folder and is deleted
  // once read. That lets one test build several bundles under the same name. A failed read gives
  // empty bytes.
  const std::string zip = folder.Join("built.zip");
  EXPECT_TRUE(testsupport::WriteZip(zip, entries));
  std::string bytes = engine::Files::ReadText(zip).value_or("");
  engine::Files::DeleteFile(zip);
  return bytes;
}

// Builds a song list in which each id also serves as name and file data, so a test can look a song
// up by the one string it passed in.
std::string SongsText(const std::vector<std::string>& ids) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& id : ids) list.push_back({{"id", id}, {"name", id}, {"fileData", id}});
  return nlohmann::json{{"listSongs", list}}.dump();
}

// Serialises one asset record. The defaults describe a record for the platform these tests run as,
// with no build requirement, so a test spells out only what it wants to differ.
std::string Record(const std::string& type, std::int64_t stamp, const std::string& url, const std::string& hash,
                   bool offline, std::uint32_t crc = 0, const std::string& platform = "StandaloneLinux64",
                   int requiredBuild = 0) {
  // The struct is filled by position, and its required build comes fourth although it is the last
  // parameter here.
  AssetBundleInfo info{platform, type, stamp, requiredBuild, url, hash, crc, offline};
  return engine::DumpJson(engine::ToJson(info));
}

// Joins records that are already JSON text, with a comma before each one but the first: two
// records give {"assets":[r0,r1]}, and none gives an empty array.
std::string List(const std::vector<std::string>& records) {
  std::string text = "{\"assets\":[";
  for (size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
  return text + "]}";
}

// Tally of one load's callbacks. Counts are kept instead of flags so that a completion that runs
// twice is noticed.
struct Calls {
  int starts = 0;
  int progress = 0;
  int completions = 0;
  // Null both before the completion and after a failed load; the completion count tells the two
  // apart.
  AssetBundleLoader::BundlePtr bundle;
};

// Gives each test its own assets tree, where built-in lists and offline bundles are placed, and a
// separate scratch folder for building archives, so half-made zips never appear among the game's
// files.
class AssetBundleLoaderTest : public testsupport::GameTest {
 protected:
  // The assets path and the folders, parents before children, are in place before the base set-up
  // runs, so whatever it starts already sees this tree.
  void SetUp() override {
    engine::Paths::SetAssetsPath(assets.path());
    engine::Files::MakeFolder(assets.Join("Resources"));
    engine::Files::MakeFolder(assets.Join("Resources/Json"));
    engine::Files::MakeFolder(assets.Join("StreamingAssets"));
    engine::Files::MakeFolder(assets.Join("StreamingAssets/AssetBundles"));
    engine::Files::MakeFolder(bundleFolder());
    GameTest::SetUp();
  }
  // Bundles are unloaded before the base class takes the game down. The assets path is static, so
  // it is reset last to keep this test's folder from leaking into the next one.
  void TearDown() override {
    engine::AssetBundle::UnloadAllAssetBundles(false);
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  // The last folder is the platform name and must match the default platform in Record, or offline
  // records would point at files that are not there.
  std::string bundleFolder() const { return assets.Join("StreamingAssets/AssetBundles/StandaloneLinux64"); }
  // Has to be called before Initialize, which reads this list. A failed ASSERT in a helper leaves
  // only the helper, not the test that called it.
  void WriteBuiltInList(const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteTextAtomic(
        assets.Join("Resources/Json/UpdateContents_Assets_StandaloneLinux64.json"), text));
  }
  // The name must be the record's url, an underscore and its hash, which is how GetAssetPath forms
  // it: url "contents" with kHashA is looked for as "contents_" followed by kHashA.
  void WriteOffline(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::Files::WriteTextAtomic(bundleFolder() + "/" + name, bytes));
  }
  // The asset name is the key under which the loader finds songs to add to the catalogue.
  std::string SongBundle(const std::string& hash, const std::vector<std::string>& ids) {
    return BundleBytes(scratch, hash, {{"ListUpdateSongData", "text", SongsText(ids)}});
  }

  // Loads a type and steps until the completion ran.
  Calls Load(ContentType type) {
    // The callbacks share ownership of the tally, so one that runs after this function has
    // returned or given up still writes to live memory.
    auto calls = std::make_shared<Calls>();
    AssetBundleLoader::LoadAssetBundle(
        type, [calls] { ++calls->starts; }, [calls](float) { ++calls->progress; },
        [calls](AssetBundleLoader::BundlePtr b) {
          ++calls->completions;
          calls->bundle = std::move(b);
        });
    // A web load finishes only after some host steps, while an offline one may be done already.
    // The returned copy is a snapshot, so later callbacks do not change it.
    EXPECT_TRUE(testsupport::StepTimelessUntil(*host, [calls] { return calls->completions > 0; }));
    return *calls;
  }

  testsupport::ScratchFolder assets;
  testsupport::ScratchFolder scratch;
};

}  // namespace

// Sends a record through JSON text and back, comparing field by field so that a failure names the
// field that was lost.
TEST_F(AssetBundleLoaderTest, RecordsKeepEveryFieldAtItsFullWidth) {
  // The values sit where a narrower type would spoil them: the stamp 9223372036854775806 has no
  // exact double, 0xFFFFFFF0 does not fit a signed 32-bit integer, and the build number is
  // negative.
  const AssetBundleInfo info{"Android",
                             "GameContents",
                             std::numeric_limits<std::int64_t>::max() - 1,
                             -3,
                             "https://cdn.test/contents",
                             kHashA,
                             0xFFFFFFF0u,
                             true};
  ListAssetBundleInfo list{{info}};
  auto back = engine::FromJsonText<ListAssetBundleInfo>(engine::ToJsonText(list));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->assets.size(), 1u);
  const AssetBundleInfo& got = back->assets[0];
  EXPECT_EQ(got.platform, info.platform);
  EXPECT_EQ(got.contentType, info.contentType);
  EXPECT_EQ(got.timeStamp, info.timeStamp);
  EXPECT_EQ(got.requiredBuild, info.requiredBuild);
  EXPECT_EQ(got.url, info.url);
  EXPECT_EQ(got.hash, info.hash);
  EXPECT_EQ(got.crc, info.crc);
  EXPECT_EQ(got.offline, info.offline);
  // Type names match by exact case, and an unknown name gives an empty result instead of some
  // default type.
  EXPECT_EQ(ParseContentType("GameSplash"), ContentType::GameSplash);
  EXPECT_FALSE(ParseContentType("gamesplash"));
}

// Each case first stores a record with stamp 7 and then offers a second one. Both the return value
// and the hash left in the store must agree on whether it was taken.
TEST_F(AssetBundleLoaderTest, OnlyNewerRecordsForThisPlatformAndBuildAreTaken) {
  // With build 10 running, a record that requires build 11 is too new, while the default
  // requirement of 0 passes.
  GameSystem::currentVersion = 10;
  struct Case {
    const char* name;
    std::string record;
    bool taken;
  };
  // The records with stamp 9 are newer than the stored 7, so only their platform, build or missing
  // type can be the reason they are turned down.
  const std::vector<Case> cases = {
      {"same stamp", Record("GameContents", 7, "contents", kHashB, true), false},
      {"older", Record("GameContents", 6, "contents", kHashB, true), false},
      {"other platform", Record("GameContents", 9, "contents", kHashB, true, 0, "Android"), false},
      {"later build", Record("GameContents", 9, "contents", kHashB, true, 0, "StandaloneLinux64", 11), false},
      {"no type", Record("", 9, "contents", kHashB, true), false},
      {"newer", Record("GameContents", 8, "contents", kHashB, true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the stamp 7 left from the case before would equal the one stored next, and
    // that update would be refused as not newer.
    AssetBundleLoader::ListUpdatedAssetBundleInfo->clear();
    ASSERT_TRUE(AssetBundleLoader::UpdateAssetBundleInfo(List({Record("GameContents", 7, "contents", kHashA, true)})));
    EXPECT_EQ(AssetBundleLoader::UpdateAssetBundleInfo(List({c.record})), c.taken);
    EXPECT_EQ(AssetBundleLoader::GetUpdatedAssetBundleInfo(ContentType::GameContents)->hash, c.taken ? kHashB : kHashA);
  }
  // Empty text and JSON without an asset list change nothing and return false. Text that does not
  // parse also logs an error, and the log is cleared first so that the line must come from that
  // call.
  EXPECT_FALSE(AssetBundleLoader::UpdateAssetBundleInfo(""));
  EXPECT_FALSE(AssetBundleLoader::UpdateAssetBundleInfo("{\"other\":1}"));
  host->log().Clear();
  EXPECT_FALSE(AssetBundleLoader::UpdateAssetBundleInfo("{not json"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Can not parse update content asset json data"));
}

// An offline record's url becomes part of a file name and an online one's becomes a web address,
// so the two are held to different rules. The hash is checked for both.
TEST_F(AssetBundleLoaderTest, UnsafeNamesHashesAndAddressesAreRefusedAndLogged) {
  struct Case {
    const char* name;
    std::string url;
    std::string hash;
    bool offline;
    bool taken;
  };
  // Each refused case breaks one rule. Dropping the first digit leaves 31 characters, while
  // putting "g" in its place keeps the length at 32, so length and digits are tested apart. The
  // last case shows that upper case is accepted in both scheme and hash.
  const std::vector<Case> cases = {
      {"climbing name", "../../../../tmp/evil", kHashA, true, false},
      {"name with a folder", "sub/contents", kHashA, true, false},
      {"dot dot", "..", kHashA, true, false},
      {"hash that climbs", "contents", "/../../x", true, false},
      {"short hash", "contents", kHashA.substr(1), true, false},
      {"hash with a non-hex digit", "contents", "g" + kHashA.substr(1), true, false},
      {"file address", "file:///etc/passwd", kHashA, false, false},
      {"other scheme", "ftp://cdn.test/contents", kHashA, false, false},
      {"no host", "https:///contents", kHashA, false, false},
      {"space in address", "https://cdn.test/a b", kHashA, false, false},
      {"plain name", "contents", kHashA, true, true},
      {"https address", "https://cdn.test/contents", kHashA, false, true},
      {"http address, upper-case hash", "HTTP://cdn.test/c", "0123456789ABCDEF0123456789ABCDEF", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetBundleLoader::ListUpdatedAssetBundleInfo->clear();
    host->log().Clear();
    EXPECT_EQ(AssetBundleLoader::UpdateAssetBundleInfo(List({Record("GameSplash", 3, c.url, c.hash, c.offline)})),
              c.taken);
    // The log must agree with the return value in both directions: a refusal is reported, and an
    // accepted record leaves no such line.
    EXPECT_EQ(host->log().Contains(engine::Log::Level::Error, "Refused asset info for GameSplash: "), !c.taken);
    // A record that reaches the loader some other way is still not followed.
    AssetBundleInfo info{"StandaloneLinux64", "GameSplash", 3, 0, c.url, c.hash, 0, c.offline};
    // Passing the record straight to the loader skips the check made on update. The completion
    // must run with null before the call returns, since the host is not stepped here, and neither
    // the network nor the file line may appear.
    if (!c.taken) {
      bool called = false;
      AssetBundleLoader::LoadAssetBundle(info, nullptr, nullptr, [&called](AssetBundleLoader::BundlePtr b) {
        called = true;
        EXPECT_FALSE(b);
      });
      EXPECT_TRUE(called);
      EXPECT_FALSE(host->log().Contains("LoadAssetBundleFromCloud:"));
      EXPECT_FALSE(host->log().Contains("Load asset bundle from file:"));
    }
  }
}

// Covers a bundle shipped with the game: which record is chosen, which path it leads to, what is
// logged, and what happens when the file has gone.
TEST_F(AssetBundleLoaderTest, OfflineBundleLoadsFromStreamingAssetsWithoutStartOrProgress) {
  // The file and the list that names it both have to exist before Initialize and the load.
  WriteOffline("contents_" + kHashA, SongBundle(kHashA, {"Bundled_A"}));
  WriteBuiltInList(List({Record("GameContents", 5, "contents", kHashA, true),
                         Record("GameContents", 4, "other", kHashB, true, 0, "Android")}));
  AssetBundleLoader::Initialize();
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "LoadLocalAssetInfo"));
  // The other platform's record was not kept.
  EXPECT_EQ(AssetBundleLoader::GetLocalAssetBundleInfo(ContentType::GameContents)->url, "contents");
  const std::string path = bundleFolder() + "/contents_" + kHashA;
  EXPECT_EQ(AssetBundleLoader::GetAssetPath(*AssetBundleLoader::GetLocalAssetBundleInfo(ContentType::GameContents)),
            path);

  // An updated record of the same stamp leaves the built-in one chosen.
  ASSERT_TRUE(AssetBundleLoader::UpdateAssetBundleInfo(List({Record("GameContents", 5, "newer", kHashB, true)})));
  // The update was accepted because no updated record was stored yet, but its stamp 5 only equals
  // the built-in 5. An updated record must be strictly newer to be preferred.
  Calls calls = Load(ContentType::GameContents);
  ASSERT_TRUE(calls.bundle);
  EXPECT_TRUE(calls.bundle->Contains("ListUpdateSongData"));
  // Start and progress belong to web loads. A caller that opens a progress display on start
  // therefore shows none for a local file.
  EXPECT_EQ(calls.starts, 0);
  EXPECT_EQ(calls.progress, 0);
  EXPECT_TRUE(
      host->log().Contains(engine::Log::Level::Warning, "Load asset bundle from file:" + engine::DisplayPath(path)));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "Asset bundle loaded in "));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, " seconds:" + engine::DisplayPath(path)));

  // The first bundle is still held in calls while the second load runs, so the null result shows
  // that the loader goes back to the file and does not hand out the earlier bundle.
  engine::Files::DeleteFile(path);
  host->log().Clear();
  calls = Load(ContentType::GameContents);
  EXPECT_FALSE(calls.bundle);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error,
                                   "Can not load asset bundle for GameContents from file:contents Details:"));
}

// Callers wait for these steps to end, so having nothing to load must still complete the callback
// and set the finished flags.
TEST_F(AssetBundleLoaderTest, MissingRecordsAndSplashStillFinishTheirSteps) {
  AssetBundleLoader::Initialize();
  Calls calls = Load(ContentType::LiveOpsEvent);
  EXPECT_EQ(calls.completions, 1);
  EXPECT_FALSE(calls.bundle);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "No asset info for LiveOpsEvent"));

  // The flag means that the splash step is over, not that a new splash was found.
  AssetBundleLoader::UpdateGameSplash();
  EXPECT_TRUE(AssetBundleLoader::GameSplashUpdated.value());
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "No update splash"));

  // With no bundle to fetch, the completion runs inside the call, so no host step is needed before
  // checking it.
  bool completed = false;
  AssetBundleLoader::LoadGameContents(nullptr, nullptr, [&completed] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(AssetBundleLoader::GameContentUpdated.value());
}

// Follows a record from the remote configuration into the cache file and, after a relaunch, back
// out of it.
TEST_F(AssetBundleLoaderTest, AcceptedRemoteRecordsAreCachedAndComeBackBeforeTheNextFetch) {
  testsupport::FakeRemoteConfig service;
  // Kept as text because the log line is compared with exactly this string.
  const std::string remote = List({Record("GameContents", 8, "https://cdn.test/contents", kHashB, false, 77)});
  AssetBundleLoader::Initialize();
  ASSERT_TRUE(testsupport::ServeRemote(*host, service, {{"update_content_assets", remote}}));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "save remote asset data:" + remote));
  ASSERT_TRUE(engine::Files::FileExists(data.path() + "/updatedAssetInfo.json"));

  // With the backend removed before the relaunch, the record found afterwards can only have come
  // from the cache file.
  engine::RemoteConfigService::SetBackend(nullptr);
  Relaunch();
  // Read before Initialize so that the expected log line is built from the file as the relaunched
  // game finds it.
  const std::string cached = engine::Files::ReadText(AssetBundleLoader::GetCachedPath()).value_or("");
  AssetBundleLoader::Initialize();
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "Load cached asset info:" + cached));
  auto info = AssetBundleLoader::GetUpdatedAssetBundleInfo(ContentType::GameContents);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->timeStamp, 8);
  EXPECT_EQ(info->crc, 77u);
  EXPECT_EQ(info->url, "https://cdn.test/contents");
}

// Each way for a newer bundle to fail must end in one completion that delivers the built-in
// bundle, not in a null or a second callback.
TEST_F(AssetBundleLoaderTest, FailedNewerBundlesFallBackToTheBuiltInOne) {
  WriteOffline("contents_" + kHashA, SongBundle(kHashA, {"Bundled_A"}));
  WriteBuiltInList(List({Record("GameContents", 5, "contents", kHashA, true)}));
  testsupport::LoopbackHttpServer server;
  // The served bytes form a valid bundle, so the wrong crc and stalled cases fail for those
  // reasons alone.
  const std::string good = SongBundle(kHashB, {"Bundled_B"});
  server.Serve("/error", "oops", 500);
  server.Serve("/good", good);
  // Sends 16 bytes and then holds the rest back until the server is released.
  server.ServePaced("/stalled", good, {16});
  struct Case {
    const char* name;
    std::string record;
    bool stalls;
  };
  // Stamp 9 beats the built-in 5, so each of these records is tried first. Adding one to the true
  // crc always gives a different value, even if it wraps round to zero.
  const std::vector<Case> cases = {
      {"answered 500", Record("GameContents", 9, server.Url("/error"), kHashB, false), false},
      {"wrong crc", Record("GameContents", 9, server.Url("/good"), kHashB, false, engine::Crc32::Of(good) + 1), false},
      {"stalled", Record("GameContents", 9, server.Url("/stalled"), kHashB, false), true},
      {"offline file this build lacks", Record("GameContents", 9, "missing", kHashB, true), false},
  };
  AssetBundleLoader::Initialize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use stamp 9, so a record left from the case before would make the next one count
    // as not newer.
    AssetBundleLoader::ListUpdatedAssetBundleInfo->clear();
    ASSERT_TRUE(AssetBundleLoader::UpdateAssetBundleInfo(List({c.record})));
    // The Load helper is not used because the stalled case must move the clock between the start
    // and the completion.
    auto calls = std::make_shared<Calls>();
    AssetBundleLoader::LoadAssetBundle(
        ContentType::GameContents, [calls] { ++calls->starts; }, [calls](float) { ++calls->progress; },
        [calls](AssetBundleLoader::BundlePtr b) {
          ++calls->completions;
          calls->bundle = std::move(b);
        });
    if (c.stalls) {
      // Waits until the request has reached the server, then shows that steps alone do not end the
      // load. Only moving real time half a second past the stall limit does.
      ASSERT_TRUE(testsupport::StepTimelessUntil(*host, [&server] { return server.Hits("/stalled") > 0; }));
      for (int i = 0; i < 20; ++i) host->Step();
      ASSERT_EQ(calls->completions, 0);
      host->AdvanceRealTime(AssetBundleLoader::kStallSeconds + 0.5);
    }
    ASSERT_TRUE(testsupport::StepTimelessUntil(*host, [calls] { return calls->completions > 0; }));
    EXPECT_EQ(calls->completions, 1);
    ASSERT_TRUE(calls->bundle);
    // The file name proves that this is the built-in bundle. A bundle that merely loaded could
    // have been the downloaded one.
    EXPECT_TRUE(calls->bundle->source().ends_with("contents_" + kHashA));
    // Only the web load itself starts and reports; the built-in file after it stays silent.
    EXPECT_EQ(calls->starts, c.record.find("\"offline\":true") == std::string::npos ? 1 : 0);
    // A web load that was given up must not go on reporting progress after its replacement has
    // been delivered.
    const int progressAfterFallback = calls->progress;
    for (int i = 0; i < 5; ++i) host->Step();
    EXPECT_EQ(calls->progress, progressAfterFallback);
    // Lets go of the built-in bundle before the next case loads the same file.
    calls->bundle->Unload(true);
  }
  // Ends the stalled answer that the server is still holding open.
  server.Release();
}

// The successful web path: the crc is right this time, so the bundle is accepted, kept and found
// again.
TEST_F(AssetBundleLoaderTest, WebBundleIsCheckedCachedAndLoadedWithProgress) {
  testsupport::LoopbackHttpServer server;
  const std::string good = SongBundle(kHashB, {"Bundled_B"});
  server.Serve("/good", good);
  AssetBundleLoader::Initialize();
  ASSERT_TRUE(AssetBundleLoader::UpdateAssetBundleInfo(
      List({Record("LiveOpsEvent", 2, server.Url("/good"), kHashB, false, engine::Crc32::Of(good))})));
  Calls first = Load(ContentType::LiveOpsEvent);
  ASSERT_TRUE(first.bundle);
  EXPECT_EQ(first.starts, 1);
  // Only a minimum is asked for, since the number of reports depends on how the bytes arrive.
  EXPECT_GE(first.progress, 1);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "LoadAssetBundleFromCloud:" + server.Url("/good")));
  // Unloading first means that the second load cannot be met by a bundle that is still open.
  first.bundle->Unload(true);
  // The second load comes from the cache by version: no download, no progress.
  Calls second = Load(ContentType::LiveOpsEvent);
  ASSERT_TRUE(second.bundle);
  EXPECT_EQ(second.progress, 0);
  EXPECT_EQ(server.Hits("/good"), 1);
}

// Pins the order in which one bundle's contents are handed out: translations come first, then
// characters, themes and foods.
TEST_F(AssetBundleLoaderTest, GameContentsAreDistributedInOrderAndSkipWhatIsMissing) {
  std::vector<std::string> order;
  // The hooks hold a reference to the local list, so they may be called only while this test is
  // running.
  AssetBundleLoader::Hooks& hooks = AssetBundleLoader::hooks.value();
  hooks.updateCharacterData = [&order](const nlohmann::json& d) { order.push_back("cats:" + d["listItems"].dump()); };
  hooks.updateThemeData = [&order](const nlohmann::json&) { order.push_back("themes"); };
  hooks.updateFoodData = [&order](const nlohmann::json&) { order.push_back("foods"); };
  // Replaces the builder for this template with one that records the text it finds, here
  // "translations:v". It returns null because translations create no object.
  AssetBundleLoader::templateBuilders.value()["LocalizationManager"] =
      [&order](const BundleTemplate& t, engine::AssetBundle&, engine::GameObject*) -> engine::GameObject* {
    order.push_back("translations:" + t.data["translations"]["en"]["k"].get<std::string>());
    return nullptr;
  };
  const std::string cats =
      R"({"template":"ListCharacterGroup","characters":[{"groupIndex":1,"dataAsset":"Skeletons/Cat"}]})";
  // Foods stand first in the manifest and translations last, so the order seen below comes from
  // the loader and not from the bundle. There is no song list, which must not stop the rest.
  WriteOffline("contents_" + kHashA,
               BundleBytes(scratch, kHashA,
                           {{"ListUpdateFoodData", "json", R"({"listItems":[]})"},
                            {"ListUpdateThemeData", "json", R"({"listItems":[]})"},
                            {"UpdateCharacterUI", "template", cats},
                            {"UpdateCharacterGameplay", "template", cats},
                            {"ListUpdateCharacterData", "json", R"({"listItems":[1]})"},
                            {"LocalizationManager", "template",
                             R"({"template":"LocalizationManager","translations":{"en":{"k":"v"}}})"}}));
  WriteBuiltInList(List({Record("GameContents", 5, "contents", kHashA, true)}));
  AssetBundleLoader::Initialize();
  bool completedBeforeFlag = false;
  // The completion notes whether the flag was still unset when it ran. The variable starts as
  // false, so a completion that never ran would fail the same check.
  AssetBundleLoader::LoadGameContents(nullptr, nullptr, [&completedBeforeFlag] {
    completedBeforeFlag = !AssetBundleLoader::GameContentUpdated.value();
  });
  EXPECT_TRUE(completedBeforeFlag);
  EXPECT_TRUE(AssetBundleLoader::GameContentUpdated.value());
  EXPECT_EQ(order, (std::vector<std::string>{"translations:v", "cats:[1]", "themes", "foods"}));
  ASSERT_EQ(AssetBundleLoader::GameplayCharacters->size(), 1u);
  EXPECT_EQ(AssetBundleLoader::GameplayCharacters.value()[0].groupIndex, 1);
  EXPECT_EQ(AssetBundleLoader::UiCharacters.value()[0].dataAsset, "Skeletons/Cat");
  // The bundle stays registered under its content type after its data has been handed out.
  EXPECT_EQ(AssetBundleLoader::loadedAssetBundles->count("GameContents"), 1u);
}

// Songs are added by id, and the load event is raised only when a bundle brought something new.
TEST_F(AssetBundleLoaderTest, BundledSongsJoinTheCatalogueOnceAndKnownOnesRaiseNothing) {
  WriteOffline("contents_" + kHashA, SongBundle(kHashA, {"Bundled_A", "Bundled_B"}));
  WriteBuiltInList(List({Record("GameContents", 5, "contents", kHashA, true)}));
  AssetBundleLoader::Initialize();
  int loads = 0;
  // Added before the first load so that its event is counted. Two new songs raise one event,
  // because it stands for the whole merge and not for each song.
  SongManager::OnLoadCompleted.Add([&loads] { ++loads; });
  AssetBundleLoader::LoadGameContents(nullptr, nullptr, nullptr);
  EXPECT_TRUE(SongManager::GetSongById("Bundled_A"));
  EXPECT_TRUE(SongManager::GetSongById("Bundled_B"));
  EXPECT_EQ(loads, 1);
  // The same bundle again replaces the one in use and adds nothing.
  AssetBundleLoader::LoadGameContents(nullptr, nullptr, nullptr);
  EXPECT_EQ(loads, 1);
  // Two loads of the same two songs leave two entries, not four.
  EXPECT_EQ(SongManager::ListSongData->size(), 2u);
}

// A template may only name a builder from the registered table. A refusal costs that one asset and
// leaves the rest of its bundle usable.
TEST_F(AssetBundleLoaderTest, TemplatesNamingNoRegisteredBuilderAreRefused) {
  WriteOffline("splash_" + kHashA,
               BundleBytes(scratch, kHashA, {{"UpdateSplash", "template", R"({"template":"RunShellCommand"})"}}));
  // Two different refusals: the first template names a builder that is not registered, and the
  // second has no "template" key at all.
  WriteOffline("contents_" + kHashA,
               BundleBytes(scratch, kHashA,
                           {{"LocalizationManager", "template", R"({"template":"Unknown","translations":{}})"},
                            {"UpdateCharacterGameplay", "template", R"({"characters":[]})"},
                            {"ListUpdateSongData", "text", SongsText({"Bundled_A"})}}));
  WriteBuiltInList(
      List({Record("GameSplash", 1, "splash", kHashA, true), Record("GameContents", 1, "contents", kHashA, true)}));
  // Set as soon as the hook is entered, so it stays false only if the template is turned down
  // before the splash hook is asked.
  bool shown = false;
  AssetBundleLoader::hooks->setSplashBackground = [&shown](const AssetBundleLoader::MakeObject&) {
    shown = true;
    return true;
  };
  AssetBundleLoader::Initialize();
  AssetBundleLoader::UpdateGameSplash();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(
      host->log().Contains(engine::Log::Level::Error, "no builder is registered for the template 'RunShellCommand'"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "No update splash"));
  EXPECT_TRUE(AssetBundleLoader::GameSplashUpdated.value());

  AssetBundleLoader::LoadGameContents(nullptr, nullptr, nullptr);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Refused object template LocalizationManager"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "the template names no builder"));
  EXPECT_TRUE(AssetBundleLoader::GameplayCharacters->empty());
  // The rest of the bundle still arrives.
  EXPECT_TRUE(SongManager::GetSongById("Bundled_A"));
}

// Uses the builders the game registers itself, with no replacement, to show that both templates
// work as shipped.
TEST_F(AssetBundleLoaderTest, TheGamesTemplatesBringTranslationsAndTheSplashPicture) {
  // The assets path points at the test's own folder, so the real picture is read through the
  // source directory. The macro must be a string literal, as it is joined to the next one at
  // compile time.
  const std::string png =
      engine::Files::ReadText(DRAVONQUIL_SOURCE_DIR "/assets/Resources/Sprites/UI/Splash.png").value_or("");
  ASSERT_FALSE(png.empty());
  // The template refers to its picture by asset name, so "Picture" must match the sprite entry in
  // the same bundle.
  WriteOffline("splash_" + kHashA,
               BundleBytes(scratch, kHashA,
                           {{"UpdateSplash", "template",
                             R"({"template":"UpdateSplash","sprite":"Picture","background":"#102030"})"},
                            {"Picture", "sprite", png}}));
  WriteOffline(
      "contents_" + kHashA,
      BundleBytes(
          scratch, kHashA,
          {{"LocalizationManager", "template",
            R"({"template":"LocalizationManager","translations":{"en":{"bundle_key":"From the bundle"},"xx":{"a":"b"}}})"}}));
  WriteBuiltInList(
      List({Record("GameSplash", 1, "splash", kHashA, true), Record("GameContents", 1, "contents", kHashA, true)}));
  engine::GameObject* made = nullptr;
  // The object is made only when the hook calls make, here with no parent. The hook's result tells
  // the loader whether a splash was put up, and so which line is logged.
  AssetBundleLoader::hooks->setSplashBackground = [&made](const AssetBundleLoader::MakeObject& make) {
    made = make(nullptr);
    return made != nullptr;
  };
  AssetBundleLoader::Initialize();
  AssetBundleLoader::UpdateGameSplash();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "UpdateSplash");
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "Update splash screen"));

  AssetBundleLoader::LoadGameContents(nullptr, nullptr, nullptr);
  // The unknown language "xx" is reported and left out without losing the English text beside it.
  EXPECT_EQ(LocalizationLibrary::GetTranslation("bundle_key"), "From the bundle");
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "no translations taken for 'xx'"));
}
