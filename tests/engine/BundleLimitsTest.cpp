/*
 * Builds small ZIP asset bundles, some lying about their sizes, and checks that loading refuses
 * the bad ones with a precise reason while good ones keep working afterwards. The damaged set is
 * shared by the in-memory test and the cache test, and refusals are looked for in the log as well
 * as in the result. Asynchronous loads complete while the host is stepped, so the tests poll them
 * through StepUntilWorkersDone or step by hand. The last two tests cover paths that are not
 * regular files and a download that is too slow overall.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleCache.h"
#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "platform/headless/HeadlessHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"
#include "support/ZipWriter.h"

using engine::AssetBundle;
using engine::Hash128;
using testsupport::StepUntilWorkersDone;

namespace {

// Written into the manifest and also passed to the cache as the requested version, so the two
// agree.
constexpr const char* versionHash = "00112233445566778899aabbccddeeff";

using Entries = std::vector<std::pair<std::string, std::string>>;

// The manifest of a bundle with hello.txt and, when given, one more bytes asset.
std::string Manifest(const std::string& extraPath = "") {
  // The outermost braces make an array holding one object, which lets push_back append a second
  // asset.
  nlohmann::json assets = {{{"name", "Greeting"}, {"type", "text"}, {"path", "hello.txt"}}};
  if (!extraPath.empty()) assets.push_back({{"name", "Extra"}, {"type", "bytes"}, {"path", extraPath}});
  return nlohmann::json{{"name", "limits"}, {"hash", versionHash}, {"assets", assets}}.dump();
}

// Every call overwrites the same built.zip and returns its bytes, so earlier results stay valid.
// The file itself remains in the folder, which the download test at the end takes into account.
std::string Zip(const testsupport::ScratchFolder& folder, const Entries& entries) {
  std::string path = folder.Join("built.zip");
  EXPECT_TRUE(testsupport::WriteZip(path, entries));
  return engine::Files::ReadText(path).value_or("");
}

// ZIP numbers are little-endian, so the loop starts at the highest byte: 50 4b 03 04 reads as
// 0x04034b50. The unsigned cast keeps bytes above 0x7f from being sign-extended.
std::uint32_t Read32(const std::string& bytes, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

void Write32(std::string& bytes, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) bytes[at + i] = static_cast<char>(v & 0xff);
}

// Rewrites the uncompressed size an entry declares, in its local header and in the central
// directory alike, so the archive stays consistent and only the size lies.
std::string WithDeclaredSize(std::string zip, const std::string& entry, std::uint32_t size) {
  // Offsets are counted from the signature, because the two header kinds keep the same fields in
  // different places.
  struct Header {
    const char* signature;
    size_t nameLengthAt, nameAt, sizeAt;
  };
  int patched = 0;
  for (const Header& h : {Header{"PK\x03\x04", 26, 30, 22}, Header{"PK\x01\x02", 28, 46, 24}}) {
    for (size_t at = zip.find(h.signature); at != std::string::npos; at = zip.find(h.signature, at + 4)) {
      // The name length has 16 bits; the mask drops the neighbouring field that Read32 picks up
      // with it.
      size_t nameLength = Read32(zip, at + h.nameLengthAt) & 0xffff;
      // Comparing length as well as text keeps an entry whose name is merely a prefix from
      // matching, and also skips signature bytes that turn up by chance in file data.
      if (zip.compare(at + h.nameAt, nameLength, entry) != 0 || nameLength != entry.size()) continue;
      Write32(zip, at + h.sizeAt, size);
      ++patched;
    }
  }
  // One local header and one central record; any other count means the archive was not altered as
  // intended.
  EXPECT_EQ(patched, 2) << entry;
  return zip;
}

// Reads the central directory alone, which suffices for an archive whose headers still agree.
std::uint32_t DeclaredSize(const std::string& zip, const std::string& entry) {
  for (size_t c = zip.find("PK\x01\x02"); c != std::string::npos; c = zip.find("PK\x01\x02", c + 4)) {
    if ((Read32(zip, c + 28) & 0xffff) == entry.size() && zip.compare(c + 46, entry.size(), entry) == 0) {
      return Read32(zip, c + 24);
    }
  }
  ADD_FAILURE() << "no entry " << entry;
  return 0;
}

// Bytes that do not compress, so a bundle of several megabytes holds a tiny manifest.
std::string Noise(size_t size) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random() & 0xff);
  return bytes;
}

// The name labels the case in failure output; bytes is a whole archive, ready to load.
struct Damaged {
  std::string name;
  std::string bytes;
  std::string reason;  // expected in the logged refusal
};

// Each a bundle that must be refused before it allocates what it claims.
std::vector<Damaged> DamagedBundles(const testsupport::ScratchFolder& folder) {
  std::string sound = Zip(folder, {{"manifest.json", Manifest()}, {"hello.txt", "hello"}});
  std::string noise = Noise(4u << 20);
  // The padding gives the archive real bulk, so a huge declared size must be caught even though
  // the bundle itself is not tiny. The manifest does not list pad.bin.
  std::string padded = Zip(folder, {{"manifest.json", Manifest()}, {"hello.txt", "hello"}, {"pad.bin", noise}});
  std::string listedNoise =
      Zip(folder, {{"manifest.json", Manifest("noise.bin")}, {"hello.txt", "hello"}, {"noise.bin", noise}});
  // Here the declared size is true: 200 << 20 is 209715200 zeros, which shrink to very little when
  // compressed.
  std::string bomb = Zip(
      folder,
      {{"manifest.json", Manifest("bomb.bin")}, {"hello.txt", "hello"}, {"bomb.bin", std::string(200u << 20, '\0')}});
  // The true size, from which the last two cases depart. Declaring 100 more makes the data end
  // early, and declaring 10 fewer leaves bytes over.
  std::uint32_t manifestSize = DeclaredSize(sound, "manifest.json");
  return {
      {"4 GB declared in a 4 MB bundle", WithDeclaredSize(padded, "manifest.json", 0xfffff000u),
       "the file manifest.json declares 4294963200 bytes"},
      {"200 MB of zeros in one entry", bomb, "asset Extra: the file bomb.bin declares 209715200 bytes"},
      // Within the ratio of its 4 MB, yet past what any one entry may hold.
      {"100 MB declared by 4 MB of noise", WithDeclaredSize(listedNoise, "noise.bin", 100u << 20),
       "asset Extra: the file noise.bin declares 104857600 bytes"},
      {"manifest shorter than declared", WithDeclaredSize(sound, "manifest.json", manifestSize + 100),
       "damaged file manifest.json: it ends after " + std::to_string(manifestSize) + " of its declared"},
      {"manifest longer than declared", WithDeclaredSize(sound, "manifest.json", manifestSize - 10),
       "damaged file manifest.json: it holds more than its declared " + std::to_string(manifestSize - 10) + " bytes"},
  };
}

class BundleLimits : public ::testing::Test {
 protected:
  // Loaded bundles are reached through static calls rather than through the fixture, so they are
  // dropped here before the next test.
  void TearDown() override { AssetBundle::UnloadAllAssetBundles(false); }

  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
};

}  // namespace

TEST_F(BundleLimits, EntriesThatExpandTooFarAreRefusedWithTheRealReason) {
  for (const Damaged& d : DamagedBundles(folder)) {
    SCOPED_TRACE(d.name);
    // Cleared for each case, so a message from the previous bundle cannot satisfy the checks.
    host.log().Clear();
    EXPECT_FALSE(AssetBundle::LoadFromMemory(d.bytes, std::nullopt, "damaged.bundle"));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Asset bundle refused (damaged.bundle): "));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, d.reason));
    // Guards against a refusal that carries an empty library status instead of its cause.
    EXPECT_FALSE(host.log().Contains(engine::Log::Level::Error, "No error"));
  }
}

TEST_F(BundleLimits, RefusedBundlesLeaveTheCacheAndTheAddressStillLoads) {
  std::string good = Zip(folder, {{"manifest.json", Manifest()}, {"hello.txt", "hello"}});
  Hash128 hash = *Hash128::Parse(versionHash);
  std::string source = folder.Join("served.bundle");
  std::string address = engine::WebRequest::FileUrl(source);
  engine::BundleCache cache(folder.Join("cache"));
  // Steps the host until the operation is done and returns it whether it succeeded or not; callers
  // check the outcome.
  auto load = [&] {
    auto op = cache.LoadFromCacheOrDownload(address, hash);
    EXPECT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
    return op;
  };
  for (const Damaged& d : DamagedBundles(folder)) {
    SCOPED_TRACE(d.name);
    // Downloaded damaged: refused, and nothing stays behind.
    host.log().Clear();
    ASSERT_TRUE(engine::Files::WriteTextAtomic(source, d.bytes));
    auto refused = load();
    EXPECT_FALSE(refused->succeeded());
    EXPECT_NE(refused->error().find(d.reason), std::string::npos) << refused->error();
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, d.reason));
    // A refused download must not be stored, or the next load would find the damaged copy.
    EXPECT_FALSE(cache.IsCached(address, hash));

    ASSERT_TRUE(engine::Files::WriteTextAtomic(source, good));
    auto later = load();
    ASSERT_TRUE(later->succeeded()) << later->error();
    EXPECT_EQ(later->assetBundle()->LoadAsset<engine::BundleTextAsset>("Greeting")->text, "hello");
    // Unloaded before the same bundle is requested again in the next stage.
    later->assetBundle()->Unload(true);

    // Damaged in the cache: removed and fetched again from the address.
    host.log().Clear();
    // Overwrites the cached copy behind the cache's back, while the address still serves the good
    // bundle.
    ASSERT_TRUE(engine::Files::WriteTextAtomic(cache.CachedPath(address, hash), d.bytes));
    auto again = load();
    ASSERT_TRUE(again->succeeded()) << again->error();
    // Success alone would not show where the bytes came from; this tells that they were fetched
    // again, and the comparison below that the cached file was replaced.
    EXPECT_FALSE(again->fromCache());
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, d.reason));
    EXPECT_EQ(engine::Files::ReadText(cache.CachedPath(address, hash)), good);
    again->assetBundle()->Unload(true);
    // Otherwise the next case would find the good copy in the cache and not download its damaged
    // one.
    ASSERT_TRUE(cache.Remove(address, hash));
  }
}

TEST_F(BundleLimits, BundlePathsThatAreNotRegularFilesAreRefusedWithoutBlockingLaterLoads) {
  const std::string fifo = folder.Join("contents.bundle");
  // Opening a FIFO for reading normally blocks until a writer appears, and here none does. The
  // other path, /dev/zero, opens at once but has no end.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = folder.Join("good.bundle");
  ASSERT_TRUE(testsupport::WriteZip(good, {{"manifest.json", Manifest()}, {"hello.txt", "hello"}}));
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    host.log().Clear();
    EXPECT_FALSE(AssetBundle::LoadFromFile(path));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Asset bundle refused (" + path + ")"));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "not a regular file"));

    host.log().Clear();
    auto refused = AssetBundle::LoadFromFileAsync(path);
    ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return refused->isDone(); }));
    // The asynchronous path must report the same refusal as the direct load above, with the full
    // reason in the log.
    EXPECT_FALSE(refused->succeeded());
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Asset bundle refused (" + path + "): Cannot read " +
                                                                   path + ": it is not a regular file"));
    // The reads share one worker: a FIFO held at its open would stop this one too.
    auto later = AssetBundle::LoadFromFileAsync(good);
    ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return later->isDone(); }));
    ASSERT_TRUE(later->succeeded()) << later->error();
    later->assetBundle()->Unload(true);
  }
}

TEST_F(BundleLimits, TricklingBundleDownloadEndsAtTheCacheLimitAndKeepsNothing) {
  constexpr double kLimit = 40.0;
  constexpr double kStall = 10.0;
  constexpr double kStep = 8.0;
  std::string good = Zip(folder, {{"manifest.json", Manifest()}, {"hello.txt", "hello"}});
  testsupport::LoopbackHttpServer server;
  // The delay between pieces is real time, while the limits below are driven by the host clock,
  // which the test advances itself.
  server.ServeTrickle("/contents", good, std::chrono::milliseconds(5));
  const std::string address = server.Url("/contents");
  const Hash128 hash = *Hash128::Parse(versionHash);
  engine::BundleCache cache(folder.Join("cache"));
  cache.SetDownloadLimits(kLimit, kStall);
  auto op = cache.LoadFromCacheOrDownload(address, hash);
  // Bytes keep coming faster than the stall limit, so only the overall limit can end it.
  const double start = host.clock().Now();
  // Steps with zero time, so the host clock does not move while real bytes arrive. The bounded
  // loop returns false when nothing comes, instead of hanging the test.
  auto waitForByte = [&] {
    const float seen = op->downloadProgress();
    for (int i = 0; i < 2'000'000 && op->downloadProgress() <= seen && !op->isDone(); ++i) {
      host.StepWith(0.0);
      std::this_thread::yield();
    }
    return op->downloadProgress() > seen;
  };
  // Runs at 0, 8, 16 and 24 s and stops at 32, since 32 + 8 is no longer below 40. Data arrives
  // before each 8 s jump, so the 10 s stall limit is not reached.
  while (host.clock().Now() - start + kStep < kLimit) {
    ASSERT_TRUE(waitForByte());
    host.AdvanceRealTime(kStep);
    host.StepWith(0.0);
    ASSERT_FALSE(op->isDone()) << op->error();
  }
  // From 32 s this jumps 8.1 s: past the overall limit of 40, yet still short of the stall limit.
  host.AdvanceRealTime(kLimit - (host.clock().Now() - start) + 0.1);
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return op->isDone(); }));
  EXPECT_FALSE(op->succeeded());
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(op->error().rfind("Timed out: the transfer took longer than 40 s", 0), 0u) << op->error();
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error,
                                  "Cannot download asset bundle " + address + ": Timed out: the transfer took longer"));
  EXPECT_FALSE(cache.IsCached(address, hash));
  // Only the archive Zip left behind may remain; a partly downloaded file would show up in the
  // list.
  EXPECT_TRUE(folder.ListFiles() == std::vector<std::string>{"built.zip"})
      << testing::PrintToString(folder.ListFiles());
}
