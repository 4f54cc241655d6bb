#pragma once

#include <optional>
#include <string>

// What every seasonal event's configuration names: the event's class and its id.
struct SeasonalEventConfig {
  std::string eventClass;
  std::string eventId;
};

// The base of the seasonal events. So far it carries its configuration, which names the event.
class AbstractSeasonalEvent {
 public:
  virtual ~AbstractSeasonalEvent() = default;

  void SetConfig(std::optional<SeasonalEventConfig> config) { config_ = std::move(config); }
  const std::optional<SeasonalEventConfig>& Config() const { return config_; }
  // The configuration's event id; none without a configuration.
  std::optional<std::string> GetEventId() const {
    if (!config_) return std::nullopt;
    return config_->eventId;
  }

 private:
  std::optional<SeasonalEventConfig> config_;
};
