#include "engine/bundles/BundleAssetLoaders.h"

#include <map>

#include "engine/bundles/BuiltInBundleLoaders.h"

namespace engine {
namespace {

std::shared_ptr<void> LoadText(const BundleAssetData& d) {
  return std::make_shared<BundleTextAsset>(BundleTextAsset{d.name, d.bytes});
}

std::map<std::string, BundleAssetLoaders::Entry> MakeBuiltIns() {
  std::map<std::string, BundleAssetLoaders::Entry> entries;
  BundleAssetLoaders::Entry text;
  text.type = std::type_index(typeid(BundleTextAsset));
  text.load = LoadText;
  text.release = [](void* p) { static_cast<BundleTextAsset*>(p)->text.clear(); };
  entries["text"] = text;
  entries["bytes"] = text;

  BundleAssetLoaders::Entry json;
  json.type = std::type_index(typeid(BundleJsonAsset));
  // Throws on bad JSON; the bundle reports it with the asset's name.
  json.load = [](const BundleAssetData& d) -> std::shared_ptr<void> {
    return std::make_shared<BundleJsonAsset>(BundleJsonAsset{d.name, nlohmann::json::parse(d.bytes)});
  };
  json.release = [](void* p) { static_cast<BundleJsonAsset*>(p)->data = nullptr; };
  entries["json"] = json;
  return entries;
}

std::map<std::string, BundleAssetLoaders::Entry>& Registry() {
  static std::map<std::string, BundleAssetLoaders::Entry> registry = MakeBuiltIns();
  return registry;
}

// The engine's typed loaders join on first use of the registry, so a module that registers its
// own loader for one of their names (or removes it) afterwards keeps its choice.
void EnsureBuiltIns() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterBuiltInBundleLoaders();
}

}  // namespace

void BundleAssetLoaders::RegisterEntry(const std::string& typeName, Entry entry) {
  EnsureBuiltIns();
  Registry()[typeName] = std::move(entry);
}

bool BundleAssetLoaders::Unregister(const std::string& typeName) {
  EnsureBuiltIns();
  return Registry().erase(typeName) > 0;
}

bool BundleAssetLoaders::IsRegistered(const std::string& typeName) {
  EnsureBuiltIns();
  return Registry().count(typeName) > 0;
}

const BundleAssetLoaders::Entry* BundleAssetLoaders::Find(const std::string& typeName) {
  EnsureBuiltIns();
  auto& registry = Registry();
  auto it = registry.find(typeName);
  return it == registry.end() ? nullptr : &it->second;
}

}  // namespace engine
