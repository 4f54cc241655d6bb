/*
 * Fills one flat key-value map by running a state machine: the adapter's fetch first, then the
 * cache file, then the embedded defaults. InitRemoteConfigModule starts it; a step passes its
 * result to NextState, directly or from an adapter callback, and NextState picks the following
 * step from the table for RunStep. Steps set _state on entry because that lookup starts from it. A
 * fetched map is saved under the version of the embedded defaults, and a cache with another
 * version is dropped. StepDone records the end and runs the callbacks.
 */
#include "services/kit/RemoteConfig.h"

#include <utility>

#include "engine/Format.h"
#include "engine/json/Base64.h"
#include "engine/net/Reachability.h"
#include "services/kit/Adapter.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/JsonUtils.h"
#include "services/kit/Logging.h"

std::string ToText(ZvkGDK::RemoteConfigSource source) {
  switch (source) {
    case ZvkGDK::RemoteConfigSource::EmbedConfig: return "EmbedConfig";
    case ZvkGDK::RemoteConfigSource::Cache: return "Cache";
    case ZvkGDK::RemoteConfigSource::Internet: return "Internet";
  }
  return std::to_string(static_cast<int>(source));
}

namespace {

using FetchState = ZvkGDK::RemoteConfig::FetchState;

std::string StateName(FetchState state) {
  switch (state) {
    case FetchState::None: return "None";
    case FetchState::ResolveDependencies: return "ResolveDependencies";
    case FetchState::CheckInternet: return "CheckInternet";
    case FetchState::Fetch: return "Fetch";
    case FetchState::SaveCache: return "SaveCache";
    case FetchState::LoadCache: return "LoadCache";
    case FetchState::LoadEmbedConfig: return "LoadEmbedConfig";
    case FetchState::Success: return "Success";
    case FetchState::Fail: return "Fail";
  }
  return std::to_string(static_cast<int>(state));
}

// The transition table: one step runs whatever the result; of two, the first on false and the
// second on true. Success and Fail have no entry.
const std::map<FetchState, std::vector<FetchState>>& FetchSM() {
  // No entry leads back to an earlier state, so a run cannot loop. Offline, with no cache but with
  // embedded defaults, it goes ResolveDependencies, CheckInternet, LoadCache, LoadEmbedConfig,
  // Success.
  static const std::map<FetchState, std::vector<FetchState>> table = {
      {FetchState::None, {FetchState::ResolveDependencies}},
      {FetchState::ResolveDependencies, {FetchState::LoadCache, FetchState::CheckInternet}},
      {FetchState::CheckInternet, {FetchState::LoadCache, FetchState::Fetch}},
      {FetchState::Fetch, {FetchState::LoadCache, FetchState::SaveCache}},
      {FetchState::SaveCache, {FetchState::Success}},
      {FetchState::LoadCache, {FetchState::LoadEmbedConfig, FetchState::Success}},
      {FetchState::LoadEmbedConfig, {FetchState::Fail, FetchState::Success}},
  };
  return table;
}

bool StartsWith(const std::string& text, const char* prefix) {
  // With position 0, rfind tries a match at the start alone and does not scan the rest.
  return text.rfind(prefix, 0) == 0;
}

// Only what the line format cannot hold plainly is encoded: a line break (or a tab, in a key), and
// a text that itself begins with the prefix, so that reading decodes exactly what was encoded.
bool NeedsEncoding(const std::string& text, bool isKey) {
  // A tab in a value needs no encoding, because reading splits the line at its first tab and
  // leaves later ones in the value.
  if (text.find_first_of(isKey ? "\t\r\n" : "\r\n") != std::string::npos) return true;
  return StartsWith(text, ZvkGDK::RemoteConfig::kBase64Prefix);
}

std::string EncodeField(const std::string& text, bool isKey) {
  if (!NeedsEncoding(text, isKey)) return text;
  return ZvkGDK::RemoteConfig::kBase64Prefix + engine::Base64::Encode(text);
}

// The adapter's own configuration; none for an adapter that is no registry entry or has none.
const RemoteConfigConfig* ConfigOf(IRemoteConfig* adapter) {
  // A cast across to another base: it succeeds when the adapter object also derives from
  // AdapterContext, and gives null otherwise or for a null adapter.
  auto* context = dynamic_cast<AdapterContext*>(adapter);
  return context ? context->GetAdapterConfig<RemoteConfigConfig>() : nullptr;
}

// Carries the reason for an unusable cache to the catch in ReadCache, which turns it into
// Outcome::Error.
struct CacheError {
  std::string reason;
};

std::string DecodeField(const std::string& text) {
  if (!StartsWith(text, ZvkGDK::RemoteConfig::kBase64Prefix)) return text;
  std::optional<std::string> decoded = engine::Base64::DecodeText(
      std::string_view(text).substr(std::string(ZvkGDK::RemoteConfig::kBase64Prefix).size()));
  if (!decoded) throw CacheError{"bad Base64 text: " + text};
  return *decoded;
}

}  // namespace

const std::map<std::string, std::string>& ZvkGDK::RemoteConfig::DictConfig() {
  return dictConfig_;
}

ZvkGDK::RemoteConfigSource ZvkGDK::RemoteConfig::Source() {
  return source_;
}

ZvkGDK::RemoteConfig::FetchState ZvkGDK::RemoteConfig::State() {
  return _state;
}

// Asks the file system once and remembers the answer. Code that saves or drops the cache must
// therefore set _cacheExisted too, or later calls would get the old answer.
bool ZvkGDK::RemoteConfig::HasCache() {
  std::optional<bool>& existed = _cacheExisted.value();
  if (!existed) existed = GDKFileUtils::Exist(kFileName);
  return *existed;
}

void ZvkGDK::RemoteConfig::InitRemoteConfigModule(IRemoteConfig* adapter, std::function<void(bool)> onComplete) {
  // No step sets the state back to None, so a start is refused after Fail as well as during a run.
  // The refused call's onComplete is neither stored nor run.
  if (_state != FetchState::None) {
    Logging::LogWarning("[RemoteConfig] Current state " + StateName(_state) + "\nCannot start to initialize");
    return;
  }
  // The starting adapter's configuration holds the embedded defaults, found or not in the registry.
  if (const RemoteConfigConfig* config = ConfigOf(adapter)) adapterConfig_ = *config;
  // Stored before the first step, because the steps can run straight through to StepDone before
  // this call returns.
  onAdapterInitCompleteCallback_ = std::move(onComplete);
  NextState(true);
}

// Where the table lists a single step the result is ignored. A call that comes in Success or Fail
// finds no entry and is logged without changing anything. Steps that finish at once call back in
// here, so they nest on the call stack.
void ZvkGDK::RemoteConfig::NextState(bool result) {
  const FetchState current = _state;
  const auto& table = FetchSM();
  auto it = table.find(current);
  if (it == table.end() || it->second.empty()) {
    Logging::LogWarning("[RemoteConfig] Invalid / Unsupported state: " + StateName(current));
    return;
  }
  const std::vector<FetchState>& steps = it->second;
  // From Fetch, false takes index 0, LoadCache, and true takes index 1, SaveCache.
  RunStep(steps.size() == 1 ? steps[0] : steps[result ? 1 : 0]);
}

void ZvkGDK::RemoteConfig::RunStep(FetchState step) {
  switch (step) {
    case FetchState::ResolveDependencies: StepResolveDependencies(); break;
    case FetchState::CheckInternet: StepCheckInternet(); break;
    case FetchState::Fetch: StepFetch(); break;
    case FetchState::SaveCache: StepSaveCache(); break;
    case FetchState::LoadCache: StepLoadCache(); break;
    case FetchState::LoadEmbedConfig: StepLoadEmbedConfig(); break;
    case FetchState::Success: StepDone(true); break;
    case FetchState::Fail: StepDone(false); break;
    case FetchState::None: break;
  }
}

void ZvkGDK::RemoteConfig::StepResolveDependencies() {
  _state = FetchState::ResolveDependencies;
  std::vector<IRemoteConfig*> found = Adapter::FindAll<IRemoteConfig>();
  // Just a sole adapter is used. With none or several, adapter_ becomes null and the run goes on
  // to the cache.
  IRemoteConfig* adapter = found.size() == 1 ? found.front() : nullptr;
  if (found.size() > 1) Adapter::GetSingleAdapter<IRemoteConfig>("IRemoteConfig");
  adapter_ = adapter;
  if (!adapter) {
    NextState(false);
    return;
  }
  // Replaces the copy taken at the start; an adapter without a configuration leaves that copy in
  // place.
  if (const RemoteConfigConfig* config = ConfigOf(adapter)) adapterConfig_ = *config;
  adapter->ResolveDependencies([](bool ok) { NextState(ok); });
}

void ZvkGDK::RemoteConfig::StepCheckInternet() {
  _state = FetchState::CheckInternet;
  NextState(engine::Reachability::IsReachable());
}

void ZvkGDK::RemoteConfig::StepFetch() {
  _state = FetchState::Fetch;
  IRemoteConfig* adapter = adapter_;
  if (!adapter) {
    NextState(false);
    return;
  }
  // First time means there is nothing cached to fall back on.
  adapter->FetchConfig(!HasCache(), [](bool success, const std::map<std::string, std::string>& result) {
    if (!success) {
      NextState(false);
      return;
    }
    // Set before NextState, because the save step that follows writes dictConfig_ to the file. A
    // failed fetch leaves the map untouched.
    dictConfig_ = result;
    source_ = RemoteConfigSource::Internet;
    Logging::Log("[RemoteConfig] Load from the internet");
    NextState(true);
  });
}

// With tabs encoded in the key, the first tab of the line is the separator. A key made of a, tab,
// b is written as base64:YQli.
std::string ZvkGDK::RemoteConfig::EncodeValue(const std::string& key, const std::string& value) {
  return EncodeField(key, true) + "\t" + EncodeField(value, false);
}

// Version 3 with a = 1 and b = 2 gives the line version:3, then a, tab, 1, then b, tab, 2, each
// ended by a line break. The map is sorted, so equal maps give equal texts.
std::string ZvkGDK::RemoteConfig::EncodeCache(const std::map<std::string, std::string>& map, int version) {
  std::string text = std::string(VERSION_PREFIX) + std::to_string(version) + "\n";
  for (const auto& [key, value] : map) text += EncodeValue(key, value) + "\n";
  return text;
}

void ZvkGDK::RemoteConfig::StepSaveCache() {
  _state = FetchState::SaveCache;
  // The file carries the version of the embedded defaults, so that a later run with other defaults
  // sees the mismatch and discards it.
  GDKFileUtils::Save(kFileName, EncodeCache(dictConfig_, EmbeddedVersion()));
  _cacheExisted = true;
  Logging::Log("[RemoteConfig] Saved remote config to " + GDKFileUtils::GetPath(kFileName));
  NextState(true);
}

// Works on its arguments alone and changes no file or module state; StepLoadCache acts on the
// outcome. An empty text keeps the default outcome, Empty.
ZvkGDK::RemoteConfig::CacheRead ZvkGDK::RemoteConfig::ReadCache(const std::string& text, int embeddedVersion) {
  CacheRead out;
  if (text.empty()) return out;
  std::vector<std::string> lines;
  // A line break at the very end adds no empty line: start then equals the size and the loop
  // stops.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Accepts files with CR LF line ends. No stored value loses a character by this, since
    // EncodeField encodes a text that contains a carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  const std::string expected = std::string(VERSION_PREFIX) + std::to_string(embeddedVersion);
  // The whole line is compared, so version:1 does not pass for version:10.
  if (lines.empty() || lines.front() != expected) {
    out.outcome = CacheRead::Outcome::VersionChanged;
    out.detail = !lines.empty() && StartsWith(lines.front(), VERSION_PREFIX) ? lines.front() : "<none>";
    return out;
  }
  // Read whole into a map of its own: a failed read leaves nothing of it behind.
  try {
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // An empty last line is ignored; an empty line before that has no tab and is listed as
      // skipped.
      if (line.empty() && i + 1 == lines.size()) break;
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) {
        out.skipped.emplace_back(i + 1, line);
        continue;
      }
      std::string key = DecodeField(line.substr(0, tab));
      std::string value = DecodeField(line.substr(tab + 1));
      // emplace keeps an existing entry and reports false. A repeated key thus rejects the whole
      // cache, while a line without a tab costs just that line.
      if (!out.map.emplace(key, std::move(value)).second) throw CacheError{"the key " + key + " repeats"};
    }
  } catch (const CacheError& error) {
    out.map.clear();
    out.outcome = CacheRead::Outcome::Error;
    out.detail = error.reason;
    return out;
  }
  out.outcome = CacheRead::Outcome::Ok;
  return out;
}

void ZvkGDK::RemoteConfig::StepLoadCache() {
  _state = FetchState::LoadCache;
  if (!HasCache()) {
    NextState(false);
    return;
  }
  // Emptied before reading, so that after a failed load the embedded defaults do not mix with
  // older entries.
  dictConfig_->clear();
  CacheRead read = ReadCache(GDKFileUtils::Load(kFileName), EmbeddedVersion());
  switch (read.outcome) {
    case CacheRead::Outcome::Empty: NextState(false); return;
    case CacheRead::Outcome::VersionChanged:
      GDKFileUtils::Delete(kFileName);
      _cacheExisted = false;
      Logging::Log(
          engine::Format("[RemoteConfig] Cached remote config cleared due to embed version changed:\n{0} -> {1}",
                         read.detail, EmbeddedVersion()));
      NextState(false);
      return;
    // Unlike after a version change, the file stays on disk; clearing the flag makes HasCache
    // answer no from here on, until a save sets it again.
    case CacheRead::Outcome::Error:
      Logging::LogWarning("[RemoteConfig] Error on LoadCache: " + read.detail);
      _cacheExisted = false;
      NextState(false);
      return;
    case CacheRead::Outcome::Ok: break;
  }
  for (const auto& [number, content] : read.skipped) {
    Logging::LogWarning(engine::Format("[RemoteConfig] Cannot get (key, value) at line {0} of cache. Content:\n<{1}>",
                                       number, content));
  }
  dictConfig_ = std::move(read.map);
  source_ = RemoteConfigSource::Cache;
  Logging::Log("[RemoteConfig] Load from cache");
  NextState(true);
}

const EmbedConfig* EmbedRemoteConfigAsset::ActiveConfig() const {
  // An unset cache means not searched yet, while -1 means searched without success, so a failed
  // search is not repeated until ClearActive.
  if (!activeCache_) {
    int found = -1;
    for (size_t i = 0; i < configs.size(); ++i) {
      if (configs[i].id == activeId) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) Logging::LogWarningOnce("Not found embedded config <" + activeId + ">");
    activeCache_ = found;
  }
  const int index = *activeCache_;
  // The range is checked again because configs is public and may have shrunk since the index was
  // stored.
  return index >= 0 && index < static_cast<int>(configs.size()) ? &configs[index] : nullptr;
}

const EmbedRemoteConfigAsset* ZvkGDK::RemoteConfig::Embedded() {
  const auto& config = adapterConfig_.value();
  if (!config || !config->embedRemoteConfig) return nullptr;
  // Points into the module's own copy, so the pointer holds only until adapterConfig_ is assigned
  // again.
  return &*config->embedRemoteConfig;
}

int ZvkGDK::RemoteConfig::EmbeddedVersion() {
  const EmbedRemoteConfigAsset* embedded = Embedded();
  // The fallback equals the asset's default version, so a cache saved without embedded defaults
  // stays valid when defaults of version 1 are added.
  return embedded ? embedded->version : 1;
}

void ZvkGDK::RemoteConfig::StepLoadEmbedConfig() {
  _state = FetchState::LoadEmbedConfig;
  const EmbedRemoteConfigAsset* embedded = Embedded();
  const EmbedConfig* active = embedded ? embedded->ActiveConfig() : nullptr;
  if (!active || active->items.empty()) {
    NextState(false);
    return;
  }
  // Items are written over what the map holds, and a key listed twice keeps its last value.
  for (const KeyValue& item : active->items) dictConfig_.value()[item.key] = item.value;
  source_ = RemoteConfigSource::EmbedConfig;
  Logging::Log("[RemoteConfig] Load from embed asset");
  NextState(true);
}

void ZvkGDK::RemoteConfig::StepDone(bool success) {
  // Set before the callbacks run, so that State() already gives them the final result.
  _state = success ? FetchState::Success : FetchState::Fail;
  // Copied first: a callback may replace either.
  std::function<void(bool)> adapterCallback = onAdapterInitCompleteCallback_.value();
  std::function<void(bool)> listener = onFetchCompleted.value();
  if (adapterCallback) adapterCallback(success);
  if (listener) listener(success);
}

// Values that are JSON objects or lists are embedded, which lets ParseConfig read them as nested
// records: {"a":1} becomes an object, while 5 stays the text "5".
std::string ZvkGDK::RemoteConfig::GetConfigAsJsonString() {
  return JsonUtils::DictionaryToJson(dictConfig_.value());
}

std::optional<engine::Json> ZvkGDK::RemoteConfig::ConfigDocument() {
  if (dictConfig_->empty()) {
    Logging::LogWarning("[RemoteConfig] The config is empty");
    return std::nullopt;
  }
  engine::Json document = engine::Json::parse(GetConfigAsJsonString(), nullptr, false);
  if (document.is_discarded()) {
    ReportParseError("the map is no JSON object");
    return std::nullopt;
  }
  return document;
}

void ZvkGDK::RemoteConfig::ReportParseError(const std::string& reason) {
  Logging::LogError("[RemoteConfig] Cannot parse remote config file. Error: " + reason);
}

// Changes the module's copy, not the adapter's configuration, and leaves a map that is already
// loaded alone. It matters for an embedded load still to come, and ResolveDependencies may replace
// the copy before that.
void ZvkGDK::RemoteConfig::SetActiveEmbedConfig(const std::string& id) {
  auto& config = adapterConfig_.value();
  if (!config || !config->embedRemoteConfig) {
    Logging::LogWarning("[RemoteConfig] No embed remote config available");
    return;
  }
  config->embedRemoteConfig->activeId = id;
  // Without this, ActiveConfig would go on using the index remembered for the previous id.
  config->embedRemoteConfig->ClearActive();
}
