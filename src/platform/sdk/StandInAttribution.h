#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/services/AdvertisingIdService.h"
#include "engine/services/AttributionService.h"
#include "platform/sdk/StandInSettings.h"

namespace platform {

// The attribution service of a desktop build: it gives the install an id and, when the command
// line named a deep link, delivers the deep-link data {"Navigate": target} a short while after
// start-up, while the game is still loading. Its settings (section "standin_attribution",
// preferences "StandInAttribution.<name>"): "delay", the real seconds until the data comes
// (default 0.5); "links", more targets (comma-separated) delivered before the command line's,
// 0.1 s apart; "id", the install's id. Events and revenue it is told are kept and written as JSON
// lines ({"event": name, "values": {...}} and {"revenue": {...}}) to "attribution.jsonl" in the
// persistent data folder.
class StandInAttribution : public engine::AttributionBackend {
 public:
  static constexpr const char* kSection = "standin_attribution";
  static constexpr const char* kPrefPrefix = "StandInAttribution.";
  static constexpr float kLinkSpacing = 0.1f;
  static constexpr const char* kFileName = "attribution.jsonl";

  StandInAttribution() = default;
  ~StandInAttribution() override;
  StandInAttribution(const StandInAttribution&) = delete;
  StandInAttribution& operator=(const StandInAttribution&) = delete;

  StandInSettings& settings() { return settings_; }

  // Names the deep-link target the app was "opened" with; empty for none.
  void SetDeepLink(std::string navigate) { navigate_ = std::move(navigate); }
  // Starts the delivery on the current engine (the host calls it once the first scene loads).
  void Start();

  std::string AttributionId() const override;
  void LogAdRevenue(const engine::AttributionAdRevenue& revenue) override;
  void LogEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
  const std::vector<engine::AttributionAdRevenue>& revenues() const { return revenues_; }
  // Event names in the order told.
  const std::vector<std::string>& events() const { return events_; }

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
  std::string navigate_;
  std::vector<engine::AttributionAdRevenue> revenues_;
  std::vector<std::string> events_;
  engine::RoutineHandle routine_{};
};

// The advertising id of a desktop build: a fixed id unless the settings (section
// "standin_advertising_id", preferences "StandInAdvertisingId.<name>") give "id" or turn
// "tracking" off.
class StandInAdvertisingId : public engine::AdvertisingIdBackend {
 public:
  static constexpr const char* kSection = "standin_advertising_id";
  static constexpr const char* kPrefPrefix = "StandInAdvertisingId.";
  static constexpr const char* kDefaultId = "00000000-0000-4000-8000-0000d5a7c0de";

  ~StandInAdvertisingId() override;
  StandInSettings& settings() { return settings_; }
  std::string AdvertisingId() const override { return settings_.Text("id", kDefaultId); }
  bool TrackingEnabled() const override { return settings_.Flag("tracking", true); }

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
};

// The country look-up's address of a desktop build: none unless the settings (section
// "standin_country_lookup", preferences "StandInCountry.<name>") give "url".
class StandInCountryLookup {
 public:
  static constexpr const char* kSection = "standin_country_lookup";
  static constexpr const char* kPrefPrefix = "StandInCountry.";

  StandInSettings& settings() { return settings_; }
  // Hands the address to the current engine.
  void Install() const;

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
};

}  // namespace platform
