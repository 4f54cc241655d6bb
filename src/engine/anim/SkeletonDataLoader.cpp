#include "engine/anim/SkeletonDataLoader.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/WorkerPool.h"

namespace engine {

SkeletonDataLoader::SkeletonDataLoader(Engine& engine) : engine_(engine) {}

// A parse still running is joined with the engine's pool; its result then finds no request.
SkeletonDataLoader::~SkeletonDataLoader() = default;

std::shared_ptr<SkeletonDataRequest> SkeletonDataLoader::Start(std::string text, std::string sourceName) {
  auto request = std::make_shared<SkeletonDataRequest>();
  int id = nextId_++;
  (*jobs_)[id] = request;
  // The job holds neither the loader nor the request, only a way to find them on the frame loop.
  engine_.Get<RoutineScheduler>().workers().Submit(
      [jobs = std::weak_ptr<Jobs>(jobs_), id, text = std::move(text), name = std::move(sourceName)] {
        MainThread::Post([jobs, id, result = SkeletonData::ParseQuiet(text, name)]() mutable {
          Deliver(jobs, id, std::move(result));
        });
      });
  return request;
}

void SkeletonDataLoader::Deliver(const std::weak_ptr<Jobs>& jobs, int id, SkeletonData::ParseResult result) {
  auto live = jobs.lock();
  if (!live) return;
  auto it = live->find(id);
  if (it == live->end()) return;
  auto request = std::move(it->second);
  live->erase(it);
  for (const auto& w : result.warnings) Log::Warning(w);
  if (!result.error.empty()) Log::Error(result.error);
  request->data = result.data;
  request->Finish(result.data != nullptr, result.error);
}

std::shared_ptr<SkeletonDataRequest> SkeletonData::ParseAsync(std::string text, std::string sourceName) {
  return Engine::Current().Get<SkeletonDataLoader>().Start(std::move(text), std::move(sourceName));
}

}  // namespace engine
