/*
 * Maps the three menu scenes to their names and back. Parsing compares with ToText's output, so a
 * new member needs a case there and a place in the list.
 */
#include "ui/audio/AssetSceneReference.h"

std::string ToText(AssetSceneReference scene) {
  switch (scene) {
    case AssetSceneReference::Loading: return "Loading";
    case AssetSceneReference::Main: return "Main";
    case AssetSceneReference::Building: return "Building";
  }
  return std::to_string(static_cast<int>(scene));
}

std::optional<AssetSceneReference> ParseAssetSceneReference(const std::string& sceneName) {
  for (auto scene : {AssetSceneReference::Loading, AssetSceneReference::Main, AssetSceneReference::Building}) {
    if (ToText(scene) == sceneName) return scene;
  }
  return std::nullopt;
}
