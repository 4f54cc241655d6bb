#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"
#include "events/LiveOpsEventConfig.h"

namespace engine {
class AssetBundle;
class Dropdown;
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

// The testers' content-bundle panel: loads the live-ops event's configuration from a bundle (a file
// of the streaming folder or a web address) or by its key, and shows the event's home banner.
class TestAddressableAssets : public engine::Component {
 public:
  enum Source { kContentBundle = 0, kAddressable = 1, kNothing = 2 };
  static inline const std::string KEY_URL = "asset_url";
  static inline const std::string KEY_HASH = "asset_hash";
  static inline const std::string KEY_CRC = "asset_crc";

  engine::Ref<engine::Text> status;
  std::string configReference = LiveOpsEventConfig::kAssetName;
  engine::Ref<engine::GameObject> holder;
  std::string assetBundleUrl;
  std::string hash;
  std::uint32_t crc = 0;
  engine::Ref<engine::InputField> urlInput;
  engine::Ref<engine::InputField> hashInput;
  engine::Ref<engine::InputField> crcInput;
  engine::Ref<engine::Dropdown> dropdown;
  // On: the bundle is a file of the streaming folder; off: a web address.
  engine::Ref<engine::Toggle> toggle;

  std::optional<LiveOpsEventConfig> loadedConfig;
  std::shared_ptr<engine::AssetBundle> loadedAssetBundle;

  void Start() override;
  bool WantsUpdate() const override { return false; }

  void LoadAssetBundle();
  void ClearCache();
  void GetDownloadSize(const std::string& reference);

  // The panel with its inputs, source, buttons, status line and banner holder under parent.
  static TestAddressableAssets* Build(engine::GameObject* parent);

  // The streaming folder's file of a bundle: "AssetBundles/{platform}/{name}_{hash}" under it.
  // None (and logged) unless the name is a plain file name and the hash hexadecimal.
  static std::optional<std::string> GetAssetPath(const std::string& bundleName, const std::string& versionHash);
  // The whole percent of a progress, 0..1, rounded down.
  static int WholePercent(float progress);
  // A decimal CRC of 32 bits; none for anything else.
  static std::optional<std::uint32_t> ParseCrc(const std::string& text);

 private:
  int SourceIndex() const;
  std::string InputText(const engine::Ref<engine::InputField>& input) const;
  void Show(const std::string& text);
  void ShowError(const std::string& text);
  engine::Routine LoadFromFile(std::string path);
  engine::Routine LoadFromWeb(std::string address, std::string versionHash, std::uint32_t crcValue);
  engine::Routine LoadByKey();
  void OnBundleLoaded(std::shared_ptr<engine::AssetBundle> bundle);
  void PlaceBanner(const LiveOpsEventConfig& config);
};
