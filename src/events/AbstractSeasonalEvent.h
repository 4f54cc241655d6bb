#pragma once

#include <optional>
#include <string>

// What every seasonal event's configuration names: the event's class and its id.
struct SeasonalEventConfig {
  std::string eventClass;
  std::string eventId;
};

// What an event keeps between launches: when it began (milliseconds since 1970-01-01 UTC) and
// how long it lasts.
struct SeasonalEventData {
  std::string id;
  long long startTime = 0;
  long long durationMs = 0;
};

// The base of the seasonal events: its configuration, which names the event, its saved data and
// the name of the state it is in.
class AbstractSeasonalEvent {
 public:
  virtual ~AbstractSeasonalEvent() = default;

  // None before the event was saved once.
  std::optional<SeasonalEventData> seasonalEventData;
  // The class name of the current state; empty before the first state.
  std::string currentStateName;

  // The event's class name: the configuration's, else the base's.
  std::string ClassName() const {
    return config_ && !config_->eventClass.empty() ? config_->eventClass : "AbstractSeasonalEvent";
  }
  // Ends the event now.
  virtual void Expire() {
    if (seasonalEventData) seasonalEventData->durationMs = 0;
    currentStateName = "Expired";
  }
  // Forgets what the event saved.
  virtual void ClearState() {
    seasonalEventData.reset();
    currentStateName.clear();
  }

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
