/*
 * Feeds arbitrary bytes to the asset bundle loader, reads each listed asset of a bundle that
 * opens, then unloads it and checks that no bundle stays listed.
 */
#include <string>

#include "FuzzSupport.h"
#include "engine/bundles/AssetBundle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  auto bundle = engine::AssetBundle::LoadFromMemory(std::string(fuzzsupport::Text(data, size)));
  if (!bundle) return 0;
  Check(!bundle->name().empty(), "an opened bundle has a name");
  // Read every listed asset through the built-in kinds; damaged entries give null, never a crash.
  for (const auto& asset : bundle->assets()) {
    if (asset.type == "json") {
      bundle->LoadAsset<engine::BundleJsonAsset>(asset.name, asset.type);
    } else {
      bundle->LoadAsset<engine::BundleTextAsset>(asset.name, asset.type);
    }
  }
  // Inputs run one after another in the same process, so a bundle left listed here would carry
  // over into the next run.
  bundle->Unload(true);
  Check(engine::AssetBundle::GetAllLoadedAssetBundles().empty(), "an unloaded bundle is no longer listed");
  return 0;
}
