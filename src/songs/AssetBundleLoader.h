#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/json/Json.h"
#include "engine/routine/Routine.h"
#include "songs/AssetBundleInfo.h"
#include "songs/DownloadManager.h"

namespace engine {
class AssetBundle;
class BundleCache;
class GameObject;
}  // namespace engine

// An object template inside a bundle. Nothing in a bundle is code: the asset is a JSON document
// whose "template" names a builder the game registered, and the rest of it is that builder's data.
struct BundleTemplate {
  std::string name;     // the asset's name in the bundle
  std::string builder;  // the registered builder it asks for
  engine::Json data;    // the whole document
};

// Content updates: for each content type the built-in record and the newest one announced by
// remote configuration (kept in a cache file between launches); the newer of the two is loaded
// from the streaming assets or the web, and its contents go to the parts that use them.
class AssetBundleLoader : public engine::Component {
 public:
  using BundlePtr = std::shared_ptr<engine::AssetBundle>;
  using Action = std::function<void()>;
  using Progress = std::function<void(float)>;
  using Completion = std::function<void(BundlePtr)>;
  // Builds what the template describes under parent; null when it makes no object (or cannot).
  using TemplateBuilder =
      std::function<engine::GameObject*(const BundleTemplate&, engine::AssetBundle&, engine::GameObject* parent)>;
  using MakeObject = std::function<engine::GameObject*(engine::GameObject* parent)>;

  // The shop, the themes and the splash sit above the catalogue; the game's wiring registers them.
  struct Hooks {
    std::function<void(const nlohmann::json&)> updateCharacterData;
    std::function<void(const nlohmann::json&)> updateThemeData;
    std::function<void(const nlohmann::json&)> updateFoodData;
    // False when no splash scene is there to show the picture.
    std::function<bool(const MakeObject&)> setSplashBackground;
  };

  static inline const std::string kLocalListPrefix = "UpdateContents_Assets_";
  static inline const std::string kCacheFileName = "updatedAssetInfo.json";
  static inline const std::string kTemplateType = "template";
  static inline const std::string kCatGroupBuilder = "ListCharacterGroup";
  // A web load that receives nothing for this long fails, as song downloads do.
  static constexpr double kStallSeconds = DownloadManager::kStallSeconds;

 private:
  struct State {
    engine::Ref<AssetBundleLoader> Instance;
    std::map<std::string, AssetBundleInfo> ListLocalAssetBundleInfo;
    std::map<std::string, AssetBundleInfo> ListUpdatedAssetBundleInfo;
    std::map<std::string, BundlePtr> loadedAssetBundles;
    std::vector<CatSkeletonTemplate> GameplayCharacters;
    std::vector<CatSkeletonTemplate> UiCharacters;
    bool GameContentUpdated = false;
    bool GameSplashUpdated = false;
    Hooks hooks;
    std::map<std::string, TemplateBuilder> templateBuilders;
    // Shared: its deleter is taken where it is made, so users of this header need no full type.
    std::shared_ptr<engine::BundleCache> cache;
    engine::EventHandle remoteReadyHandle = 0;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::ListLocalAssetBundleInfo> ListLocalAssetBundleInfo{};
  static constexpr engine::Shared<&State::ListUpdatedAssetBundleInfo> ListUpdatedAssetBundleInfo{};
  static constexpr engine::Shared<&State::loadedAssetBundles> loadedAssetBundles{};
  static constexpr engine::Shared<&State::GameplayCharacters> GameplayCharacters{};
  static constexpr engine::Shared<&State::UiCharacters> UiCharacters{};
  static constexpr engine::Shared<&State::GameContentUpdated> GameContentUpdated{};
  static constexpr engine::Shared<&State::GameSplashUpdated> GameSplashUpdated{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  // Builders of object templates by name; a template naming none of them is refused.
  static constexpr engine::Shared<&State::templateBuilders> templateBuilders{};

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  static void Initialize();
  static void UpdateGameSplash();
  static void LoadGameContents(Action onStart, Progress onProgress, Action onComplete);
  static void LoadAssetBundle(ContentType type, Action onStart, Progress onProgress, Completion onComplete);
  static void LoadAssetBundle(const AssetBundleInfo& info, Action onStart, Progress onProgress, Completion onComplete);

  static std::optional<AssetBundleInfo> GetLocalAssetBundleInfo(ContentType type);
  static std::optional<AssetBundleInfo> GetUpdatedAssetBundleInfo(ContentType type);
  static std::optional<AssetBundleInfo> GetLatestAssetBundleInfo(ContentType type);

  static bool UpdateAssetBundleInfo(const std::string& text);
  static void UpdateRemoteAssetBundleInfo();
  static void LoadLocalAssetInfo();
  static std::string GetCachedPath();
  // The offline file of the record; empty (and logged) when its name or hash is unsafe.
  static std::string GetAssetPath(const AssetBundleInfo& info);
  // The running platform's name, as bundles are filed under it.
  static std::string PlatformName();
  // Where web bundles are kept by address and version.
  static engine::BundleCache& Cache();

  static void UpdateSongContent(engine::AssetBundle& bundle);
  static void UpdateFoodContent(engine::AssetBundle& bundle);
  static void UpdateThemeContent(engine::AssetBundle& bundle);
  static void UpdateCharacterContent(engine::AssetBundle& bundle);
  static void LoadLocalization(engine::AssetBundle& bundle);

  // The template asset of that name, or null with the reason logged (absent, or no builder).
  static std::shared_ptr<BundleTemplate> LoadTemplate(engine::AssetBundle& bundle, const std::string& assetName);
  // Runs the template's builder; null when it makes no object.
  static engine::GameObject* Instantiate(const BundleTemplate& tmpl, engine::AssetBundle& bundle,
                                         engine::GameObject* parent);

  static engine::Routine LoadAssetBundleFromFileAsync(AssetBundleInfo info, Action onStart, Progress onProgress,
                                                      Completion onComplete);
  static void LoadAssetBundleFromFile(const AssetBundleInfo& info, const Completion& onComplete);

 private:
  static void RegisterTemplateLoader();
  static void LoadOffline(const AssetBundleInfo& info, const Completion& onComplete);
  static engine::Routine LoadFromCloud(AssetBundleInfo info, Action onStart, Progress onProgress,
                                       Completion onComplete);
  static void RunRoutine(engine::Routine routine);
  static void DistributeGameContents(const BundlePtr& bundle);
};
