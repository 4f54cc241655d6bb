#pragma once

#include <optional>
#include <string>

// The scenes a menu sound can be kept loaded in, named as the scenes are.
enum class AssetSceneReference { Loading = 0, Main = 1, Building = 2 };

std::string ToText(AssetSceneReference scene);
// The member of that exact name; none for any other scene (the tester scenes).
std::optional<AssetSceneReference> ParseAssetSceneReference(const std::string& sceneName);
