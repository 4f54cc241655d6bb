/*
 * Keeps a process-wide map from path to builder and makes objects by calling the builder found
 * there, so a path must be registered before it is instantiated.
 */
#include "engine/Prefabs.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
// A function-local static is constructed on first use, so static initializers elsewhere can
// register safely before main.
std::map<std::string, Prefabs::Builder>& Registry() {
  static std::map<std::string, Prefabs::Builder> registry;
  return registry;
}
}  // namespace

void Prefabs::Register(const std::string& path, Builder builder) {
  // Registering a path again replaces its earlier builder.
  Registry()[path] = std::move(builder);
}

bool Prefabs::Has(const std::string& path) {
  return Registry().count(path) > 0;
}

GameObject* Prefabs::Instantiate(const std::string& path, GameObject* parent) {
  auto it = Registry().find(path);
  // An empty builder counts as missing, because calling an empty std::function throws.
  if (it == Registry().end() || !it->second) {
    Log::Error("Prefabs: no template at '" + path + "'");
    return nullptr;
  }
  return it->second(parent);
}

GameObject* Prefabs::Instantiate(const std::string& path, GameObject* parent, const std::string& name) {
  GameObject* g = Instantiate(path, parent);
  if (g) g->SetName(name);
  return g;
}

}  // namespace engine
