#pragma once

#include <optional>
#include <string>

namespace engine {

class GameObject;

// A "prefab" asset: the bundle names a template registered with Prefabs (the file holds the path,
// as plain text or as {"prefab": "Path/Name"}); the template itself is code.
struct BundlePrefab {
  std::string name;  // the asset's name
  std::string path;  // the Prefabs path; empty once its bundle released it
  // Builds the template under parent (null: a root of the active scene); null when it cannot.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(GameObject* parent, const std::string& objectName) const;
};

// The pictures of "sprite" assets, written once under the temporary cache so that a render
// backend can load them like any texture file. Files are named after their content.
class BundleSpriteCache {
 public:
  // <temporary cache>/BundleSprites
  static std::string Folder();
  // Writes the PNG bytes (when not already there) and gives the file's absolute path.
  static std::optional<std::string> Store(const std::string& pngBytes);
  // True only for an absolute path of a file this cache names, lying directly in its folder:
  // backends accept such texture paths and refuse every other absolute one.
  static bool Owns(const std::string& path);
};

// Registers the engine's typed bundle loaders: "sprite" (a PNG, as an engine Sprite), "audio"
// (an AudioClip decoded from the bytes) and "prefab" (a BundlePrefab). Called once when the
// bundle loaders are first used; calling it again puts these three back.
void RegisterBuiltInBundleLoaders();

}  // namespace engine
