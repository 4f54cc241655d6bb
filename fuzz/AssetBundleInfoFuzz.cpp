#include <string>

#include "FuzzSupport.h"
#include "engine/json/JsonRecord.h"
#include "engine/storage/Paths.h"
#include "songs/AssetBundleInfo.h"
#include "songs/AssetBundleLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

// Remote configuration and the cache file hand these records to the loader, which builds file
// paths and web requests from them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  ListAssetBundleInfo list;
  if (!engine::FromJsonText(fuzzsupport::Text(data, size), list, "fuzz")) return 0;
  const std::string folder =
      engine::Paths::streamingAssetsPath() + "/AssetBundles/" + AssetBundleLoader::PlatformName();
  for (const AssetBundleInfo& info : list.assets) {
    if (!info.CheckSource().empty() || !info.offline) continue;
    const std::string path = AssetBundleLoader::GetAssetPath(info);
    Check(!path.empty(), "an accepted offline record has a path");
    Check(path.rfind(folder + "/", 0) == 0, "an offline bundle lies in the streaming assets");
    Check(path.find('/', folder.size() + 1) == std::string::npos, "an offline bundle is a file of that folder");
  }
  // What was read is written so that it reads back the same.
  auto again = engine::FromJsonText<ListAssetBundleInfo>(engine::ToJsonText(list), "fuzz");
  Check(again && again->assets.size() == list.assets.size(), "written records read back");
  return 0;
}
