#pragma once

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Shared.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "services/kit/ZvkGDK.h"

enum class ZvkGDK::RemoteConfigSource { EmbedConfig = 0, Cache = 1, Internet = 2 };
std::string ToText(ZvkGDK::RemoteConfigSource source);

struct KeyValue {
  std::string key;
  std::string value;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("key", &KeyValue::key), engine::JsonField("value", &KeyValue::value));
};

// One embedded default set; fetchUrl is for the adapter.
struct EmbedConfig {
  std::string id;
  std::string fetchUrl;
  std::vector<KeyValue> items;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &EmbedConfig::id), engine::JsonField("fetchUrl", &EmbedConfig::fetchUrl),
                      engine::JsonField("items", &EmbedConfig::items));
};

// The embedded defaults; a change of version discards the cache.
struct EmbedRemoteConfigAsset {
  int version = 1;
  std::string activeId;
  bool overrideInEditor = false;
  std::vector<KeyValue> overrideConfig;
  std::vector<EmbedConfig> configs;

  // The first config whose id is activeId, remembered; null (warned once) when there is none.
  const EmbedConfig* ActiveConfig() const;
  void ClearActive() const { activeCache_.reset(); }

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("version", &EmbedRemoteConfigAsset::version),
                      engine::JsonField("activeId", &EmbedRemoteConfigAsset::activeId),
                      engine::JsonField("overrideInEditor", &EmbedRemoteConfigAsset::overrideInEditor),
                      engine::JsonField("overrideConfig", &EmbedRemoteConfigAsset::overrideConfig),
                      engine::JsonField("configs", &EmbedRemoteConfigAsset::configs));

 private:
  // The index of the active config (-1: none); an index stays right when the asset is copied.
  mutable std::optional<int> activeCache_;
};

// The remote-configuration adapter's own configuration; the time-outs are the adapter's.
struct RemoteConfigConfig {
  std::optional<EmbedRemoteConfigAsset> embedRemoteConfig;
  float firstFetchTimeOutInSeconds = 10.0f;
  float defaultTimeOutInSeconds = 3.0f;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("embedRemoteConfig", &RemoteConfigConfig::embedRemoteConfig),
                      engine::JsonField("firstFetchTimeOutInSeconds", &RemoteConfigConfig::firstFetchTimeOutInSeconds),
                      engine::JsonField("defaultTimeOutInSeconds", &RemoteConfigConfig::defaultTimeOutInSeconds));
};

// What a remote-configuration adapter implements. Callbacks come on the main thread.
class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual void ResolveDependencies(std::function<void(bool)> callback) = 0;
  virtual void FetchConfig(
      bool isFirstTime,
      std::function<void(bool success, const std::map<std::string, std::string>& result)> callback) = 0;
};

// The kit's remote-configuration module (not the game's own store): one flat map of texts from the
// internet through the adapter, else the cache "RemoteConfig.kv", else the embedded defaults.
class ZvkGDK::RemoteConfig {
 public:
  enum class FetchState {
    None = 0,
    ResolveDependencies = 1,
    CheckInternet = 2,
    Fetch = 3,
    SaveCache = 4,
    LoadCache = 5,
    LoadEmbedConfig = 6,
    Success = 7,
    Fail = 8
  };

  static constexpr const char* VERSION_PREFIX = "version:";
  static constexpr const char* kFileName = "RemoteConfig.kv";
  static constexpr const char* kBase64Prefix = "base64:";

  // The adapter's way to start the module from its own Init; refused once started.
  static void InitRemoteConfigModule(IRemoteConfig* adapter, std::function<void(bool)> onComplete);

  static const std::map<std::string, std::string>& DictConfig();
  static RemoteConfigSource Source();
  static bool HasCache();
  static FetchState State();

  template <class T>
  static T Get(const std::string& key, T fallback) {
    const auto& map = DictConfig();
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
      return it->second;
    } else if constexpr (std::is_same_v<T, bool>) {
      return it->second == "true" || it->second == "True" || it->second == "1";
    } else {
      std::istringstream in(it->second);
      T value{};
      if (!(in >> value)) return fallback;
      return value;
    }
  }
  static std::string GetConfigAsJsonString();

  // The map read into a new T; the given config when the map is empty or does not read as T.
  template <class T>
  static T ParseConfig(const T& config) {
    std::optional<engine::Json> document = ConfigDocument();
    if (!document) return config;
    T out{};
    engine::JsonReadContext ctx{"RemoteConfig", {}, 0};
    if (!engine::FromJson(*document, out, ctx)) {
      ReportParseError("not a record of its kind");
      return config;
    }
    return out;
  }
  template <class T>
  static T WriteConfigTo(const T& config) {
    return ParseConfig(config);
  }
  static void SetActiveEmbedConfig(const std::string& id);

  // The cache's text: the version line, then one "key<TAB>value" line per entry.
  static std::string EncodeCache(const std::map<std::string, std::string>& map, int version);
  static std::string EncodeValue(const std::string& key, const std::string& value);

  // A cache's text read against the embedded version: the whole map, or why it cannot serve.
  struct CacheRead {
    enum class Outcome { Ok, Empty, VersionChanged, Error };
    Outcome outcome = Outcome::Empty;
    std::map<std::string, std::string> map;
    // VersionChanged: the old version line, or "<none>"; Error: the reason.
    std::string detail;
    // Lines skipped for want of a tab: (line number, content).
    std::vector<std::pair<size_t, std::string>> skipped;
  };
  static CacheRead ReadCache(const std::string& text, int embeddedVersion);

 private:
  static void NextState(bool result);
  static void RunStep(FetchState step);
  static void StepResolveDependencies();
  static void StepCheckInternet();
  static void StepFetch();
  static void StepSaveCache();
  static void StepLoadCache();
  static void StepLoadEmbedConfig();
  static void StepDone(bool success);
  static const EmbedRemoteConfigAsset* Embedded();
  static int EmbeddedVersion();
  static std::optional<engine::Json> ConfigDocument();
  static void ReportParseError(const std::string& reason);

  struct State_ {
    std::map<std::string, std::string> dictConfig;
    RemoteConfigSource source = RemoteConfigSource::EmbedConfig;
    std::optional<bool> cacheExisted;
    FetchState state = FetchState::None;
    IRemoteConfig* adapter = nullptr;
    std::optional<RemoteConfigConfig> adapterConfig;
    std::function<void(bool)> onAdapterInitCompleteCallback;
    std::function<void(bool)> onFetchCompleted;
  };
  static constexpr engine::Shared<&State_::dictConfig> dictConfig_{};
  static constexpr engine::Shared<&State_::source> source_{};
  static constexpr engine::Shared<&State_::cacheExisted> _cacheExisted{};
  static constexpr engine::Shared<&State_::state> _state{};
  static constexpr engine::Shared<&State_::adapter> adapter_{};
  static constexpr engine::Shared<&State_::adapterConfig> adapterConfig_{};
  static constexpr engine::Shared<&State_::onAdapterInitCompleteCallback> onAdapterInitCompleteCallback_{};

 public:
  // A listener's callback, run at the end with whether a source was found.
  static constexpr engine::Shared<&State_::onFetchCompleted> onFetchCompleted{};
};
