#include "shell/RemoteConfig.h"

#include "engine/resources/Resources.h"

std::string RemoteConfig::GetStringConfig(const std::string& key) {
  if (key == "song_control") return LoadDefaultSongControl();
  return {};
}

std::string RemoteConfig::LoadJsonAsset(const std::string& name) {
  if (!engine::Resources::Exists("Json/" + name)) return {};
  return engine::Resources::LoadText("Json/" + name).value_or(std::string());
}

// The tower catalogue has no remote prices to take until the tower is built.
void RemoteConfig::ApplyBuildingPriceControl() {}
