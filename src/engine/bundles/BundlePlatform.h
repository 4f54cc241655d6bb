#pragma once

#include <string>
#include <string_view>

namespace engine {

// The platform name bundles are built for and filed under ("AssetBundles/" + name + "/...").
class BundlePlatform {
 public:
  static constexpr std::string_view name = "StandaloneLinux64";
  static std::string Name() { return std::string(name); }
};

}  // namespace engine
