/*
 * Reads the live-ops configuration out of parsed JSON and gives up with a logged error when the
 * document has the wrong shape.
 */
#include "events/LiveOpsEventConfig.h"

#include "engine/Log.h"

std::optional<LiveOpsEventConfig> LiveOpsEventConfig::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) {
    engine::Log::Error("LiveOpsEventConfig: the asset is not an object");
    return std::nullopt;
  }
  LiveOpsEventConfig config;
  auto banner = json.find("eventHomeBannerPrefab");
  // A missing or null banner is no error: the name stays empty.
  if (banner != json.end() && !banner->is_null()) {
    if (!banner->is_string()) {
      engine::Log::Error("LiveOpsEventConfig: eventHomeBannerPrefab is not a text");
      return std::nullopt;
    }
    config.eventHomeBannerPrefab = banner->get<std::string>();
  }
  return config;
}
