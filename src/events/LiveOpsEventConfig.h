#pragma once

#include <optional>
#include <string>

#include "engine/json/Json.h"

// The live-ops event's configuration asset ("LiveOpsEventConfig" in its content bundle). So far it
// names the event's home banner: a registered template path, empty when the event has none.
struct LiveOpsEventConfig {
  static constexpr const char* kAssetName = "LiveOpsEventConfig";
  std::string eventHomeBannerPrefab;

  // None (and logged) for a document that is not an object or names its banner with no text.
  static std::optional<LiveOpsEventConfig> FromJson(const nlohmann::json& json);
};
