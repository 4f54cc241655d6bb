/*
 * Counts analytics events by name for the current engine and passes them, with user data and
 * crash-log lines, to the attached backend. State() needs a current engine, so the other methods
 * test TryCurrent first, directly or through backend(); ReceivedCounts does not and must be called
 * with an engine present.
 */
#include "engine/services/AnalyticsService.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct AnalyticsServiceState {
  AnalyticsBackend* backend = nullptr;
  std::map<std::string, int> received;
};

AnalyticsServiceState& State() {
  return Engine::Current().Get<AnalyticsServiceState>();
}

}  // namespace

void AnalyticsService::SetBackend(AnalyticsBackend* backend) {
  if (Engine::TryCurrent()) State().backend = backend;
}

AnalyticsBackend* AnalyticsService::backend() {
  return Engine::TryCurrent() ? State().backend : nullptr;
}

void AnalyticsService::CheckAndFixDependencies(std::function<void(const std::string& status)> done) {
  // An empty callback ends the check here, so the backend is not asked at all.
  if (!done) return;
  if (AnalyticsBackend* b = backend()) {
    b->CheckAndFixDependencies(std::move(done));
    return;
  }
  done(kAvailable);
}

void AnalyticsService::LogEvent(const std::string& name, const Json& parameters) {
  if (!Engine::TryCurrent()) return;
  // Counted before the backend is looked up, so the count rises even when none is attached.
  ++State().received[name];
  // The backend gets an object in every case: a null or an array arrives as {}.
  if (AnalyticsBackend* b = backend()) b->LogEvent(name, parameters.is_object() ? parameters : Json::object());
}

void AnalyticsService::SetUserId(const std::string& id) {
  if (AnalyticsBackend* b = backend()) b->SetUserId(id);
}

void AnalyticsService::SetUserProperty(const std::string& key, const std::string& value) {
  if (AnalyticsBackend* b = backend()) b->SetUserProperty(key, value);
}

void AnalyticsService::GetAppInstanceId(std::function<void(const std::string& id)> done) {
  if (!done || !Engine::TryCurrent()) return;
  AnalyticsBackend* b = backend();
  // The id is read now, so one assigned before the callback runs is not seen.
  std::string id = b ? b->AppInstanceId() : std::string();
  DelayCall([done = std::move(done), id = std::move(id)] { done(id); });
}

void AnalyticsService::CrashLog(const std::string& message) {
  if (AnalyticsBackend* b = backend()) b->CrashLog(message);
}

// Refers to the live map in the engine's state: it changes with later events and must not be kept
// beyond the engine.
const std::map<std::string, int>& AnalyticsService::ReceivedCounts() {
  return State().received;
}

}  // namespace engine
