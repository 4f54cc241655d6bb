/*
 * Supplies kit tests with adapters, settings and config assets whose behaviour is fixed in
 * advance. A test registers an adapter under an id with a chosen answer; when the adapter is
 * started, it writes its id and start time to the test's Journal and then completes, holds the
 * callback back or throws. The Journal is reached through a raw pointer, so it must outlive the
 * adapters made with it.
 */
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Time.h"
#include "services/kit/Adapter.h"
#include "services/kit/AdapterContext.h"
#include "services/kit/ConfigAsset.h"
#include "services/kit/ZvkGDK.h"

namespace kittest {

struct BaseSettings {
  int limit = 3;
};
struct OwnSettings : BaseSettings {
  using ConfigBase = BaseSettings;
  std::string key = "own";
};

// What the test adapters saw, kept by the test.
struct Journal {
  std::vector<std::string> started;
  std::vector<double> startedAt;  // real time of each start
  std::vector<std::string> events;
};

// A service adapter whose start answers as the test says.
class TestAdapter : public AdapterT<OwnSettings> {
 public:
  enum class Answer { Ready, Fail, Never, Throw };
  TestAdapter(std::string id, Answer answer, Journal* journal) : answer_(answer), journal_(journal) {
    adapterId = std::move(id);
    adapterVersion = "1.0";
    config = std::make_shared<OwnSettings>();
  }
  // Filled only by Answer::Never, so that the test can finish the start by hand later. It is empty
  // for the other answers, and calling an empty std::function throws std::bad_function_call.
  std::function<void(bool)> pending;

 protected:
  void Init(std::function<void(bool)> onComplete) override {
    // Recorded before the answer, so a start that throws or never completes still shows in the
    // journal.
    journal_->started.push_back(adapterId);
    journal_->startedAt.push_back(engine::Time::realtimeSinceStartup());
    switch (answer_) {
      case Answer::Ready: onComplete(true); break;
      case Answer::Fail: onComplete(false); break;
      case Answer::Never: pending = std::move(onComplete); break;
      case Answer::Throw: throw std::runtime_error("sdk exploded");
    }
  }

 private:
  Answer answer_;
  Journal* journal_;
};

class PauseFocusAdapter : public TestAdapter, public IOnApplicationPause, public IOnApplicationFocus {
 public:
  using TestAdapter::TestAdapter;
  void OnApplicationPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { log.push_back(focused ? "focus" : "blur"); }
  std::vector<std::string> log;
};

class FrameAdapter : public TestAdapter, public IOnFrameUpdate {
 public:
  using TestAdapter::TestAdapter;
  void OnFrameUpdate() override { ++frames; }
  int frames = 0;
};

inline std::shared_ptr<ConfigAsset> MakeConfig(std::vector<InitOrder> orders,
                                               KitLogLevel level = KitLogLevel::Verbose) {
  auto config = std::make_shared<ConfigAsset>();
  config->initOrder = std::move(orders);
  config->common.logLevel = level;
  return config;
}

// T must take the same id, answer and journal in its constructor; the derived adapters above get
// that by inheriting it.
template <class T = TestAdapter>
void RegisterTest(const std::string& id, TestAdapter::Answer answer, Journal* journal) {
  // Captures id by value, because the factory may run after the caller's string is gone.
  Adapter::Register<T>([id, answer, journal](const std::shared_ptr<const ConfigAsset>& asset) {
    auto adapter = std::make_unique<T>(id, answer, journal);
    adapter->configAsset = asset;
    return adapter;
  });
}

}  // namespace kittest
