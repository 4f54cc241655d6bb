/*
 * Feeds deep links to the game and records what the game reports. Start collects the targets and
 * runs one routine that raises the deep-link event for each in turn; LogEvent and LogAdRevenue
 * keep a record in memory and, with an engine running, append a JSON line to the same file. The
 * advertising id backend and the country look-up address are small neighbours that share only the
 * settings mechanism.
 */
#include "platform/sdk/StandInAttribution.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/services/CountryLookupService.h"
#include "platform/sdk/StandInAnalytics.h"

namespace platform {

// The delivery routine holds a raw pointer to this object, so it is stopped here. With no current
// engine there is neither a routine to stop nor a backend to clear.
StandInAttribution::~StandInAttribution() {
  if (!engine::Engine::TryCurrent()) return;
  if (routine_) engine::StopRoutine(routine_);
  if (engine::AttributionService::backend() == this) engine::AttributionService::SetBackend(nullptr);
}

// Needs a current engine, and starts no routine when neither the settings nor the command line
// name a target.
void StandInAttribution::Start() {
  if (!engine::Engine::TryCurrent()) return;
  std::vector<std::string> targets = settings_.List("links");
  if (!navigate_.empty()) targets.push_back(navigate_);
  if (targets.empty()) return;
  const float delay = static_cast<float>(std::max(0.0, settings_.Number("delay", 0.5)));
  // The first link waits for the full delay, the others for the spacing only. With links
  // "shop,daily", a command-line target "event" and the default delay, they come about 0.5, 0.6
  // and 0.7 s after the start.
  auto deliver = [](StandInAttribution* self, float after, std::vector<std::string> links) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(after);
    for (size_t i = 0; i < links.size(); ++i) {
      if (i > 0) co_await engine::WaitForSecondsRealtime(kLinkSpacing);
      engine::Log::Info("Stand-in attribution: deep link with Navigate = " + links[i]);
      engine::AttributionService::OnDeepLink().Invoke({{"Navigate", links[i]}});
    }
    // A finished delivery leaves no handle behind, so the destructor has nothing to stop.
    self->routine_ = {};
  };
  routine_ = engine::StartGlobalRoutine(deliver(this, delay, std::move(targets)));
}

std::string StandInAttribution::AttributionId() const {
  return settings_.Text("id", "1700000000000-0000000000000000000");
}

// The record in memory is kept even without an engine; only the file line depends on one. The
// result of the write is not passed on to the caller.
void StandInAttribution::LogAdRevenue(const engine::AttributionAdRevenue& revenue) {
  revenues_.push_back(revenue);
  // Starting from an explicit object makes revenue without parameters come out as {} instead of
  // null.
  engine::Json values = engine::Json::object();
  for (const auto& [key, value] : revenue.parameters) values[key] = value;
  engine::Json line = {{"revenue",
                        {{"monetizationNetwork", revenue.monetizationNetwork},
                         {"mediationNetwork", revenue.mediationNetwork},
                         {"currencyCode", revenue.currencyCode},
                         {"value", revenue.value},
                         {"parameters", values}}}};
  if (engine::Engine::TryCurrent()) AppendDataLine(kFileName, engine::DumpJson(line));
}

// Only the name is kept in memory; the values go to the file line alone.
void StandInAttribution::LogEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  events_.push_back(name);
  engine::Json line = engine::Json::object();
  line["event"] = name;
  line["values"] = engine::Json::object();
  for (const auto& [key, value] : values) line["values"][key] = value;
  engine::Log::Info("Stand-in attribution: event " + name);
  if (engine::Engine::TryCurrent()) AppendDataLine(kFileName, engine::DumpJson(line));
}

// Clears the backend only while it is this object, so one installed later is left in place.
StandInAdvertisingId::~StandInAdvertisingId() {
  if (engine::Engine::TryCurrent() && engine::AdvertisingIdService::backend() == this) {
    engine::AdvertisingIdService::SetBackend(nullptr);
  }
}

// The setting is read at this moment; a later change reaches the look-up only through another
// call.
void StandInCountryLookup::Install() const {
  engine::CountryLookupService::SetAddress(settings_.Text("url", ""));
}

}  // namespace platform
