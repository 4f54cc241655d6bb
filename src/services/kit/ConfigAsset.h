#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

// The kit's own log filter (not the game's LogLevel).
enum class KitLogLevel { None = 0, Error = 1, Warning = 2, Verbose = 3 };

struct InitOrder {
  std::string id;
  int order = 0;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &InitOrder::id), engine::JsonField("order", &InitOrder::order));
};

// What the quality check expects of an event's parameters.
enum class ParamType { String = 0, Integer = 1, RealNumber = 2 };

struct EventParam {
  std::string paramName;
  ParamType type = ParamType::String;
  bool isOptional = false;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("paramName", &EventParam::paramName),
                                                     engine::JsonField("type", &EventParam::type),
                                                     engine::JsonField("isOptional", &EventParam::isOptional));
};

struct EventQuality {
  std::string eventName;
  std::vector<EventParam> lstParam;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("eventName", &EventQuality::eventName),
                                                     engine::JsonField("lstParam", &EventQuality::lstParam));
};

struct AnalyticQualityAsset {
  std::vector<EventQuality> lstEvent;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("lstEvent", &AnalyticQualityAsset::lstEvent));
};

struct AnalyticQualityConfig {
  bool enable = false;
  std::optional<AnalyticQualityAsset> qualityAsset;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("enable", &AnalyticQualityConfig::enable),
                      engine::JsonField("qualityAsset", &AnalyticQualityConfig::qualityAsset));
};

// Kit-wide settings.
struct SDKConfig {
  bool showAnalyticsLog = true;
  bool normalizeEventName = true;
  bool checkMigrationIntegrity = true;
  bool migrateAccumulatedCount = true;
  bool enableEventStat = false;
  AnalyticQualityConfig quality;
  KitLogLevel logLevel = KitLogLevel::Warning;
  std::string internetCheckUrl;
  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("showAnalyticsLog", &SDKConfig::showAnalyticsLog),
      engine::JsonField("normalizeEventName", &SDKConfig::normalizeEventName),
      engine::JsonField("checkMigrationIntegrity", &SDKConfig::checkMigrationIntegrity),
      engine::JsonField("migrateAccumulatedCount", &SDKConfig::migrateAccumulatedCount),
      engine::JsonField("enableEventStat", &SDKConfig::enableEventStat),
      engine::JsonField("quality", &SDKConfig::quality), engine::JsonField("logLevel", &SDKConfig::logLevel),
      engine::JsonField("internetCheckUrl", &SDKConfig::internetCheckUrl));
};

// The kit's configuration asset, the built-in resource "ZvkGDKConfig". Adapters read their own
// settings from the same document through Section (the ad network's sits under "Ironsource").
struct ConfigAsset {
  static constexpr const char* kResourceName = "ZvkGDKConfig";

  virtual ~ConfigAsset() = default;

  bool simpleOrder = true;
  std::vector<InitOrder> initOrder;
  SDKConfig common;
  // The whole document as loaded, for the adapters' sections.
  engine::Json document = engine::Json::object();

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("simpleOrder", &ConfigAsset::simpleOrder),
                                                     engine::JsonField("initOrder", &ConfigAsset::initOrder),
                                                     engine::JsonField("common", &ConfigAsset::common));

  // The first initOrder entry for the id, if any.
  std::optional<int> OrderOf(const std::string& id) const;

  // Reads the record T from the document's member `key` over `out`; false (logged) when the member
  // is missing or not a record of T.
  template <class T>
  bool Section(const std::string& key, T& out) const {
    if (!document.is_object() || !document.contains(key)) return false;
    engine::JsonReadContext ctx{std::string(kResourceName) + "." + key, {}, 0};
    return engine::FromJson(document.at(key), out, ctx);
  }

  // Parses a document into a configuration; nullopt (logged) when it is not an object.
  static std::shared_ptr<ConfigAsset> FromDocument(const engine::Json& document);
};
