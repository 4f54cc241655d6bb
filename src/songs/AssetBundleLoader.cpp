/*
 * Chooses, loads and hands out content bundles. Initialize fills two maps keyed by content type,
 * the built-in records and the updates from the remote value or its saved copy, so it must run
 * before a load by type can find a record. Such a load takes the newer record, checks it, reads
 * the file or goes through the download cache, and turns to the built-in record if an update
 * fails. Game contents then go on to the localization, character, theme, food and song parts,
 * partly through hooks and partly through templates.
 */
#include "songs/AssetBundleLoader.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleAssetLoaders.h"
#include "engine/bundles/BundleCache.h"
#include "engine/bundles/BundlePlatform.h"
#include "engine/bundles/Hash128.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/routine/Waits.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "songs/SongDocuments.h"
#include "songs/SongManager.h"

namespace {

// The order must match the enum's values: ToText uses the value as an index and ParseContentType
// casts the index back. Both also count to 3 by hand, so a new type has to be added there too.
constexpr const char* kContentTypeNames[] = {"LiveOpsEvent", "GameContents", "GameSplash"};

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// An address the web loader may fetch: http or https with a host, and no spaces or control bytes.
bool IsWebAddress(const std::string& url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/') return false;
  for (char c : url) {
    // The cast matters where char is signed: bytes above 0x7f would be negative there and count as
    // control bytes.
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7f) return false;
  }
  return true;
}

// The name must be a single path part: separators of both kinds and the two dot names are refused,
// so it can neither climb out through ".." nor name a subfolder.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < ' ') return false;
  }
  return true;
}

std::string FormatSeconds(double seconds) {
  return engine::Format("{0}", static_cast<float>(seconds));
}

}  // namespace

std::string ToText(ContentType type) {
  const int i = static_cast<int>(type);
  // A value outside the enum becomes its number, so 7 gives "7" instead of reading past the table.
  return i >= 0 && i < 3 ? kContentTypeNames[i] : std::to_string(i);
}

std::optional<ContentType> ParseContentType(const std::string& name) {
  for (int i = 0; i < 3; ++i) {
    if (name == kContentTypeNames[i]) return static_cast<ContentType>(i);
  }
  return std::nullopt;
}

bool AssetBundleInfo::IsPlatformSupported() const {
  return platform == AssetBundleLoader::PlatformName();
}

bool AssetBundleInfo::IsVersionSupported() const {
  return GameSystem::currentVersion >= requiredBuild;
}

std::string AssetBundleInfo::CheckSource() const {
  if (!engine::Hash128::Parse(hash)) return "the hash '" + hash + "' is not 32 hexadecimal digits";
  if (offline) {
    // Both forms are tested, because the joined name alone would let an empty name or ".." pass:
    // with the underscore and the hash behind it, ".." is no longer a dot name.
    if (!IsPlainName(url) || !IsPlainName(url + "_" + hash))
      return "the offline name '" + url + "' is not a plain name";
  } else if (!IsWebAddress(url)) {
    return "the address '" + url + "' is not an http or https address";
  }
  return {};
}

void AssetBundleLoader::Awake() {
  // A second loader destroys its own object and leaves the first in place. OnDestroy clears
  // Instance only for the loader it points to, so the duplicate's end does not unset the first.
  if (Instance.Get() && Instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  Instance = engine::Ref<AssetBundleLoader>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AssetBundleLoader::OnDestroy() {
  if (Instance.Get() == this) Instance = engine::Ref<AssetBundleLoader>();
}

std::string AssetBundleLoader::PlatformName() {
  return engine::BundlePlatform::Name();
}

engine::BundleCache& AssetBundleLoader::Cache() {
  // Made on first use and held in the engine's state, so later calls get the same cache and its
  // limits are set once.
  auto& cache = engine::StateOf<State>().cache;
  if (!cache) {
    cache = std::make_shared<engine::BundleCache>(engine::Paths::temporaryCachePath() + "/AssetBundles");
    cache->SetDownloadLimits(0.0, kStallSeconds);
  }
  return *cache;
}

void AssetBundleLoader::RegisterTemplateLoader() {
  // Initialize and LoadTemplate both call this, so a repeated call has to do nothing.
  if (engine::BundleAssetLoaders::IsRegistered(kTemplateType)) return;
  engine::BundleAssetLoaders::Register<BundleTemplate>(
      kTemplateType,
      [](const engine::BundleAssetData& d) -> std::shared_ptr<BundleTemplate> {
        auto parsed = engine::ParseJson(d.bytes, d.name);
        if (!parsed || !parsed->is_object()) throw std::runtime_error("the template is not a JSON object");
        auto it = parsed->find("template");
        if (it == parsed->end() || !it->is_string()) throw std::runtime_error("the template names no builder");
        // A copy, because the JSON that holds the string is moved into the template below.
        std::string builder = it->get<std::string>();
        // The cat group passes without a registered builder: UpdateCharacterContent reads its data
        // directly and never instantiates it.
        if (builder != kCatGroupBuilder && !templateBuilders->count(builder)) {
          throw std::runtime_error("no builder is registered for the template '" + builder + "'");
        }
        return std::make_shared<BundleTemplate>(BundleTemplate{d.name, std::move(builder), std::move(*parsed)});
      },
      [](BundleTemplate& t) {
        // Empties the template in place, so whoever still shares it sees it emptied too.
        t.builder.clear();
        t.data = engine::Json();
      });
}

void AssetBundleLoader::Initialize() {
  RegisterTemplateLoader();
  LoadLocalAssetInfo();
  // When the remote values are ready they are used at once and the saved file is not read.
  // Otherwise the saved list serves until the ready event brings the remote one.
  if (RemoteConfig::IsReady) {
    UpdateRemoteAssetBundleInfo();
    return;
  }
  const std::string path = GetCachedPath();
  if (engine::Files::FileExists(path)) {
    const std::string text = engine::Files::ReadText(path).value_or(std::string());
    engine::Log::Warning("Load cached asset info:" + text);
    UpdateAssetBundleInfo(text);
  }
  auto& handle = engine::StateOf<State>().remoteReadyHandle;
  // Dropping the former handler keeps a repeated Initialize from running the update twice for one
  // event.
  if (handle) RemoteConfig::OnRemoteConfigReady.Remove(handle);
  handle = RemoteConfig::OnRemoteConfigReady.Add([] { UpdateRemoteAssetBundleInfo(); });
}

void AssetBundleLoader::LoadLocalAssetInfo() {
  const std::string text = RemoteConfig::LoadJsonAsset(kLocalListPrefix + PlatformName());
  if (!text.empty()) {
    ListAssetBundleInfo list;
    if (engine::FromJsonText(text, list, "Json/" + kLocalListPrefix + PlatformName())) {
      for (const AssetBundleInfo& info : list.assets) {
        // The last entry of a type wins here, whatever its time stamp. The source is not checked
        // at this point; LoadAssetBundle does that before it uses a record.
        if (info.IsPlatformSupported()) ListLocalAssetBundleInfo->insert_or_assign(info.contentType, info);
      }
    }
  }
  engine::Log::Warning("LoadLocalAssetInfo");
}

std::string AssetBundleLoader::GetCachedPath() {
  return engine::Paths::persistentDataPath() + "/" + kCacheFileName;
}

bool AssetBundleLoader::UpdateAssetBundleInfo(const std::string& text) {
  engine::Log::Warning("UpdateAssetBundleInfo:" + text);
  if (text.empty()) return false;
  auto parsed = engine::ParseJson(text, "asset info");
  if (!parsed || !parsed->is_object()) {
    engine::Log::Error("Can not parse update content asset json data");
    return false;
  }
  if (!parsed->contains("assets")) return false;
  ListAssetBundleInfo list;
  engine::JsonReadContext context{"asset info", {}, 0};
  if (!engine::FromJson(*parsed, list, context)) {
    engine::Log::Error("Can not parse update content asset json data");
    return false;
  }
  // One accepted record is enough for true; entries that are skipped or refused do not stop the
  // rest.
  bool accepted = false;
  auto& updated = ListUpdatedAssetBundleInfo.value();
  for (const AssetBundleInfo& info : list.assets) {
    if (!info.IsPlatformSupported() || !info.IsVersionSupported()) continue;
    if (info.contentType.empty()) continue;
    auto known = updated.find(info.contentType);
    // Only a strictly newer record replaces a known one: with 100 known, 100 is skipped and 101 is
    // taken. Reading the same list twice therefore accepts nothing the second time.
    if (known != updated.end() && known->second.timeStamp >= info.timeStamp) continue;
    // Names and addresses from outside build paths and requests: an unsafe one is never kept.
    if (const std::string problem = info.CheckSource(); !problem.empty()) {
      engine::Log::Error("Refused asset info for " + info.contentType + ": " + problem);
      continue;
    }
    updated.insert_or_assign(info.contentType, info);
    accepted = true;
  }
  return accepted;
}

void AssetBundleLoader::UpdateRemoteAssetBundleInfo() {
  const std::string text = RemoteConfig::GetStringConfig(RemoteConfig::UPDATE_CONTENT_ASSETS);
  // Nothing newly accepted means nothing new to save, so the file is left as it is.
  if (!UpdateAssetBundleInfo(text)) return;
  ListAssetBundleInfo list;
  // The merged map is saved, not the text received, so a type that this remote value leaves out
  // keeps its earlier record.
  for (const auto& [type, info] : ListUpdatedAssetBundleInfo.value()) list.assets.push_back(info);
  // A failed write is only logged; the records in memory stay in use.
  if (!engine::Files::WriteTextAtomic(GetCachedPath(), engine::ToJsonText(list))) {
    engine::Log::Error("Can not write " + GetCachedPath());
  }
  engine::Log::Warning("save remote asset data:" + text);
}

std::optional<AssetBundleInfo> AssetBundleLoader::GetLocalAssetBundleInfo(ContentType type) {
  auto it = ListLocalAssetBundleInfo->find(ToText(type));
  if (it == ListLocalAssetBundleInfo->end()) return std::nullopt;
  return it->second;
}

std::optional<AssetBundleInfo> AssetBundleLoader::GetUpdatedAssetBundleInfo(ContentType type) {
  auto it = ListUpdatedAssetBundleInfo->find(ToText(type));
  if (it == ListUpdatedAssetBundleInfo->end()) return std::nullopt;
  return it->second;
}

std::optional<AssetBundleInfo> AssetBundleLoader::GetLatestAssetBundleInfo(ContentType type) {
  auto local = GetLocalAssetBundleInfo(type);
  auto updated = GetUpdatedAssetBundleInfo(type);
  if (!local) return updated;
  if (!updated) return local;
  // A tie goes to the built-in record: with 100 on both sides the local one is returned, with 101
  // against 100 the updated one.
  return updated->timeStamp > local->timeStamp ? updated : local;
}

std::string AssetBundleLoader::GetAssetPath(const AssetBundleInfo& info) {
  const std::string fileName = info.url + "_" + info.hash;
  // Tested here as well, because LoadAssetBundleFromFileAsync comes straight to this method
  // without CheckSource.
  if (!IsPlainName(info.url) || !IsPlainName(fileName)) {
    engine::Log::Error("Refused offline asset bundle name '" + info.url + "'");
    return {};
  }
  auto folder = engine::Paths::SafeJoin(engine::Paths::streamingAssetsPath() + "/AssetBundles", PlatformName());
  auto path = folder ? engine::Paths::SafeJoin(*folder, fileName) : std::nullopt;
  // An empty path stands for a refused name or a failed join; callers must test for it before they
  // open a file.
  return path.value_or(std::string());
}

void AssetBundleLoader::RunRoutine(engine::Routine routine) {
  AssetBundleLoader* loader = Instance.Get();
  // The routine goes to the loader if it is active and enabled, else to the game system on the
  // same terms, else to the global runner, so a load can start when neither component is able to
  // host it.
  if (loader && loader->isActiveAndEnabled()) {
    engine::StartRoutine(loader, std::move(routine));
    return;
  }
  GameSystem* core = GameSystem::Instance.Get();
  if (core && core->isActiveAndEnabled()) {
    engine::StartRoutine(core, std::move(routine));
    return;
  }
  engine::StartGlobalRoutine(std::move(routine));
}

void AssetBundleLoader::LoadAssetBundle(ContentType type, Action onStart, Progress onProgress, Completion onComplete) {
  const std::string name = ToText(type);
  auto chosen = GetLatestAssetBundleInfo(type);
  if (!chosen) {
    engine::Log::Error("No asset info for " + name);
    if (onComplete) onComplete(nullptr);
    return;
  }
  auto local = GetLocalAssetBundleInfo(type);
  auto updated = GetUpdatedAssetBundleInfo(type);
  // This must keep the same tie rule as GetLatestAssetBundleInfo, or the fallback could be the
  // very record that just failed. Local 100 and updated 101 leave the local one as fallback; with
  // 100 on both, the local one is already chosen and there is no fallback.
  const bool chosenIsLocal = local && (!updated || updated->timeStamp <= local->timeStamp);
  auto fallback = (local && !chosenIsLocal) ? local : std::nullopt;
  // The callbacks are captured by copy: the handler may run after this method has returned, and a
  // fallback load needs them again. The originals are moved away only afterwards, in the last
  // call.
  Completion handle = [name, type, fallback, onStart, onProgress, onComplete](BundlePtr bundle) {
    if (bundle) {
      if (onComplete) onComplete(std::move(bundle));
      return;
    }
    // Whatever made the newer bundle fail, the one this build ships still serves.
    if (fallback) {
      engine::Log::Error("Can not load updated asset bundle for " + name + "; loading the built-in one");
      // The caller's own onComplete is passed here, not this handler, so a fallback that fails
      // ends with null instead of being tried again. If both records are online, onStart can run
      // twice.
      LoadAssetBundle(*fallback, onStart, onProgress, onComplete);
      return;
    }
    // This changes only the wording of the log; onComplete gets null either way.
    const bool noBuiltIn = type == ContentType::GameContents && !GetLocalAssetBundleInfo(type);
    engine::Log::Error(noBuiltIn ? "No local asset bundle info for " + name
                                 : "Can not load updated asset bundle for " + name);
    if (onComplete) onComplete(nullptr);
  };
  LoadAssetBundle(*chosen, std::move(onStart), std::move(onProgress), std::move(handle));
}

void AssetBundleLoader::LoadAssetBundle(const AssetBundleInfo& info, Action onStart, Progress onProgress,
                                        Completion onComplete) {
  // A refused record completes with null inside this very call, so callers must be ready for
  // onComplete before LoadAssetBundle returns.
  if (const std::string problem = info.CheckSource(); !problem.empty()) {
    engine::Log::Error("Can not load asset bundle for " + info.contentType + ": " + problem);
    if (onComplete) onComplete(nullptr);
    return;
  }
  if (info.offline) {
    // An offline load also ends within this call, and it calls neither onStart nor onProgress.
    LoadOffline(info, onComplete);
    return;
  }
  RunRoutine(LoadFromCloud(info, std::move(onStart), std::move(onProgress), std::move(onComplete)));
}

void AssetBundleLoader::LoadOffline(const AssetBundleInfo& info, const Completion& onComplete) {
  const std::string path = GetAssetPath(info);
  // Logs show paths below the assets folder only, never the player's home folder.
  const std::string shown = engine::DisplayPath(path);
  engine::Log::Warning("Load asset bundle from file:" + shown);
  const double started = engine::Time::realtimeSinceStartup();
  BundlePtr bundle;
  std::string details;
  if (path.empty()) {
    // Each way to fail leaves its own reason in details, and all of them share the one error
    // report and null completion below.
    details = "the name is not a plain file name";
  } else if (!engine::Files::FileExists(path)) {
    details = "no such file " + shown;
  } else {
    bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) details = "the bundle " + shown + " was refused";
  }
  if (!bundle) {
    engine::Log::Error("Can not load asset bundle for " + info.contentType + " from file:" + info.url +
                       " Details:" + details);
    if (onComplete) onComplete(nullptr);
    return;
  }
  engine::Log::Warning(engine::Format("Asset bundle loaded in {0} seconds:{1}",
                                      FormatSeconds(engine::Time::realtimeSinceStartup() - started), shown));
  if (onComplete) onComplete(std::move(bundle));
}

// The parameters are taken by value because the coroutine outlives the call that starts it; a
// reference could dangle after the first wait.
engine::Routine AssetBundleLoader::LoadFromCloud(AssetBundleInfo info, Action onStart, Progress onProgress,
                                                 Completion onComplete) {
  // LoadAssetBundle has already parsed this hash through CheckSource, so the default is not
  // reached from there.
  const engine::Hash128 hash = engine::Hash128::Parse(info.hash).value_or(engine::Hash128{});
  const double started = engine::Time::realtimeSinceStartup();
  engine::Log::Warning("LoadAssetBundleFromCloud:" + info.url);
  engine::BundleCache& cache = Cache();
  // Asked before the request starts, because the download itself can change the answer. A bundle
  // already cached reports no progress.
  const bool cached = cache.IsCached(info.url, hash);
  // A crc of 0 counts as not given and is passed on as no value.
  auto request =
      cache.LoadFromCacheOrDownload(info.url, hash, info.crc ? std::optional<std::uint32_t>(info.crc) : std::nullopt);
  if (onStart) onStart();
  while (!request->isDone()) {
    // Reported once a frame while the request runs. No call follows the loop, so the last progress
    // a caller sees may lie below the full value.
    if (!cached && onProgress) onProgress(request->downloadProgress());
    co_await engine::NextFrame();
  }
  BundlePtr bundle = request->succeeded() ? request->assetBundle() : nullptr;
  // The bundle has been taken out by now, so the request is let go before onComplete runs.
  request.reset();
  if (bundle) {
    engine::Log::Warning(engine::Format("Asset bundle loaded in {0} seconds:{1}",
                                        FormatSeconds(engine::Time::realtimeSinceStartup() - started), info.url));
  }
  if (onComplete) onComplete(std::move(bundle));
}

engine::Routine AssetBundleLoader::LoadAssetBundleFromFileAsync(AssetBundleInfo info, Action onStart,
                                                                Progress onProgress, Completion onComplete) {
  const std::string path = GetAssetPath(info);
  engine::Log::Warning("LoadAssetBundleFromFileAsync:" + engine::DisplayPath(path));
  if (onStart) onStart();
  // onStart has already run here, so a refused name still has to end with onComplete.
  if (path.empty()) {
    if (onComplete) onComplete(nullptr);
    co_return;
  }
  auto request = engine::AssetBundle::LoadFromFileAsync(path);
  while (!request->isDone()) {
    if (onProgress) onProgress(request->progress());
    co_await engine::NextFrame();
  }
  if (onComplete) onComplete(request->succeeded() ? request->assetBundle() : nullptr);
}

void AssetBundleLoader::LoadAssetBundleFromFile(const AssetBundleInfo&, const Completion&) {}

std::shared_ptr<BundleTemplate> AssetBundleLoader::LoadTemplate(engine::AssetBundle& bundle,
                                                                const std::string& assetName) {
  // A bundle need not carry every template, so a missing one gives null without a log; one that is
  // there but does not load is logged.
  if (!bundle.Contains(assetName)) return nullptr;
  RegisterTemplateLoader();
  auto tmpl = bundle.LoadAsset<BundleTemplate>(assetName, kTemplateType);
  if (!tmpl) engine::Log::Error("Refused object template " + assetName + " of bundle " + bundle.name());
  return tmpl;
}

engine::GameObject* AssetBundleLoader::Instantiate(const BundleTemplate& tmpl, engine::AssetBundle& bundle,
                                                   engine::GameObject* parent) {
  auto it = templateBuilders->find(tmpl.builder);
  // A name registered with an empty builder is refused just like an unknown one.
  if (it == templateBuilders->end() || !it->second) {
    engine::Log::Error("Refused object template " + tmpl.name + ": no builder is registered for '" + tmpl.builder +
                       "'");
    return nullptr;
  }
  try {
    return it->second(tmpl, bundle, parent);
  } catch (const std::exception& e) {
    engine::Log::Error("Object template " + tmpl.name + " could not be built: " + e.what());
    return nullptr;
  }
}

void AssetBundleLoader::UpdateGameSplash() {
  LoadAssetBundle(ContentType::GameSplash, nullptr, nullptr, [](BundlePtr bundle) {
    std::shared_ptr<BundleTemplate> splash = bundle ? LoadTemplate(*bundle, "UpdateSplash") : nullptr;
    if (splash) {
      const auto& show = hooks->setSplashBackground;
      BundlePtr keep = bundle;
      // The factory holds both the template and its bundle, so it can still build after this
      // callback has returned.
      MakeObject make = [splash, keep](engine::GameObject* parent) { return Instantiate(*splash, *keep, parent); };
      if (show && show(make)) engine::Log::Warning("Update splash screen");
    } else {
      engine::Log::Error("No update splash");
    }
    // Set on failure too: the flag says that the attempt has ended, not that the splash changed.
    GameSplashUpdated = true;
  });
}

void AssetBundleLoader::LoadGameContents(Action onStart, Progress onProgress, Action onComplete) {
  LoadAssetBundle(ContentType::GameContents, std::move(onStart), std::move(onProgress), [onComplete](BundlePtr bundle) {
    // The order is contents, then onComplete, then the flag, so code run by onComplete does not
    // yet see GameContentUpdated set by this load. A failed load still goes through the last two.
    if (bundle) DistributeGameContents(bundle);
    if (onComplete) onComplete();
    GameContentUpdated = true;
  });
}

void AssetBundleLoader::DistributeGameContents(const BundlePtr& bundle) {
  const std::string key = ToText(ContentType::GameContents);
  auto& loaded = loadedAssetBundles.value();
  if (auto old = loaded.find(key); old != loaded.end()) {
    // The former bundle is unloaded before the new one takes its place, except when both are the
    // same object, which would otherwise be unloaded just before its use.
    if (old->second && old->second != bundle) old->second->Unload(true);
    loaded.erase(old);
  }
  loaded[key] = bundle;
  // The skeletons come from the bundle in use only.
  GameplayCharacters->clear();
  UiCharacters->clear();
  LoadLocalization(*bundle);
  UpdateCharacterContent(*bundle);
  UpdateThemeContent(*bundle);
  UpdateFoodContent(*bundle);
  UpdateSongContent(*bundle);
}

void AssetBundleLoader::LoadLocalization(engine::AssetBundle& bundle) {
  // The template is built for its effect alone: it gets no parent, and the returned object is not
  // kept.
  if (auto tmpl = LoadTemplate(bundle, "LocalizationManager")) Instantiate(*tmpl, bundle, nullptr);
}

void AssetBundleLoader::UpdateCharacterContent(engine::AssetBundle& bundle) {
  if (bundle.Contains("ListUpdateCharacterData")) {
    auto data = bundle.LoadAsset<engine::BundleJsonAsset>("ListUpdateCharacterData");
    // With no hook set the data is dropped, and the skeleton lists below are still filled.
    if (data && hooks->updateCharacterData) hooks->updateCharacterData(data->data);
  }
  auto collect = [&bundle](const std::string& assetName, std::vector<CatSkeletonTemplate>& into) {
    auto tmpl = LoadTemplate(bundle, assetName);
    if (!tmpl) return;
    // A template of another builder may have loaded well but is not read as a cat group; its list
    // stays empty.
    if (tmpl->builder != kCatGroupBuilder) {
      engine::Log::Error("Object template " + assetName + " holds no cat group");
      return;
    }
    std::vector<CatSkeletonTemplate> characters;
    auto it = tmpl->data.find("characters");
    if (it != tmpl->data.end()) engine::FromJson(*it, characters, assetName);
    for (const CatSkeletonTemplate& c : characters) {
      // An entry that names no skeleton is left out, so the lists hold only entries with an asset
      // name.
      if (!c.dataAsset.empty()) into.push_back(c);
    }
  };
  collect("UpdateCharacterGameplay", GameplayCharacters.value());
  collect("UpdateCharacterUI", UiCharacters.value());
}

void AssetBundleLoader::UpdateThemeContent(engine::AssetBundle& bundle) {
  // Themes and foods work alike: a missing asset, a failed load or an unset hook leaves the
  // present data alone.
  if (!bundle.Contains("ListUpdateThemeData")) return;
  auto data = bundle.LoadAsset<engine::BundleJsonAsset>("ListUpdateThemeData");
  if (data && hooks->updateThemeData) hooks->updateThemeData(data->data);
}

void AssetBundleLoader::UpdateFoodContent(engine::AssetBundle& bundle) {
  if (!bundle.Contains("ListUpdateFoodData")) return;
  auto data = bundle.LoadAsset<engine::BundleJsonAsset>("ListUpdateFoodData");
  if (data && hooks->updateFoodData) hooks->updateFoodData(data->data);
}

void AssetBundleLoader::UpdateSongContent(engine::AssetBundle& bundle) {
  if (!bundle.Contains("ListUpdateSongData")) return;
  // Unlike the other lists, this one is loaded as text, parsed here into its record and given to
  // SongManager without a hook. If parsing fails, the song list stays as it was.
  auto text = bundle.LoadAsset<engine::BundleTextAsset>("ListUpdateSongData");
  if (!text) return;
  JsonUpdateSongData update;
  if (!engine::FromJsonText(text->text, update, "ListUpdateSongData")) return;
  SongManager::UpdateListSong(update);
}
