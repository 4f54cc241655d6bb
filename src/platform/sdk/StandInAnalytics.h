#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"
#include "platform/sdk/StandInSettings.h"

namespace platform {

// The analytics service of a desktop build. Each event becomes one JSON line
// {"event": name, "params": {...}} in "analytics.jsonl" in the persistent data folder, with the
// parameters' integers, floats and texts as JSON types. The dependency check answers on a worker
// thread. Settings (section "standin_analytics", preferences "StandInAnalytics.<name>"): "status",
// the check's answer ("Available" unless a failure status is named); "instance_id".
class StandInAnalytics : public engine::AnalyticsBackend {
 public:
  static constexpr const char* kSection = "standin_analytics";
  static constexpr const char* kPrefPrefix = "StandInAnalytics.";
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kDefaultInstanceId = "5f1d0c2e9a7b4c3d8e6f1a2b3c4d5e6f";

  StandInAnalytics() = default;
  ~StandInAnalytics() override;
  StandInAnalytics(const StandInAnalytics&) = delete;
  StandInAnalytics& operator=(const StandInAnalytics&) = delete;

  StandInSettings& settings() { return settings_; }

  void CheckAndFixDependencies(std::function<void(const std::string& status)> done) override;
  void LogEvent(const std::string& name, const engine::Json& parameters) override;
  void SetUserId(const std::string& id) override { userId_ = id; }
  void SetUserProperty(const std::string& key, const std::string& value) override { userProperties_[key] = value; }
  std::string AppInstanceId() const override;
  void CrashLog(const std::string& message) override { crashLog_.push_back(message); }

  const std::string& userId() const { return userId_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  const std::vector<std::string>& crashLog() const { return crashLog_; }

  // The line an event is written as (tests read it back).
  static std::string EventLine(const std::string& name, const engine::Json& parameters);

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
  std::vector<std::string> crashLog_;
};

// Appends one line to a file of the persistent data folder (the stand-ins' logs); false, logged,
// when it cannot.
bool AppendDataLine(const std::string& fileName, const std::string& line);

}  // namespace platform
