/*
 * Tests a remote configuration service that reads its values from a JSON file and keeps a cache of
 * the last fetch. Values pass through stages: defaults answer first, Fetch reads the file or the
 * cache, and Activate makes the fetched values the ones GetValue returns. The tests move a fixed
 * clock to age the cache and create new service objects to imitate new launches. The last two go
 * through the engine's static front end, which delivers results on later frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/services/RemoteConfigService.h"
#include "engine/storage/Paths.h"
#include "engine/system/Calendar.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdk/FileRemoteConfigService.h"
#include "support/TempFolder.h"

using platform::FileRemoteConfigService;
using Status = engine::RemoteConfigBackend::FetchStatus;

namespace {

constexpr std::int64_t kNowMs = 1773133200000;
constexpr std::int64_t kHourMs = 60LL * 60 * 1000;
// Fetch takes its expiration in seconds, while the clock above counts milliseconds.
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

class FileRemoteConfigServiceTest : public ::testing::Test {
 protected:
  // A new folder for each test keeps what one test stores out of the next.
  void SetUp() override {
    engine::Paths::SetPersistentDataPath(data.path());
    host = std::make_unique<platform::HeadlessHost>();
    engine::Calendar::clock().SetFixedNow(kNowMs);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Fetch. Earlier content is replaced.
  void Write(const std::string& text) { std::ofstream(file) << text; }
  static std::string Read(const FileRemoteConfigService& service, const std::string& key) {
    std::string error;
    return service.GetValue(key, error).value_or("<none>");
  }

  TempFolder data;
  TempFolder files;
  // Must stay below files, because members are initialized in the order they are declared.
  std::string file = files / "remote.json";
  std::unique_ptr<platform::HeadlessHost> host;
};

TEST_F(FileRemoteConfigServiceTest, FetchedValuesBecomeActiveAsTexts) {
  Write(R"({"name": "on", "count": 5, "ratio": 12.5, "flag": true, "rules": {"a": [1, 2]}})");
  FileRemoteConfigService service(file);
  service.SetDefaults({{"count", "3"}, {"other", "x"}});
  EXPECT_EQ(Read(service, "count"), "3");
  ASSERT_TRUE(service.Fetch(kDaySeconds));
  EXPECT_EQ(service.LastFetchStatus(), Status::Success);
  EXPECT_EQ(Read(service, "count"), "3");  // fetched, not yet active
  EXPECT_TRUE(service.Activate());
  EXPECT_EQ(Read(service, "name"), "on");
  EXPECT_EQ(Read(service, "count"), "5");
  EXPECT_EQ(Read(service, "ratio"), "12.5");
  EXPECT_EQ(Read(service, "flag"), "true");
  EXPECT_EQ(Read(service, "rules"), R"({"a":[1,2]})");
  EXPECT_EQ(Read(service, "other"), "x");
  EXPECT_EQ(Read(service, "missing"), "");
}

TEST_F(FileRemoteConfigServiceTest, MissingOrBrokenFileFailsTheFetchAndKeepsTheActiveValues) {
  struct Case {
    std::string name;
    std::string text;  // empty: no file
    std::string says;
  };
  const Case cases[] = {{"missing", "", "cannot be read"},
                        {"corrupt", "{\"count\": ", "is not a JSON object"},
                        {"array", "[1, 2]", "is not a JSON object"}};
  for (const auto& c : cases) {
    std::filesystem::remove(file);
    // With the cache gone and an expiration of zero, each case starts from a fresh read that makes
    // 5 active. A later 5 then means the active value was kept, and 3 would mean a fall back to
    // the default.
    std::filesystem::remove(FileRemoteConfigService::CachePath());
    Write(R"({"count": 5})");
    FileRemoteConfigService service(file);
    service.SetDefaults({{"count", "3"}});
    ASSERT_TRUE(service.Fetch(0));
    service.Activate();
    if (c.text.empty()) {
      std::filesystem::remove(file);
    } else {
      Write(c.text);
    }
    // Cleared so that only the failing fetch can supply the messages looked for below.
    host->log().Clear();
    EXPECT_FALSE(service.Fetch(0)) << c.name;
    EXPECT_EQ(service.LastFetchStatus(), Status::Failure) << c.name;
    EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Remote configuration: fetch failed: ")) << c.name;
    EXPECT_TRUE(host->log().Contains(c.says)) << c.name;
    EXPECT_FALSE(service.Activate()) << c.name;
    EXPECT_EQ(Read(service, "count"), "5") << c.name;
  }
}

TEST_F(FileRemoteConfigServiceTest, FetchWithinADayAnswersFromTheCacheAndExpirationZeroReadsTheFile) {
  Write(R"({"count": 5})");
  {
    // The scope ends this service, leaving the cache file as the only thing the steps below
    // inherit.
    FileRemoteConfigService first(file);
    ASSERT_TRUE(first.Fetch(kDaySeconds));
  }
  ASSERT_TRUE(std::filesystem::exists(FileRemoteConfigService::CachePath()));
  struct Step {
    std::int64_t laterMs;
    std::int64_t expiration;
    std::string inFile;
    std::string count;
  };
  // Each step is a new launch; the cache keeps the time of the last fetch that read the file.
  const Step steps[] = {{kHourMs, kDaySeconds, "6", "5"},
                        {23 * kHourMs, kDaySeconds, "6", "5"},
                        {23 * kHourMs, 0, "6", "6"},
                        {24 * kHourMs, kDaySeconds, "7", "6"},
                        {48 * kHourMs, kDaySeconds, "7", "7"}};
  for (const auto& s : steps) {
    Write(R"({"count": )" + s.inFile + "}");
    engine::Calendar::clock().SetFixedNow(kNowMs + s.laterMs);
    FileRemoteConfigService service(file);
    ASSERT_TRUE(service.Fetch(s.expiration));
    service.Activate();
    EXPECT_EQ(Read(service, "count"), s.count) << s.laterMs << " " << s.expiration;
  }
}

TEST_F(FileRemoteConfigServiceTest, CacheAnswersWithoutAFileAndIsTheNextLaunchsActiveValues) {
  Write(R"({"count": 5})");
  {
    FileRemoteConfigService first(file);
    ASSERT_TRUE(first.Fetch(kDaySeconds));
  }
  FileRemoteConfigService offline;
  // Nothing new was fetched, so there is nothing to activate, yet count is already 5 from the
  // cache.
  EXPECT_FALSE(offline.Activate());
  EXPECT_EQ(Read(offline, "count"), "5");
  EXPECT_TRUE(offline.Fetch(kDaySeconds));
  // The cache is now older than the day allowed and there is no file to read instead, so the fetch
  // fails.
  engine::Calendar::clock().SetFixedNow(kNowMs + 25 * kHourMs);
  EXPECT_FALSE(offline.Fetch(kDaySeconds));
  EXPECT_EQ(offline.LastFetchStatus(), Status::Failure);
}

TEST_F(FileRemoteConfigServiceTest, ServiceDeliversResultsOnALaterFrameAndConvertsValues) {
  Write(R"({"count": 5, "big": 4294967299, "flag": "Yes", "word": "maybe", "ratio": 1.5})");
  FileRemoteConfigService service(file);
  engine::RemoteConfigService::SetBackend(&service);
  bool fetched = false;
  bool activated = false;
  engine::RemoteConfigService::FetchAsync(kDaySeconds, [&](bool ok) {
    fetched = ok;
    // Requested from inside the fetch callback, so the activation arrives one frame after the
    // fetch result.
    engine::RemoteConfigService::ActivateAsync([&](bool) { activated = true; });
  });
  EXPECT_FALSE(fetched);
  host->Step();
  EXPECT_TRUE(fetched);
  EXPECT_FALSE(activated);
  host->Step();
  EXPECT_TRUE(activated);
  using engine::RemoteConfigService;
  // This is 2^32 + 3, which would come out as 3 if it passed through 32 bits.
  EXPECT_EQ(RemoteConfigService::GetInt64("big").value, 4294967299LL);
  EXPECT_EQ(RemoteConfigService::GetBool("flag").value, true);
  EXPECT_EQ(RemoteConfigService::GetInt64("missing").value, 0);
  EXPECT_EQ(RemoteConfigService::GetBool("missing").value, false);
  // A value that exists but does not convert is an error that quotes the text, unlike a missing
  // key, which gives zero or false.
  EXPECT_FALSE(RemoteConfigService::GetBool("word"));
  EXPECT_NE(RemoteConfigService::GetBool("word").error.find("maybe"), std::string::npos);
  EXPECT_FALSE(RemoteConfigService::GetInt64("ratio"));
  EXPECT_EQ(RemoteConfigService::LastFetchStatus(), Status::Success);
}

TEST_F(FileRemoteConfigServiceTest, BackendBelongsToItsEngine) {
  FileRemoteConfigService service;
  engine::RemoteConfigService::SetBackend(&service);
  EXPECT_TRUE(engine::RemoteConfigService::HasBackend());
  // The old host is destroyed before the new one is made; a plain assignment would have both alive
  // for a moment.
  host.reset();
  host = std::make_unique<platform::HeadlessHost>();
  EXPECT_FALSE(engine::RemoteConfigService::HasBackend());
  EXPECT_FALSE(engine::RemoteConfigService::GetString("count"));
}

}  // namespace
