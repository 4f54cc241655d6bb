/*
 * A test panel that loads an asset bundle or a configuration and places the event banner it names
 * under the holder. LoadAssetBundle picks one of three routines from the dropdown and the file
 * toggle: from a file, through the download cache, or by key among the bundles already loaded. The
 * file and web routines hand their bundle to OnBundleLoaded, the key routine reads the
 * configuration itself, and both ways meet in PlaceBanner. The bundle kept in loadedAssetBundle is
 * what ClearCache later unloads.
 */
#include "events/screens/TestAddressableAssets.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleAssetLoaders.h"
#include "engine/bundles/BundleCache.h"
#include "engine/bundles/Hash128.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "songs/AssetBundleLoader.h"

namespace {
// Checks the characters only, not the length; an empty text is refused.
bool IsHex(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}
}  // namespace

std::optional<std::string> TestAddressableAssets::GetAssetPath(const std::string& bundleName,
                                                               const std::string& versionHash) {
  // The loader's own offline path, so the panel finds a bundle where the game would.
  AssetBundleInfo info;
  // The url field carries the bare bundle name here, not a web address.
  info.url = bundleName;
  info.hash = versionHash;
  info.offline = true;
  // A bad hash is turned into an empty path, so it shares one error branch with a name for which
  // the loader gives no path.
  const std::string path = IsHex(versionHash) ? AssetBundleLoader::GetAssetPath(info) : std::string();
  if (path.empty()) {
    engine::Log::Error("GetAssetPath: \"" + bundleName + "\" with hash \"" + versionHash +
                       "\" is no plain bundle name and hexadecimal hash");
    return std::nullopt;
  }
  return path;
}

// For 0.29 the product is about 28.9999992, and adding 0.000001 lifts it past 29; 0.999 still
// reads 99. The sum is done in double because a float near 29 is too coarse to hold so small a
// step reliably.
int TestAddressableAssets::WholePercent(float progress) {
  // The nudge keeps a fraction such as 0.29, stored a hair below, from reading one percent less.
  return static_cast<int>(std::floor(static_cast<double>(progress) * 100.0 + 1e-6));
}

// Accepts plain decimal digits only. The digit check comes first because strtoull itself would let
// through leading spaces and signs.
std::optional<std::uint32_t> TestAddressableAssets::ParseCrc(const std::string& text) {
  // The largest 32-bit value, 4294967295, has ten digits, so a longer text is refused; ten digits
  // also cannot overflow the 64-bit parse. 4294967296 passes here and fails the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

void TestAddressableAssets::Start() {
  using engine::PlayerPrefs;
  // Brings back what LoadAssetBundle last stored; the component's own fields serve as defaults for
  // keys never saved.
  if (engine::InputField* f = urlInput.Get()) f->SetText(PlayerPrefs::GetString(KEY_URL, assetBundleUrl));
  if (engine::InputField* f = hashInput.Get()) f->SetText(PlayerPrefs::GetString(KEY_HASH, hash));
  if (engine::InputField* f = crcInput.Get()) f->SetText(PlayerPrefs::GetString(KEY_CRC, std::to_string(crc)));
}

int TestAddressableAssets::SourceIndex() const {
  const engine::Dropdown* d = dropdown.Get();
  // A panel without a dropdown works as if the content bundle were chosen.
  return d ? d->value() : kContentBundle;
}

std::string TestAddressableAssets::InputText(const engine::Ref<engine::InputField>& input) const {
  const engine::InputField* f = input.Get();
  return f ? f->text() : std::string();
}

void TestAddressableAssets::Show(const std::string& text) {
  if (engine::Text* t = status.Get()) t->SetText(text);
}

void TestAddressableAssets::ShowError(const std::string& text) {
  engine::Log::Error(text);
  Show(text);
}

void TestAddressableAssets::LoadAssetBundle() {
  const int source = SourceIndex();
  if (source == kNothing) return;
  if (source == kAddressable) {
    engine::StartRoutine(this, LoadByKey());
    return;
  }
  const std::string address = InputText(urlInput);
  const std::string versionHash = InputText(hashInput);
  const std::string crcText = InputText(crcInput);
  // The inputs are stored before they are checked, so even a mistyped value is back in its field
  // at the next start.
  engine::PlayerPrefs::SetString(KEY_URL, address);
  engine::PlayerPrefs::SetString(KEY_HASH, versionHash);
  engine::PlayerPrefs::SetString(KEY_CRC, crcText);
  engine::PlayerPrefs::Save();
  const engine::Toggle* fromFile = toggle.Get();
  if (fromFile && fromFile->isOn()) {
    std::optional<std::string> path = GetAssetPath(address, versionHash);
    if (!path) {
      // GetAssetPath has already logged the reason, so this only updates the status text.
      Show("Invalid bundle name or hash");
      return;
    }
    engine::StartRoutine(this, LoadFromFile(*path));
    return;
  }
  // LoadFromWeb parses the same text again and uses the result unchecked, so this test must stay
  // ahead of it.
  if (!engine::Hash128::Parse(versionHash)) {
    ShowError("Invalid hash: " + versionHash);
    return;
  }
  std::optional<std::uint32_t> crcValue = ParseCrc(crcText);
  if (!crcValue) {
    ShowError("Invalid CRC: " + crcText);
    return;
  }
  engine::StartRoutine(this, LoadFromWeb(address, versionHash, *crcValue));
}

// The path is taken by value because the routine goes on after LoadAssetBundle has returned, when
// a reference to its local string would dangle.
engine::Routine TestAddressableAssets::LoadFromFile(std::string path) {
  engine::Log::Info("Load asset bundle from file path:" + path);
  const double started = engine::Time::realtimeSinceStartup();
  std::shared_ptr<engine::AssetBundleCreateRequest> request = engine::AssetBundle::LoadFromFileAsync(path);
  while (!request->isDone()) {
    const std::string line = engine::Format("LoadAssetBundleFromFile:{0}%", WholePercent(request->progress()));
    engine::Log::Info(line);
    Show(line);
    // Gives the frame back between polls; without it the loop would hold up the game until the
    // request is done.
    co_await engine::NextFrame();
  }
  engine::Log::Info(
      engine::Format("Asset bundle loaded in {0}", static_cast<float>(engine::Time::realtimeSinceStartup() - started)));
  std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
  if (!bundle) Show("Failed");
  // A null bundle is passed on too: OnBundleLoaded then drops the one held before and stops.
  OnBundleLoaded(std::move(bundle));
}

engine::Routine TestAddressableAssets::LoadFromWeb(std::string address, std::string versionHash,
                                                   std::uint32_t crcValue) {
  engine::Log::Info("LoadAssetBundleFromURL:" + address);
  const double started = engine::Time::realtimeSinceStartup();
  // Always holds a value when started from LoadAssetBundle, which refuses a hash that does not
  // parse.
  const std::optional<engine::Hash128> version = engine::Hash128::Parse(versionHash);
  std::shared_ptr<engine::AssetBundleCreateRequest> request =
      AssetBundleLoader::Cache().LoadFromCacheOrDownload(address, *version, crcValue);
  while (!request->isDone()) {
    const int percent = WholePercent(request->downloadProgress());
    engine::Log::Info(engine::Format("LoadAssetBundleFromURL:{0}% {1} bytes", percent, 0));
    Show(engine::Format("Loading {0}%", percent));
    co_await engine::NextFrame();
  }
  // A failed request leaves here, before OnBundleLoaded, so the bundle held earlier is kept.
  if (!request->succeeded()) {
    ShowError(request->error().empty() ? std::string("Loading failed") : request->error());
    co_return;
  }
  std::shared_ptr<engine::AssetBundle> bundle = request->assetBundle();
  Show(bundle ? "Loading success" : "Loading failed");
  engine::Log::Info(
      engine::Format("Asset bundle loaded in {0}", static_cast<float>(engine::Time::realtimeSinceStartup() - started)));
  OnBundleLoaded(std::move(bundle));
}

engine::Routine TestAddressableAssets::LoadByKey() {
  engine::Log::Info("DownloadDependenciesAsync");
  // The game's content bundles stand in for the addressable catalogue: the key is found in the
  // bundles already loaded, so there is nothing left to download.
  Show(engine::Format("Downloading config:{0}/{1}", 0, 0));
  engine::Log::Info(engine::Format("downloading percent = {0}%  size = {1}/{2}", 100, 0, 0));
  co_await engine::NextFrame();
  std::shared_ptr<engine::BundleJsonAsset> asset;
  for (const std::shared_ptr<engine::AssetBundle>& bundle : engine::AssetBundle::GetAllLoadedAssetBundles()) {
    // The first bundle that really yields the asset wins; one that lists the name but cannot load
    // it as JSON is passed over and the search goes on.
    if (bundle && bundle->Contains(configReference)) {
      asset = bundle->LoadAsset<engine::BundleJsonAsset>(configReference);
      if (asset) break;
    }
  }
  // A key that was not found and a document of the wrong shape both end as no configuration.
  std::optional<LiveOpsEventConfig> config = asset ? LiveOpsEventConfig::FromJson(asset->data) : std::nullopt;
  if (!config) {
    Show("Config download failed");
    // Drops the result of an earlier load, so a failure does not leave an old configuration
    // behind.
    loadedConfig.reset();
    co_return;
  }
  Show("Config downloaded");
  loadedConfig = config;
  PlaceBanner(*config);
}

void TestAddressableAssets::OnBundleLoaded(std::shared_ptr<engine::AssetBundle> bundle) {
  // Stored before its content is looked at, so ClearCache can unload the bundle even when it has
  // no usable configuration.
  loadedAssetBundle = std::move(bundle);
  if (!loadedAssetBundle) return;
  std::shared_ptr<engine::BundleJsonAsset> asset =
      loadedAssetBundle->LoadAsset<engine::BundleJsonAsset>(LiveOpsEventConfig::kAssetName);
  std::optional<LiveOpsEventConfig> config = asset ? LiveOpsEventConfig::FromJson(asset->data) : std::nullopt;
  if (!config) {
    engine::Log::Error("No asset");
    return;
  }
  // PlaceBanner would return silently on an empty name; checking here as well puts the reason in
  // the log.
  if (config->eventHomeBannerPrefab.empty()) {
    engine::Log::Error("No banner");
    return;
  }
  PlaceBanner(*config);
}

void TestAddressableAssets::PlaceBanner(const LiveOpsEventConfig& config) {
  // The key routine calls this without checking the name, and a configuration with no banner is
  // valid.
  if (config.eventHomeBannerPrefab.empty()) return;
  engine::GameObject* banner = engine::Prefabs::Instantiate(config.eventHomeBannerPrefab, holder.Get());
  if (!banner) {
    engine::Log::Error("No banner template " + config.eventHomeBannerPrefab);
    return;
  }
  // Puts the banner at its parent's origin, whatever position the template carried.
  banner->transform().SetLocalPosition({0, 0, 0});
}

void TestAddressableAssets::ClearCache() {
  const int source = SourceIndex();
  if (source == kNothing) return;
  if (source == kAddressable) {
    loadedConfig.reset();
    engine::Log::Info("Clear cached downloads of " + configReference);
    return;
  }
  // The content bundle source needs a loaded bundle first: without one, nothing is removed from
  // the cache either.
  if (!loadedAssetBundle) {
    engine::Log::Error("asset bundle not loaded");
    return;
  }
  const std::string address = InputText(urlInput);
  const std::optional<engine::Hash128> version = engine::Hash128::Parse(InputText(hashInput));
  // A hash that does not parse ends the expression early, so the cache is left alone and the
  // result reads false.
  const bool removed = version && AssetBundleLoader::Cache().Remove(address, *version);
  engine::Log::Info(engine::Format("Clear cache for {0} result = {1}", loadedAssetBundle->name(), removed));
  loadedAssetBundle->Unload(true);
  // Letting go of the bundle makes a second call stop at the check above instead of unloading it
  // twice.
  loadedAssetBundle.reset();
}

void TestAddressableAssets::GetDownloadSize(const std::string& reference) {
  // Everything the key stand-in finds is already on the device.
  engine::Log::Error(engine::Format("download Size = {0}", 0));
  engine::Log::Info("Release " + reference);
}
