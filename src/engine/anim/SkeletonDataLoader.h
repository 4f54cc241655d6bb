#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/anim/SkeletonData.h"

namespace engine {

class Engine;

// Parses skeleton files on the engine's worker pool and finishes their requests on the frame loop
// (FramePhase::FrameStart, through the main-thread queue).
class SkeletonDataLoader {
 public:
  explicit SkeletonDataLoader(Engine& engine);
  ~SkeletonDataLoader();
  SkeletonDataLoader(const SkeletonDataLoader&) = delete;
  SkeletonDataLoader& operator=(const SkeletonDataLoader&) = delete;

  std::shared_ptr<SkeletonDataRequest> Start(std::string text, std::string sourceName);
  size_t pending() const { return jobs_->size(); }

 private:
  // The requests waiting for their parse, by id; a result that comes back once the loader is gone
  // finds nothing to finish.
  using Jobs = std::map<int, std::shared_ptr<SkeletonDataRequest>>;

  static void Deliver(const std::weak_ptr<Jobs>& jobs, int id, SkeletonData::ParseResult result);

  Engine& engine_;
  int nextId_ = 1;
  std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();
};

}  // namespace engine
