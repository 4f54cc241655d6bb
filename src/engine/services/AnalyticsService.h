#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/json/Json.h"

namespace engine {

// What the platform's analytics service does. Event parameters are a JSON object whose values are
// integers, floating numbers or texts.
class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  // Answers once, on the service's own thread: "Available", or the name of the failure status.
  virtual void CheckAndFixDependencies(std::function<void(const std::string& status)> done) = 0;
  virtual void LogEvent(const std::string& name, const Json& parameters) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
  // The id the service gave this installation; empty until it has one.
  virtual std::string AppInstanceId() const = 0;
  // A line for the crash reporter's log.
  virtual void CrashLog(const std::string& message) { (void)message; }
};

// The current engine's analytics service. Without a backend the dependency check answers
// "Available" and events go nowhere (they are still counted, as the service got them).
class AnalyticsService {
 public:
  static constexpr const char* kAvailable = "Available";

  static void SetBackend(AnalyticsBackend* backend);
  static AnalyticsBackend* backend();

  // done runs on whatever thread the service answers on; hand its result to the frame loop.
  static void CheckAndFixDependencies(std::function<void(const std::string& status)> done);
  static void LogEvent(const std::string& name, const Json& parameters);
  static void SetUserId(const std::string& id);
  static void SetUserProperty(const std::string& key, const std::string& value);
  // The instance id, given on a later frame (empty when the service has none).
  static void GetAppInstanceId(std::function<void(const std::string& id)> done);
  static void CrashLog(const std::string& message);

  // Event name to the number of events handed to the service in this engine.
  static const std::map<std::string, int>& ReceivedCounts();
};

}  // namespace engine
