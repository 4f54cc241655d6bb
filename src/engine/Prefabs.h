#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// Templates are builder functions registered by path ("GameManagers/PopupManager"); they build
// the object an editor would have stored, under the given parent.
class Prefabs {
 public:
  using Builder = std::function<GameObject*(GameObject* parent)>;

  static void Register(const std::string& path, Builder builder);
  static bool Has(const std::string& path);
  // Builds the template under parent (null: a root of the active scene); null when unknown.
  static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
  static GameObject* Instantiate(const std::string& path, GameObject* parent, const std::string& name);
};

}  // namespace engine
