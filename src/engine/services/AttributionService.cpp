/*
 * Holds the attribution backend and two events for the current engine, and forwards revenue and
 * in-app events to that backend. Calls through backend() do nothing, or give an empty id, without
 * an engine; the two event accessors go straight to State() and need one.
 */
#include "engine/services/AttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace engine {
namespace {

struct AttributionServiceState {
  AttributionBackend* backend = nullptr;
  Event<const std::string&> conversionData;
  Event<const std::map<std::string, std::string>&> deepLink;
};

AttributionServiceState& State() {
  return Engine::Current().Get<AttributionServiceState>();
}

}  // namespace

void AttributionService::SetBackend(AttributionBackend* backend) {
  if (Engine::TryCurrent()) State().backend = backend;
}

AttributionBackend* AttributionService::backend() {
  return Engine::TryCurrent() ? State().backend : nullptr;
}

std::string AttributionService::AttributionId() {
  AttributionBackend* b = backend();
  return b ? b->AttributionId() : std::string();
}

void AttributionService::LogAdRevenue(const AttributionAdRevenue& revenue) {
  if (AttributionBackend* b = backend()) b->LogAdRevenue(revenue);
}

void AttributionService::LogEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  if (AttributionBackend* b = backend()) b->LogEvent(name, values);
}

// Returns the engine's own event, so those who raise it and those who listen meet on the same
// object. The reference must not outlive the engine.
Event<const std::string&>& AttributionService::OnConversionData() {
  return State().conversionData;
}

Event<const std::map<std::string, std::string>&>& AttributionService::OnDeepLink() {
  return State().deepLink;
}

// For example, {"a":"x","n":4,"b":true,"z":null} gives a=x, n=4, b=true and z=null, all as texts.
// Nested objects and arrays become their JSON text.
std::map<std::string, std::string> AttributionService::ConvertToMap(const std::string& json) {
  std::map<std::string, std::string> out;
  // With exceptions turned off by the last argument, malformed text yields a discarded value; that
  // is not an object, so the test below returns the empty map.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) return out;
  for (const auto& [key, value] : parsed.items())
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

}  // namespace engine
