/*
 * Covers asset bundles from checksum and hash parsing through loading, unloading and refusal to
 * the download cache. Bundle tests start from a good manifest, let Files pair it with matching zip
 * entries, change one part where a fault is wanted, and store the result with Write in a scratch
 * folder. Synchronous loads report failure as null plus a logged reason, which the tests read from
 * the headless host. Asynchronous loads and downloads finish only while that host is being
 * stepped, so those tests wait through StepUntilWorkersDone. The fixture puts its own "sprite"
 * loader into the shared loader registry and takes it out again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleCache.h"
#include "engine/bundles/BundlePlatform.h"
#include "engine/bundles/Crc32.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"
#include "support/ZipWriter.h"

using engine::AssetBundle;
using engine::BundleJsonAsset;
using engine::BundleTextAsset;
using engine::Hash128;
using testsupport::StepUntilWorkersDone;

namespace {

// The second half is in upper case, so printing the parsed hash in lower case gives a different
// string from this one.
constexpr const char* versionHash = "0123456789abcdef0123456789ABCDEF";

using Entries = std::vector<std::pair<std::string, std::string>>;

// One asset for each of the four types. The order matters: the name listing is compared against
// it, and the duplicate case copies the entry at index 0.
nlohmann::json Manifest() {
  return {{"name", "gamecontents"},
          {"hash", versionHash},
          {"assets",
           {{{"name", "ListUpdateSongData"}, {"type", "text"}, {"path", "songs/list.json"}},
            {{"name", "Midi"}, {"type", "bytes"}, {"path", "songs/abc.mid"}},
            {{"name", "ListUpdateThemeData"}, {"type", "json"}, {"path", "themes.json"}},
            {{"name", "Icon"}, {"type", "sprite"}, {"path", "icon.png"}}}}};
}

// Tests replace entries by index, so the order is fixed: 0 is the manifest, 3 the themes and 4 the
// icon. The manifest is a parameter so that a test can pass an altered one while the asset files
// stay the same.
Entries Files(const nlohmann::json& manifest) {
  // The MIDI string is given its length of 8 because it contains zero bytes; without the length it
  // would end after "MThd".
  return {{"manifest.json", manifest.dump()},
          {"songs/list.json", R"({"songs":["abc"]})"},
          {"songs/abc.mid", std::string("MThd\0\0\0\6", 8)},
          {"themes.json", R"({"themes":[{"id":3,"name":"Night"}]})"},
          {"icon.png", "PNG:16x8"}};
}

// A stand-in for a module's own asset type.
struct FakeSprite {
  int width = 0;
  // Set by the release callback, which lets a test see that unloading reached this object.
  bool released = false;
};

class Bundles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers two callbacks for the type name used in the manifest: the first builds an object
    // from the entry's bytes, the second runs on that object when its bundle is unloaded together
    // with its objects.
    engine::BundleAssetLoaders::Register<FakeSprite>(
        "sprite",
        [](const engine::BundleAssetData& d) -> std::shared_ptr<FakeSprite> {
          // Returning null is how a loader refuses content; the bundle then logs that the asset
          // cannot be read.
          if (!d.bytes.starts_with("PNG:")) return nullptr;
          // std::stoi stops at the first character that is not a digit, so "16x8" gives a width of
          // 16 and the height is ignored.
          return std::make_shared<FakeSprite>(FakeSprite{std::stoi(d.bytes.substr(4)), false});
        },
        [](FakeSprite& s) { s.released = true; });
  }
  void TearDown() override {
    // The registry outlives the fixture, so the fake loader has to go. One test has already
    // removed it by this point, so removing an absent type must be harmless.
    engine::BundleAssetLoaders::Unregister("sprite");
    AssetBundle::UnloadAllAssetBundles(false);
  }

  // A failed write is recorded but the path is still returned. Writing the same name again
  // replaces the earlier bundle, which the loop over bad bundles relies on.
  std::string Write(const std::string& name, const Entries& entries) {
    std::string path = folder.Join(name);
    EXPECT_TRUE(testsupport::WriteZip(path, entries));
    return path;
  }
  std::string Write(const std::string& name) { return Write(name, Files(Manifest())); }

  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
};

}  // namespace

TEST(Crc32, MatchesTheZipChecksum) {
  // This is the standard check value of CRC-32 for these nine digits.
  EXPECT_EQ(engine::Crc32::Of("123456789"), 0xCBF43926u);
  // Starting from 0, the result of one call feeds the next, so splitting the input 4 + 5 gives the
  // same sum as one pass.
  std::uint32_t pieces = engine::Crc32::Update(engine::Crc32::Update(0, "1234", 4), "56789", 5);
  EXPECT_EQ(pieces, 0xCBF43926u);
}

TEST(Hash128, ParsesExactlyThirtyTwoHexDigits) {
  auto hash = Hash128::Parse(versionHash);
  ASSERT_TRUE(hash);
  EXPECT_EQ(hash->ToString(), "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(hash->isValid());
  // Digits are compared by value, so the case they were written in does not matter.
  EXPECT_EQ(Hash128::Parse("0123456789ABCDEF0123456789abcdef"), hash);
  // These are empty, 31 digits, 33 digits, a final "g", and a "0x" prefix. The last is still 32
  // characters long, so it is the "x" that gets it refused.
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                          "0123456789abcdef0123456789abcdeg", "0x23456789abcdef0123456789abcdef"}) {
    EXPECT_FALSE(Hash128::Parse(bad)) << bad;
  }
  // All zeros parses, since the text is well formed, but the value counts as not valid. The cache
  // refuses such a hash.
  EXPECT_FALSE(Hash128::Parse(std::string(32, '0'))->isValid());
}

TEST(BundlePlatform, NamesTheDesktop) {
  EXPECT_EQ(engine::BundlePlatform::Name(), "StandaloneLinux64");
}

TEST_F(Bundles, LoadsFromFileAndGivesAssetsByNameAndType) {
  auto bundle = AssetBundle::LoadFromFile(Write("contents"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "gamecontents");
  EXPECT_EQ(bundle->hash(), *Hash128::Parse(versionHash));
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"ListUpdateSongData", "Midi", "ListUpdateThemeData", "Icon"}));

  auto songs = bundle->LoadAsset<BundleTextAsset>("ListUpdateSongData");
  ASSERT_TRUE(songs);
  EXPECT_EQ(songs->text, R"({"songs":["abc"]})");
  EXPECT_EQ(bundle->LoadAsset<BundleTextAsset>("ListUpdateSongData"), songs);  // the same object again

  auto midi = bundle->LoadAsset<BundleTextAsset>("Midi");
  ASSERT_TRUE(midi);
  EXPECT_EQ(midi->bytes().size(), 8u);
  // Index 4 is the first byte after "MThd"; finding a zero there shows that binary content is not
  // cut at embedded zeros.
  EXPECT_EQ(midi->bytes()[4], 0);

  auto themes = bundle->LoadAsset<BundleJsonAsset>("ListUpdateThemeData");
  ASSERT_TRUE(themes);
  EXPECT_EQ(themes->data["themes"][0]["name"], "Night");

  auto icon = bundle->LoadAsset<FakeSprite>("Icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 16);
}

TEST_F(Bundles, WrongOrUnknownAssetsGiveNullWithAReason) {
  auto bundle = AssetBundle::LoadFromFile(Write("contents"));
  ASSERT_TRUE(bundle);
  struct Case {
    std::function<bool()> loadIsNull;
    std::string logged;
  };
  // Asking with the wrong C++ type and asking with the wrong type name fail differently. Midi
  // exists, but its type is "bytes", so a request for "text" finds no entry at all.
  const std::vector<Case> cases = {
      {[&] { return !bundle->LoadAsset<BundleJsonAsset>("ListUpdateSongData"); }, "not of the type asked for"},
      {[&] { return !bundle->LoadAsset<BundleTextAsset>("UpdateSplash"); }, "No asset UpdateSplash"},
      {[&] { return !bundle->LoadAsset<BundleTextAsset>("Midi", "text"); }, "No asset Midi"},
      {[&] {
         // Stays last because it removes the loader for the cases after it too. The bundle is
         // already open, so the loader must be looked up at load time.
         engine::BundleAssetLoaders::Unregister("sprite");
         return !bundle->LoadAsset<FakeSprite>("Icon");
       },
       "No loader for asset type sprite"},
  };
  for (const auto& c : cases) {
    host.log().Clear();
    EXPECT_TRUE(c.loadIsNull()) << c.logged;
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.logged)) << c.logged;
  }
}

// Three entries share one name, listed as json, text, bytes. A load without a type name takes the
// first entry whose loader makes the requested C++ type, so a text request skips the json entry
// and stops at the second.
TEST_F(Bundles, ANameSharedByTypesFindsItsEntriesInManifestOrderAndMatchesCase) {
  auto manifest = Manifest();
  manifest["assets"].push_back({{"name", "Shared"}, {"type", "json"}, {"path", "themes.json"}});
  manifest["assets"].push_back({{"name", "Shared"}, {"type", "text"}, {"path", "songs/list.json"}});
  manifest["assets"].push_back({{"name", "Shared"}, {"type", "bytes"}, {"path", "songs/abc.mid"}});
  auto bundle = AssetBundle::LoadFromFile(Write("shared", Files(manifest)));
  ASSERT_TRUE(bundle);

  auto text = bundle->LoadAsset<BundleTextAsset>("Shared");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, R"({"songs":["abc"]})");  // the first entry whose loader makes text
  // Text and bytes entries both load as BundleTextAsset, so only the type name can reach the third
  // entry.
  auto bytes = bundle->LoadAsset<BundleTextAsset>("Shared", "bytes");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->bytes().size(), 8u);
  auto json = bundle->LoadAsset<BundleJsonAsset>("Shared");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->data["themes"][0]["id"], 3);

  struct Case {
    std::function<bool()> loadIsNull;
    std::string logged;
  };
  // No Shared entry makes a FakeSprite, and the message then names the type of the last one
  // listed. Names are matched exactly: neither case nor a trailing space is forgiven.
  const std::vector<Case> cases = {
      {[&] { return !bundle->LoadAsset<FakeSprite>("Shared"); },
       "Asset Shared in bundle gamecontents is of type bytes"},
      {[&] { return !bundle->LoadAsset<BundleTextAsset>("shared"); }, "No asset shared in bundle"},
      {[&] { return !bundle->LoadAsset<BundleTextAsset>("Shared ", "text"); }, "No asset Shared  in bundle"},
      {[&] { return !bundle->LoadAsset<BundleTextAsset>("Shared", "sprite"); }, "No asset Shared in bundle"},
  };
  for (const auto& c : cases) {
    host.log().Clear();
    EXPECT_TRUE(c.loadIsNull()) << c.logged;
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.logged)) << c.logged;
  }
  for (const char* name : {"Shared", "Icon", "ListUpdateSongData"}) EXPECT_TRUE(bundle->Contains(name)) << name;
  // The last name is one letter short of a real one, so a prefix match would be caught.
  for (const char* name : {"shared", "icon", "", "Ghost", "ListUpdateSongDat"})
    EXPECT_FALSE(bundle->Contains(name)) << name;
}

TEST_F(Bundles, UnreadableContentIsNullAndLogged) {
  auto manifest = Manifest();
  auto files = Files(manifest);
  // Index 3 is the themes file and 4 the icon. The manifest stays good, so the bundle opens and
  // the damage shows only when each asset is loaded.
  files[3].second = "{not json";
  files[4].second = "GIF";
  auto bundle = AssetBundle::LoadFromFile(Write("contents", files));
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->LoadAsset<BundleJsonAsset>("ListUpdateThemeData"));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Cannot read asset ListUpdateThemeData"));
  EXPECT_FALSE(bundle->LoadAsset<FakeSprite>("Icon"));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Cannot read asset Icon"));
}

TEST_F(Bundles, UnloadWithObjectsReleasesWhatWasLoaded) {
  // Both files have the same content, name and hash, yet they count as two separate loaded
  // bundles.
  auto keep = AssetBundle::LoadFromFile(Write("keep"));
  auto drop = AssetBundle::LoadFromFile(Write("drop"));
  ASSERT_TRUE(keep && drop);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
  auto keptText = keep->LoadAsset<BundleTextAsset>("ListUpdateSongData");
  auto droppedText = drop->LoadAsset<BundleTextAsset>("ListUpdateSongData");
  auto droppedIcon = drop->LoadAsset<FakeSprite>("Icon");
  ASSERT_TRUE(keptText && droppedText && droppedIcon);

  // With false the bundle closes but its text survives; with true the objects it handed out are
  // emptied or released as well.
  keep->Unload(false);
  drop->Unload(true);
  EXPECT_FALSE(keep->isLoaded());
  EXPECT_EQ(keptText->text, R"({"songs":["abc"]})");
  EXPECT_TRUE(droppedText->text.empty());
  EXPECT_TRUE(droppedIcon->released);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  // The pointer still holds the bundle object after unloading, so the call is valid and must
  // answer with null and a log entry.
  EXPECT_FALSE(drop->LoadAsset<BundleTextAsset>("ListUpdateSongData"));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "unloaded"));
}

TEST_F(Bundles, AsyncLoadReadsOnTheWorkerWithProgress) {
  std::string path = Write("contents");
  // The checksum covers the whole zip file as stored, not the assets inside it.
  auto op = AssetBundle::LoadFromFileAsync(path, engine::Crc32::Of(*engine::Files::ReadText(path)));
  bool completed = false;
  op->OnCompleted([&](engine::AsyncOperation& o) { completed = o.succeeded(); });
  // Nothing can have finished yet, because completion is delivered while the host is stepped. The
  // callback above is therefore in place in time.
  EXPECT_FALSE(op->isDone());
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
  EXPECT_TRUE(completed) << op->error();
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  ASSERT_TRUE(op->assetBundle());
  EXPECT_TRUE(op->assetBundle()->LoadAsset<BundleJsonAsset>("ListUpdateThemeData"));

  // A missing file still yields an operation, and the failure arrives through it and the log.
  auto missing = AssetBundle::LoadFromFileAsync(folder.Join("none"));
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return missing->isDone(); }));
  EXPECT_FALSE(missing->succeeded());
  EXPECT_FALSE(missing->assetBundle());
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Asset bundle refused"));
}

// Each manifest case departs from the good bundle in one respect, so the logged reason can be tied
// to that change.
TEST_F(Bundles, BadBundlesAreRefusedWithAReason) {
  // Adds the entry to the manifest only, never to the zip. That makes Ghost a missing file; the
  // paths that leave the bundle are absent too, but are reported as escaping, not as missing.
  auto withAsset = [](const std::string& name, const std::string& path) {
    auto m = Manifest();
    m["assets"].push_back({{"name", name}, {"type", "text"}, {"path", path}});
    return m;
  };
  auto without = [](const char* key) {
    auto m = Manifest();
    m.erase(key);
    return m;
  };
  // Takes raw text because broken JSON cannot be produced by dumping a json value.
  auto manifestOnly = [](const std::string& text) {
    Entries e = Files(Manifest());
    e[0].second = text;
    return e;
  };
  auto badHash = Manifest();
  badHash["hash"] = "1234";
  auto twice = Manifest();
  // Repeats both name and type. A name shared by different types is allowed, as the Shared entries
  // show.
  twice["assets"].push_back(twice["assets"][0]);

  struct Case {
    std::string name;
    Entries entries;
    std::string reason;
  };
  // "songs/../../up.txt" goes down one folder and up two, so it ends above the root although it
  // starts inside. A backslash counts as a separator as well.
  std::vector<Case> cases = {
      {"manifest is not JSON", manifestOnly("{\"name\": "), "bad manifest"},
      {"manifest is a list", manifestOnly("[1,2]"), "bad manifest"},
      {"no manifest", {{"songs/list.json", "{}"}}, "missing manifest"},
      {"no name", Files(without("name")), "no name"},
      {"no hash", Files(without("hash")), "hash"},
      {"short hash", Files(badHash), "hash"},
      {"no asset list", Files(without("assets")), "no asset list"},
      {"asset listed twice", Files(twice), "listed twice"},
      {"asset not in the zip", Files(withAsset("Ghost", "ghost.txt")), "missing from the bundle"},
      {"parent path", Files(withAsset("Up", "../up.txt")), "escapes"},
      {"inner parent path", Files(withAsset("Up", "songs/../../up.txt")), "escapes"},
      {"absolute path", Files(withAsset("Root", "/etc/passwd")), "escapes"},
      {"backslash path", Files(withAsset("Win", "..\\up.txt")), "escapes"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.log().Clear();
    EXPECT_FALSE(AssetBundle::LoadFromFile(Write("bad", c.entries)));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.reason));
  }

  host.log().Clear();
  // Begins with the letters "PK" like a real zip, so looking at the first two bytes would not be
  // enough to refuse it.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(folder.Join("notzip"), "PK but not really a zip file"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(folder.Join("notzip")));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "not a readable zip"));
}

TEST_F(Bundles, CrcIsCheckedWhenGiven) {
  std::string path = Write("contents");
  std::uint32_t crc = engine::Crc32::Of(*engine::Files::ReadText(path));
  EXPECT_TRUE(AssetBundle::LoadFromFile(path, crc));
  EXPECT_TRUE(AssetBundle::LoadFromFile(path, 0u));  // zero: no check
  // Flipping the lowest bit gives a checksum that is certain to differ.
  EXPECT_FALSE(AssetBundle::LoadFromFile(path, crc ^ 1u));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "CRC mismatch"));
}

// An entry is found by address and hash together. The server's hit count tells a real download
// from a cache hit, as the loaded bundle looks the same either way.
TEST_F(Bundles, CacheDownloadsOnceAndHitsByAddressAndHash) {
  testsupport::LoopbackHttpServer server;
  std::string bytes = *engine::Files::ReadText(Write("contents"));
  server.Serve("/AssetBundles/StandaloneLinux64/gamecontents", bytes);
  const std::string address = server.Url("/AssetBundles/StandaloneLinux64/gamecontents");
  engine::BundleCache cache(folder.Join("cache"));
  Hash128 first = *Hash128::Parse(versionHash);
  Hash128 second = *Hash128::Parse("ffffffffffffffffffffffffffffffff");

  // Steps the host until the operation is done, so callers can look at the result at once.
  auto load = [&](const Hash128& hash) {
    auto op = cache.LoadFromCacheOrDownload(address, hash, engine::Crc32::Of(bytes));
    EXPECT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
    return op;
  };

  EXPECT_FALSE(cache.IsCached(address, first));
  auto downloaded = load(first);
  ASSERT_TRUE(downloaded->succeeded()) << downloaded->error();
  EXPECT_FALSE(downloaded->fromCache());
  EXPECT_FLOAT_EQ(downloaded->downloadProgress(), 1.0f);
  EXPECT_TRUE(downloaded->assetBundle()->LoadAsset<BundleTextAsset>("ListUpdateSongData"));
  EXPECT_TRUE(cache.IsCached(address, first));
  EXPECT_EQ(server.Hits("/AssetBundles/StandaloneLinux64/gamecontents"), 1);

  auto cached = load(first);
  ASSERT_TRUE(cached->succeeded());
  EXPECT_TRUE(cached->fromCache());
  // The count is still 1, so the second load did not reach the server.
  EXPECT_EQ(server.Hits("/AssetBundles/StandaloneLinux64/gamecontents"), 1);

  EXPECT_FALSE(cache.IsCached(address, second));
  // The query string is part of the address, so adding one makes a different entry.
  EXPECT_FALSE(cache.IsCached(address + "?v=2", first));
  // The served bundle's manifest carries the first hash, yet loading it under the second succeeds.
  // The requested hash serves as a cache key and is not compared with the manifest.
  ASSERT_TRUE(load(second)->succeeded());
  EXPECT_EQ(server.Hits("/AssetBundles/StandaloneLinux64/gamecontents"), 2);
  EXPECT_EQ(cache.CachedVersions(address).size(), 2u);

  EXPECT_TRUE(cache.Remove(address, first));
  EXPECT_FALSE(cache.IsCached(address, first));
  EXPECT_TRUE(cache.IsCached(address, second));
  // The entry is already gone, so there is nothing to remove and the answer is false.
  EXPECT_FALSE(cache.Remove(address, first));
  EXPECT_TRUE(cache.Clear());
  EXPECT_FALSE(cache.IsCached(address, second));
  // is_empty throws for a path that does not exist, so Clear has to leave the root folder in
  // place.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Join("cache")));
}

TEST_F(Bundles, FailedOrRefusedDownloadsAreNotCached) {
  testsupport::LoopbackHttpServer server;
  std::string bytes = *engine::Files::ReadText(Write("contents"));
  server.Serve("/bundle", bytes);
  server.Serve("/missing", "no", 404);
  server.ServeCut("/cut", bytes, bytes.size() / 2);
  engine::BundleCache cache(folder.Join("cache"));
  Hash128 hash = *Hash128::Parse(versionHash);

  struct Case {
    std::string name;
    std::string path;
    std::uint32_t crc;
  };
  // A checksum of 0 turns the check off, so the error page and the cut transfer have to be refused
  // on other grounds.
  const std::vector<Case> cases = {
      {"wrong CRC", "/bundle", engine::Crc32::Of(bytes) ^ 1u},
      {"error page", "/missing", 0},
      {"cut halfway", "/cut", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto op = cache.LoadFromCacheOrDownload(server.Url(c.path), hash, c.crc);
    ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
    EXPECT_FALSE(op->succeeded());
    EXPECT_FALSE(op->assetBundle());
    EXPECT_FALSE(cache.IsCached(server.Url(c.path), hash));
  }
  // With an error code the iterator does not throw if the cache folder was never created; the loop
  // then runs zero times. Empty folders may remain, but no file may, not even a partial download.
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Join("cache"), ec)) {
    EXPECT_FALSE(e.is_regular_file()) << e.path();
  }
}

TEST_F(Bundles, RefusedCachedCopyIsFetchedAgain) {
  testsupport::LoopbackHttpServer server;
  std::string bytes = *engine::Files::ReadText(Write("contents"));
  server.Serve("/bundle", bytes);
  engine::BundleCache cache(folder.Join("cache"));
  Hash128 hash = *Hash128::Parse(versionHash);
  std::string address = server.Url("/bundle");
  // Plants a damaged copy where the cache would look. IsCached still says yes, so it does not
  // vouch for the content.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(cache.CachedPath(address, hash), "damaged"));
  ASSERT_TRUE(cache.IsCached(address, hash));

  // No checksum is passed, so the bad copy has to be noticed by failing to open as a bundle.
  auto op = cache.LoadFromCacheOrDownload(address, hash);
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
  EXPECT_TRUE(op->succeeded()) << op->error();
  EXPECT_FALSE(op->fromCache());
  EXPECT_EQ(server.Hits("/bundle"), 1);
  // The download has replaced the damaged copy at the same path.
  EXPECT_EQ(engine::Files::ReadText(cache.CachedPath(address, hash)), bytes);
}

// Cached files lie at root, then a folder derived from the address, then the hash with ".bundle".
// Whatever the address contains, that folder must remain a single plain name.
TEST_F(Bundles, CachePathsStayInsideTheCacheFolder) {
  engine::BundleCache cache(folder.Join("cache"));
  Hash128 hash = *Hash128::Parse(versionHash);
  for (const char* address : {"../../etc/passwd", "http://host/a/../../..", "..", "/", "http://h/x?/../../y",
                              "file:///tmp/../../root/.ssh", "http://h/%2e%2e/%2e%2e"}) {
    std::filesystem::path path = cache.CachedPath(address, hash);
    SCOPED_TRACE(address);
    EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path(cache.root()));
    std::string key = path.parent_path().filename().string();
    // parent_path works on the text and does not resolve dots, so a folder named ".." would pass
    // the check above and still lead out of the root.
    EXPECT_NE(key, "..");
    EXPECT_EQ(key.find('/'), std::string::npos);
    EXPECT_EQ(path.filename(), hash.ToString() + ".bundle");
  }
  EXPECT_NE(cache.CachedPath("http://h/a", hash), cache.CachedPath("http://h/b", hash));
  // An empty address or a default hash gives an empty path, so callers can tell that there is no
  // place to store the bundle.
  EXPECT_TRUE(cache.CachedPath("", hash).empty());
  EXPECT_TRUE(cache.CachedPath("http://h/a", Hash128{}).empty());

  auto op = cache.LoadFromCacheOrDownload("http://h/a", Hash128{});
  // An unusable hash fails at once, without the host being stepped.
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
}
