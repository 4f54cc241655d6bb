#pragma once

#include <string>
#include "engine/Shared.h"

// The remote-configuration store with its built-in defaults.
class RemoteConfig {
 private:
  struct State {
    bool IsReady = false;
  };

 public:
  // True once remote values are fetched and activated; until then the getters give the defaults.
  static constexpr engine::Shared<&State::IsReady> IsReady{};

  // The remote text, or its built-in default ("song_control": the built-in "SongControl").
  static std::string GetStringConfig(const std::string& key);
  // The text of the built-in resource "Json/" + name; empty when it does not exist.
  static std::string LoadJsonAsset(const std::string& name);
  static std::string LoadDefaultSongControl() { return LoadJsonAsset("SongControl"); }
  // Applies the remote tower prices ("building_pricing") to the tower catalogue.
  static void ApplyBuildingPriceControl();
};
