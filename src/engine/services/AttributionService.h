#pragma once

#include <map>
#include <string>

#include "engine/Event.h"

namespace engine {

// An advertisement's revenue as the attribution service takes it.
struct AttributionAdRevenue {
  std::string monetizationNetwork;
  std::string mediationNetwork;
  std::string currencyCode;
  double value = 0.0;
  std::map<std::string, std::string> parameters;
};

// What the platform's mobile-attribution service does.
class AttributionBackend {
 public:
  virtual ~AttributionBackend() = default;
  // The id the service gave this install; empty until it has one.
  virtual std::string AttributionId() const = 0;
  virtual void LogAdRevenue(const AttributionAdRevenue& revenue) = 0;
  // An in-app event with text values (milestones such as "song_start_4").
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    (void)name;
    (void)values;
  }
};

// The current engine's attribution service: the conversion data and deep-link data it delivers
// (on the frame loop) and the revenue it is told. Without a backend nothing is delivered and
// revenue goes nowhere.
class AttributionService {
 public:
  static void SetBackend(AttributionBackend* backend);
  static AttributionBackend* backend();

  static std::string AttributionId();
  static void LogAdRevenue(const AttributionAdRevenue& revenue);
  static void LogEvent(const std::string& name, const std::map<std::string, std::string>& values);

  // The conversion data as the service's JSON text.
  static Event<const std::string&>& OnConversionData();
  // Deep-link data: entry names to values.
  static Event<const std::map<std::string, std::string>&>& OnDeepLink();

  // The service's converter: a JSON object's members to texts (strings as they are, other values
  // as their JSON text); an empty map for anything that is not a JSON object.
  static std::map<std::string, std::string> ConvertToMap(const std::string& json);
};

}  // namespace engine
