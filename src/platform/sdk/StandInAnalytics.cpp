/*
 * Keeps analytics local: each event becomes a JSON text appended to a file in the persistent data
 * folder, and the dependency check answers with a status from the settings. AppendDataLine opens
 * and closes the file on every call, so no event waits in a buffer for the next one.
 */
#include "platform/sdk/StandInAnalytics.h"

#include <fstream>
#include <future>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/WorkerPool.h"
#include "engine/storage/Paths.h"

namespace platform {

bool AppendDataLine(const std::string& fileName, const std::string& line) {
  std::optional<std::string> path = engine::Paths::SafeJoin(engine::Paths::persistentDataPath(), fileName);
  // A name that SafeJoin turns down fails without a log entry.
  if (!path) return false;
  std::ofstream out(*path, std::ios::app | std::ios::binary);
  if (out) out << line << '\n';
  // Flushed before the check, so that a failed write shows in the stream's state.
  out.flush();
  if (!out) {
    engine::Log::Error("Stand-in services: cannot append to " + *path);
    return false;
  }
  return true;
}

StandInAnalytics::~StandInAnalytics() {
  // Removes itself only while it is still the installed backend.
  if (engine::Engine::TryCurrent() && engine::AnalyticsService::backend() == this) {
    engine::AnalyticsService::SetBackend(nullptr);
  }
}

void StandInAnalytics::CheckAndFixDependencies(std::function<void(const std::string& status)> done) {
  if (!done) return;
  std::string status = settings_.Text("status", engine::AnalyticsService::kAvailable);
  // An empty status in the settings counts as available too.
  if (status.empty()) status = engine::AnalyticsService::kAvailable;
  engine::Log::Info("Stand-in analytics: dependency check answers " + status);
  if (!engine::Engine::TryCurrent()) {
    done(status);
    return;
  }
  // The service answers on its own thread; the caller hands the answer to the frame loop. The
  // stand-in waits for its answer, so the frame that sees it never depends on thread timing and
  // headless runs repeat exactly.
  auto answered = std::make_shared<std::promise<void>>();
  std::future<void> answer = answered->get_future();
  engine::Engine::Current().Get<engine::RoutineScheduler>().workers().Submit(
      [done = std::move(done), status = std::move(status), answered] {
        // Runs on a worker while the calling thread is blocked, so done must not wait for that
        // thread.
        done(status);
        answered->set_value();
      });
  answer.wait();
}

std::string StandInAnalytics::EventLine(const std::string& name, const engine::Json& parameters) {
  engine::Json line = engine::Json::object();
  line["event"] = name;
  // Parameters that are not an object, such as null, are logged as an empty object.
  line["params"] = parameters.is_object() ? parameters : engine::Json::object();
  return engine::DumpJson(line);
}

void StandInAnalytics::LogEvent(const std::string& name, const engine::Json& parameters) {
  AppendDataLine(kFileName, EventLine(name, parameters));
}

std::string StandInAnalytics::AppInstanceId() const {
  return settings_.Text("instance_id", kDefaultInstanceId);
}

}  // namespace platform
