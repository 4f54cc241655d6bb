#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <typeindex>

namespace engine {

// One asset's file as a loader sees it.
struct BundleAssetData {
  std::string name;  // the asset's name in the manifest
  std::string type;  // its type name
  std::string path;  // its file inside the bundle
  std::string bytes;
  std::span<const unsigned char> data() const {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  }
};

// Built in: "text" and "bytes" give a BundleTextAsset, "json" a BundleJsonAsset.
struct BundleTextAsset {
  std::string name;
  std::string text;
  std::span<const unsigned char> bytes() const {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
  }
};

struct BundleJsonAsset {
  std::string name;
  nlohmann::json data;
};

// Which C++ type each manifest type name becomes. Modules register their kinds once at start-up,
// before bundles are read:
//
//   engine::BundleAssetLoaders::Register<Sprite>("sprite",
//       [](const engine::BundleAssetData& d) { return Sprite::FromPng(d.data()); },
//       [](Sprite& s) { s.ReleaseTexture(); });
//
// The loader returns null (or throws) for content it cannot read; the bundle logs and hands out
// null. The optional releaser runs on every loaded object when its bundle is unloaded with its
// objects, so holders of a pointer see an emptied object rather than one the bundle no longer backs.
// Registering a name again replaces its loader. Main thread only.
class BundleAssetLoaders {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const BundleAssetData&)>;
  template <class T>
  using Releaser = std::function<void(T&)>;

  template <class T>
  static void Register(const std::string& typeName, Loader<T> loader, Releaser<T> releaser = {}) {
    Entry entry;
    entry.type = std::type_index(typeid(T));
    entry.load = [loader = std::move(loader)](const BundleAssetData& d) -> std::shared_ptr<void> { return loader(d); };
    if (releaser) entry.release = [releaser = std::move(releaser)](void* p) { releaser(*static_cast<T*>(p)); };
    RegisterEntry(typeName, std::move(entry));
  }
  static bool Unregister(const std::string& typeName);
  static bool IsRegistered(const std::string& typeName);

  struct Entry {
    std::type_index type = std::type_index(typeid(void));
    std::function<std::shared_ptr<void>(const BundleAssetData&)> load;
    std::function<void(void*)> release;
  };
  // Null when the name has no loader.
  static const Entry* Find(const std::string& typeName);

 private:
  static void RegisterEntry(const std::string& typeName, Entry entry);
};

}  // namespace engine
