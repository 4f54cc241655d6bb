#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/SkeletonData.h"

namespace engine {

class Engine;

// Parses skeleton files on worker threads and finishes their requests on the frame loop
// (FramePhase::FrameStart). Kept here until the engine has a general worker-task queue.
class SkeletonDataLoader {
 public:
  explicit SkeletonDataLoader(Engine& engine);
  ~SkeletonDataLoader();
  SkeletonDataLoader(const SkeletonDataLoader&) = delete;
  SkeletonDataLoader& operator=(const SkeletonDataLoader&) = delete;

  std::shared_ptr<SkeletonDataRequest> Start(std::string text, std::string sourceName);
  size_t pending() const { return jobs_.size(); }

 private:
  // Filled by workers, emptied by the frame loop.
  struct Mailbox {
    std::mutex mutex;
    std::vector<std::pair<int, SkeletonData::ParseResult>> done;
  };
  struct Job {
    std::shared_ptr<SkeletonDataRequest> request;
    std::thread worker;
  };

  void Deliver();

  Engine& engine_;
  int hook_ = 0;
  int nextId_ = 1;
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  std::map<int, Job> jobs_;
};

}  // namespace engine
