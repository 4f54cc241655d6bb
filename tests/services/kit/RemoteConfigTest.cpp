/*
 * Checks where the remote configuration comes from: a fetch, the cache file or the config embedded
 * in the adapter's settings. The fake adapter answers at once with what the test set, so a start
 * is over when Start returns. Tests that want a fetch register the adapter and force the network
 * state to online; an adapter that is not registered leads straight to the cache or the embedded
 * config. A module that has been started refuses another start, so Relaunch must come between two
 * of them.
 */
#include "services/kit/RemoteConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/net/Reachability.h"
#include "services/kit/Adapter.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/KitTestAdapter.h"
#include "support/GameTest.h"

namespace {

using RC = ZvkGDK::RemoteConfig;
using Map = std::map<std::string, std::string>;

// A remote-configuration adapter whose answers the test sets.
class FakeRemoteConfigAdapter : public AdapterT<RemoteConfigConfig>, public IRemoteConfig {
 public:
  FakeRemoteConfigAdapter() {
    adapterId = "FirebaseRemoteConfig";
    config = std::make_shared<RemoteConfigConfig>();
  }
  void ResolveDependencies(std::function<void(bool)> callback) override { callback(resolves); }
  void FetchConfig(bool isFirstTime, std::function<void(bool, const Map&)> callback) override {
    firstTimes.push_back(isFirstTime);
    callback(fetched.has_value(), fetched.value_or(Map{}));
  }

  bool resolves = true;
  // Unset makes the fetch fail, while an empty map is a successful fetch without values.
  std::optional<Map> fetched;
  // Gets one entry per fetch, so an empty list proves that no fetch was made.
  std::vector<bool> firstTimes;
};

EmbedRemoteConfigAsset Embedded(int version, std::vector<KeyValue> items) {
  EmbedRemoteConfigAsset asset;
  asset.version = version;
  asset.activeId = "default";
  asset.configs = {{"default", "", std::move(items)}};
  return asset;
}

class KitRemoteConfigTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ZvkGDK::SetConfig(kittest::MakeConfig({}, KitLogLevel::Verbose));
  }

  // Registers a fake adapter with the kit's registry (found by the module's dependency step).
  FakeRemoteConfigAdapter* Register() {
    Adapter::Register<FakeRemoteConfigAdapter>(
        [](const std::shared_ptr<const ConfigAsset>&) { return std::make_unique<FakeRemoteConfigAdapter>(); });
    // Borrowed, not owned by the test. It is used to set the answers before Start, and after a
    // relaunch a new adapter has to be registered.
    return Adapter::Find<FakeRemoteConfigAdapter>();
  }
  // Returns no value if the callback was not called. The callback writes to a local variable by
  // reference, so this works only because the fake adapter answers before InitRemoteConfigModule
  // returns; a later answer would write to a variable that is gone.
  std::optional<bool> Start(IRemoteConfig* adapter) {
    std::optional<bool> done;
    RC::InitRemoteConfigModule(adapter, [&done](bool ok) { done = ok; });
    return done;
  }
  // Hides the base method in order to install the config again after it, as SetUp does not run a
  // second time within a test.
  void Relaunch() {
    testsupport::GameTest::Relaunch();
    ZvkGDK::SetConfig(kittest::MakeConfig({}, KitLogLevel::Verbose));
  }
};

TEST_F(KitRemoteConfigTest, NoAdapterNoCacheAndTwoEmbeddedItemsGiveTheEmbeddedConfig) {
  // Started by an adapter that the registry does not hold: no dependencies, so no fetch.
  FakeRemoteConfigAdapter unregistered;
  unregistered.config->embedRemoteConfig = Embedded(1, {{"a", "1"}, {"b", "two"}});
  bool listener = false;
  RC::onFetchCompleted = [&listener](bool ok) { listener = ok; };
  EXPECT_EQ(Start(&unregistered), true);
  EXPECT_TRUE(listener);
  EXPECT_EQ(RC::State(), RC::FetchState::Success);
  EXPECT_EQ(RC::Source(), ZvkGDK::RemoteConfigSource::EmbedConfig);
  EXPECT_EQ(RC::DictConfig(), (Map{{"a", "1"}, {"b", "two"}}));
  // Values are held as text and converted on reading: "1" becomes 1. A missing key gives the
  // caller's fallback.
  EXPECT_EQ(RC::Get<int>("a", 0), 1);
  EXPECT_EQ(RC::Get<std::string>("missing", "x"), "x");
  EXPECT_TRUE(unregistered.firstTimes.empty());
}

TEST_F(KitRemoteConfigTest, NothingAnywhereFailsAndASecondStartIsRefused) {
  FakeRemoteConfigAdapter unregistered;
  EXPECT_EQ(Start(&unregistered), false);
  EXPECT_EQ(RC::State(), RC::FetchState::Fail);
  engine::Log::Capture log;
  // A refused start does not call the callback at all, so the result has no value instead of
  // false. Having failed counts as started here.
  EXPECT_EQ(Start(&unregistered), std::nullopt);
  EXPECT_TRUE(log.Contains("[RemoteConfig] Current state Fail\nCannot start to initialize"));
}

TEST_F(KitRemoteConfigTest, ValuesTheLinesCannotHoldAreEncodedAndReadBackWhole) {
  // Entries are stored as key, tab, value and line break. These values cover what that form cannot
  // hold directly: breaks in a value, tabs or breaks in a key, and plain text that starts with the
  // encoding's own prefix and would otherwise be decoded on reading.
  const Map values = {{"two_lines", "first\nsecond"}, {"with_tab", "a\tb"},     {"looks_encoded", "base64:not-really"},
                      {"key\twith tab", "v"},         {"key\nwith break", "w"}, {"plain", "{\"x\":1}"}};
  engine::Reachability::ScopedOverride online(engine::Reachability::Status::ViaLocalNetwork);
  FakeRemoteConfigAdapter* adapter = Register();
  adapter->fetched = values;
  EXPECT_EQ(Start(adapter), true);
  EXPECT_EQ(RC::Source(), ZvkGDK::RemoteConfigSource::Internet);
  // Nothing was cached yet: the first fetch is the first time.
  EXPECT_EQ(adapter->firstTimes, (std::vector<bool>{true}));

  const std::string text = GDKFileUtils::Load(RC::kFileName);
  EXPECT_EQ(text.rfind("version:1\n", 0), 0u);
  EXPECT_NE(text.find("two_lines\tbase64:Zmlyc3QKc2Vjb25k\n"), std::string::npos) << text;
  // A tab inside a value needs no encoding: the first tab ends the key, and the rest of the line
  // is the value "a\tb".
  EXPECT_NE(text.find("with_tab\ta\tb\n"), std::string::npos);
  EXPECT_NE(text.find("plain\t{\"x\":1}\n"), std::string::npos);
  // One line per entry plus the version line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);

  Relaunch();
  // Offline and with no fetched values set, so the map can only come from the file written before
  // the relaunch.
  engine::Reachability::ScopedOverride offline(engine::Reachability::Status::None);
  FakeRemoteConfigAdapter* again = Register();
  EXPECT_EQ(Start(again), true);
  EXPECT_EQ(RC::Source(), ZvkGDK::RemoteConfigSource::Cache);
  EXPECT_EQ(RC::DictConfig(), values);
}

TEST_F(KitRemoteConfigTest, AFetchWithACacheIsNotTheFirstTime) {
  GDKFileUtils::Save(RC::kFileName, "version:1\nold\t1\n");
  engine::Reachability::ScopedOverride online(engine::Reachability::Status::ViaLocalNetwork);
  FakeRemoteConfigAdapter* adapter = Register();
  adapter->fetched = Map{{"new", "2"}};
  EXPECT_EQ(Start(adapter), true);
  EXPECT_EQ(adapter->firstTimes, (std::vector<bool>{false}));
  // The fetched map replaces the cached one and is not merged with it, so "old" is gone.
  EXPECT_EQ(RC::DictConfig(), (Map{{"new", "2"}}));
}

TEST_F(KitRemoteConfigTest, AFailedFetchFallsBackToTheCache) {
  GDKFileUtils::Save(RC::kFileName, "version:1\nold\t1\n");
  engine::Reachability::ScopedOverride online(engine::Reachability::Status::ViaLocalNetwork);
  FakeRemoteConfigAdapter* adapter = Register();
  // The network is online but fetched was left unset, so the fetch itself fails and the cached
  // entry is used.
  EXPECT_EQ(Start(adapter), true);
  EXPECT_EQ(RC::Source(), ZvkGDK::RemoteConfigSource::Cache);
  EXPECT_EQ(RC::DictConfig(), (Map{{"old", "1"}}));
}

TEST_F(KitRemoteConfigTest, CachesAreReadOrDroppedWhole) {
  struct Case {
    const char* name;
    int embeddedVersion;
    std::string cache;
    Map expected;
    ZvkGDK::RemoteConfigSource source;
    // Tells whether the file is still there after the start. A version line that is missing or
    // lower than the embedded version removes the file; a repeated key or bad Base64 only keeps it
    // from being used.
    bool cacheKept;
  };
  const std::vector<KeyValue> embedded = {{"e", "embedded"}};
  // A line without a tab is skipped and its neighbours still count, giving a and b. A repeated key
  // or bad Base64 rejects the whole cache instead: in the last two cases even the good entries are
  // ignored and the embedded "e" is used.
  const Case cases[] = {
      {"version 1 under embedded 2",
       2,
       "version:1\nold\t1\n",
       {{"e", "embedded"}},
       ZvkGDK::RemoteConfigSource::EmbedConfig,
       false},
      {"no version line", 1, "old\t1\n", {{"e", "embedded"}}, ZvkGDK::RemoteConfigSource::EmbedConfig, false},
      {"a line without a tab",
       1,
       "version:1\na\t1\nbroken\nb\t2\n",
       {{"a", "1"}, {"b", "2"}},
       ZvkGDK::RemoteConfigSource::Cache,
       true},
      {"a repeated key",
       1,
       "version:1\na\t1\nb\t2\na\t3\n",
       {{"e", "embedded"}},
       ZvkGDK::RemoteConfigSource::EmbedConfig,
       true},
      {"bad Base64",
       1,
       "version:1\na\t1\nb\tbase64:***\n",
       {{"e", "embedded"}},
       ZvkGDK::RemoteConfigSource::EmbedConfig,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed before each case, because the module would refuse to start again.
    Relaunch();
    GDKFileUtils::Save(RC::kFileName, c.cache);
    FakeRemoteConfigAdapter unregistered;
    unregistered.config->embedRemoteConfig = Embedded(c.embeddedVersion, embedded);
    EXPECT_EQ(Start(&unregistered), true);
    EXPECT_EQ(RC::DictConfig(), c.expected);
    EXPECT_EQ(RC::Source(), c.source);
    EXPECT_EQ(GDKFileUtils::Exist(RC::kFileName), c.cacheKept);
    GDKFileUtils::Delete(RC::kFileName);
  }
}

struct Settings {
  int lives = 3;
  std::string mode = "easy";
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("lives", &Settings::lives), engine::JsonField("mode", &Settings::mode));
};

TEST_F(KitRemoteConfigTest, TheMapReadsAsARecord) {
  Settings fallback;
  fallback.lives = 9;
  // An empty map gives the config back.
  EXPECT_EQ(RC::ParseConfig(fallback).lives, 9);
  FakeRemoteConfigAdapter unregistered;
  unregistered.config->embedRemoteConfig = Embedded(1, {{"mode", "hard"}, {"extra", "{\"a\":1}"}});
  Start(&unregistered);
  const Settings read = RC::ParseConfig(fallback);
  EXPECT_EQ(read.mode, "hard");
  // The map has no "lives", so the field takes the record's own default of 3, not the 9 of the
  // fallback. The fallback counts only when the whole map is empty.
  EXPECT_EQ(read.lives, 3);
  // Keys come out in sorted order, not in the order they were embedded, and a value that is itself
  // JSON is written as an object and not as quoted text.
  EXPECT_EQ(RC::GetConfigAsJsonString(), "{\"extra\":{\"a\":1},\"mode\":\"hard\"}");
}

}  // namespace
