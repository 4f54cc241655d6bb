#include "engine/anim/SkeletonDataLoader.h"

#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

SkeletonDataLoader::SkeletonDataLoader(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::FrameStart, [this] { Deliver(); });
}

SkeletonDataLoader::~SkeletonDataLoader() {
  engine_.RemoveHook(hook_);
  for (auto& [id, job] : jobs_) {
    if (job.worker.joinable()) job.worker.join();
  }
}

std::shared_ptr<SkeletonDataRequest> SkeletonDataLoader::Start(std::string text, std::string sourceName) {
  auto request = std::make_shared<SkeletonDataRequest>();
  int id = nextId_++;
  Job& job = jobs_[id];
  job.request = request;
  auto work = [mailbox = mailbox_, id, text = std::move(text), name = std::move(sourceName)] {
    auto result = SkeletonData::ParseQuiet(text, name);
    std::lock_guard lock(mailbox->mutex);
    mailbox->done.emplace_back(id, std::move(result));
  };
  try {
    job.worker = std::thread(work);
  } catch (const std::system_error& e) {
    // No thread to be had: parse here and still finish on the next frame.
    Log::Warning(std::string("Skeleton parsed on the frame loop: ") + e.what());
    work();
  }
  return request;
}

void SkeletonDataLoader::Deliver() {
  std::vector<std::pair<int, SkeletonData::ParseResult>> done;
  {
    std::lock_guard lock(mailbox_->mutex);
    done.swap(mailbox_->done);
  }
  for (auto& [id, result] : done) {
    auto it = jobs_.find(id);
    if (it == jobs_.end()) continue;
    if (it->second.worker.joinable()) it->second.worker.join();
    auto request = std::move(it->second.request);
    jobs_.erase(it);
    for (const auto& w : result.warnings) Log::Warning(w);
    if (!result.error.empty()) Log::Error(result.error);
    request->data = result.data;
    request->Finish(result.data != nullptr, result.error);
  }
}

std::shared_ptr<SkeletonDataRequest> SkeletonData::ParseAsync(std::string text, std::string sourceName) {
  return Engine::Current().Get<SkeletonDataLoader>().Start(std::move(text), std::move(sourceName));
}

}  // namespace engine
