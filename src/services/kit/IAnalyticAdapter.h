#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

// Which events an analytics adapter takes: by default all but NeverSend, or only AlwaysSend.
struct AnalyticsAdapterConfig {
  bool SendEventByDefault = true;
  std::vector<std::string> NeverSend;
  std::vector<std::string> AlwaysSend;

  bool IsForbidden(const std::string& eventName) const {
    if (SendEventByDefault) return std::find(NeverSend.begin(), NeverSend.end(), eventName) != NeverSend.end();
    return std::find(AlwaysSend.begin(), AlwaysSend.end(), eventName) == AlwaysSend.end();
  }

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("SendEventByDefault", &AnalyticsAdapterConfig::SendEventByDefault),
                      engine::JsonField("NeverSend", &AnalyticsAdapterConfig::NeverSend),
                      engine::JsonField("AlwaysSend", &AnalyticsAdapterConfig::AlwaysSend));
};

// What an analytics adapter implements; its configuration is (or derives from) an
// AnalyticsAdapterConfig. Parameters are a JSON object of integers, floating numbers and texts.
class IAnalyticAdapter {
 public:
  virtual ~IAnalyticAdapter() = default;
  virtual void LogEvent(const std::string& eventNameToSend, const engine::Json& parameters) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
  virtual void GetAppInstanceID(std::function<void(const std::string&)> callback) = 0;
};
