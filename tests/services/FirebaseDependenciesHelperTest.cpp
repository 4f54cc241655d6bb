/*
 * Checks the shared dependency check of the analytics service, the hidden object that runs
 * routines, and the mapping of user ids to the ad network. Callers that come during one check
 * share its answer, which arrives on a worker thread but reaches their callbacks only when the
 * host steps a frame. The tests therefore answer first, step next and then read the list of calls.
 * The id mapping starts from a cached id and moves to the analytics instance id once that arrives.
 */
#include "services/FirebaseDependenciesHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/Waits.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "services/BaseRoutine.h"
#include "services/IronsourceMapping.h"
#include "support/GameTest.h"

namespace {

using Helper = FirebaseDependenciesHelper;

// An analytics service whose dependency check answers when the test says, from a thread of its own.
class HeldAnalytics : public engine::AnalyticsBackend {
 public:
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override {
    // Counting the checks shows whether a caller joined a running check or started a new one.
    ++checks;
    pending = std::move(done);
  }
  // Needs a check to have been started, since calling an empty function throws, and in a worker
  // thread that ends the process. The join makes sure the answer has been handed over before the
  // test goes on, so the outcome doesn't depend on timing.
  void Answer(const std::string& status) {
    std::thread worker([done = std::move(pending), status] { done(status); });
    worker.join();
  }
  void LogEvent(const std::string&, const engine::Json&) override {}
  void SetUserId(const std::string&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  std::string AppInstanceId() const override { return "instance42"; }

  int checks = 0;
  std::function<void(const std::string&)> pending;
};

class ServiceCheckTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::AnalyticsService::SetBackend(&analytics);
  }
  void TearDown() override {
    engine::AnalyticsService::SetBackend(nullptr);
    GameTest::TearDown();
  }
  HeldAnalytics analytics;
  std::vector<std::string> calls;
  // Records who was called and how, such as "a:ok", or "first:UnavailableUpdating" for a failure,
  // so one list shows both the order and the number of calls.
  Helper::Complete Ok(const std::string& who) {
    return [this, who] { calls.push_back(who + ":ok"); };
  }
  Helper::Fail Failed(const std::string& who) {
    return [this, who](const std::string& status) { calls.push_back(who + ":" + status); };
  }
};

TEST_F(ServiceCheckTest, TwoCallersDuringOneCheckEachGetSuccessOnce) {
  Helper::CheckFirebaseDependencies(Ok("a"), Failed("a"));
  Helper::CheckFirebaseDependencies(Ok("b"), Failed("b"));
  // The second caller joined the check that was already running.
  EXPECT_EQ(analytics.checks, 1);
  host->Step(3);
  EXPECT_TRUE(calls.empty());
  analytics.Answer("Available");
  EXPECT_TRUE(calls.empty());  // the answer is taken on the main thread
  host->Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:ok", "b:ok"}));
  // More frames must not call anyone a second time.
  host->Step(3);
  EXPECT_EQ(calls.size(), 2u);

  // Later callers are answered at once, without a new check.
  Helper::CheckFirebaseDependencies(Ok("c"), nullptr);
  EXPECT_EQ(calls.back(), "c:ok");
  EXPECT_EQ(analytics.checks, 1);
  EXPECT_EQ(Helper::checkDependenciesStatus(), Helper::CHECK_DEPENDENCIES_COMPLETE);
}

TEST_F(ServiceCheckTest, AFailedCallIsNotStartedByALaterSuccess) {
  Helper::CheckFirebaseDependencies(Ok("first"), Failed("first"));
  // Has no failure callback, so the failure below can't be reported to it and it stays in the
  // queue.
  Helper::CheckFirebaseDependencies(Ok("okOnly"), nullptr);
  analytics.Answer("UnavailableUpdating");
  host->Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:UnavailableUpdating"}));
  EXPECT_EQ(Helper::result(), "UnavailableUpdating");
  EXPECT_EQ(Helper::checkDependenciesStatus(), Helper::CHECK_DEPENDENCIES_FAIL);

  // No retry by itself; the next call starts a new check.
  host->Step(3);
  EXPECT_EQ(analytics.checks, 1);
  Helper::CheckFirebaseDependencies(Ok("second"), Failed("second"));
  // A failed state doesn't block a new check, so the count goes from 1 to 2.
  EXPECT_EQ(analytics.checks, 2);
  analytics.Answer("Available");
  host->Step(1);
  // A call without a failure callback kept waiting and runs now; the failed call does not.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:UnavailableUpdating", "okOnly:ok", "second:ok"}));
}

TEST_F(ServiceCheckTest, WithoutAServiceTheCheckPasses) {
  // With no service to ask, the check still has to end in success, or its callers would wait
  // forever.
  engine::AnalyticsService::SetBackend(nullptr);
  Helper::CheckFirebaseDependencies(Ok("a"), Failed("a"));
  host->Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:ok"}));
}

// Waits one frame per round and then raises the counter. The counter is reached by pointer, so it
// must outlive the routine.
engine::Routine WaitFrames(int frames, int* ended) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  ++*ended;
}

TEST_F(ServiceCheckTest, TheHiddenRunnerLivesOnlyWhileARoutineRuns) {
  BaseRoutine owner;
  int ended = 0;
  owner.StartRoutine(WaitFrames(2, &ended));
  owner.StartRoutine(WaitFrames(4, &ended));
  // Watches the runner object: Get() turns null once that object is destroyed.
  engine::Ref<engine::GameObject> first(owner.runnerObject());
  ASSERT_TRUE(first.Get());
  host->Step(3);
  // After three frames the two-frame routine has ended, but the four-frame one still runs and
  // keeps the shared runner alive.
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(first.Get());
  host->Step(3);
  EXPECT_EQ(ended, 2);
  EXPECT_FALSE(first.Get());
  EXPECT_EQ(owner.runnerObject(), nullptr);

  owner.StartRoutine(WaitFrames(1, &ended));
  // Once the first runner is gone, a new start has to create another, which goes away in the same
  // manner.
  engine::Ref<engine::GameObject> second(owner.runnerObject());
  ASSERT_TRUE(second.Get());
  host->Step(3);
  EXPECT_EQ(ended, 3);
  EXPECT_FALSE(second.Get());
}

// An analytics service that passes its check at once and knows its instance id.
class ReadyAnalytics : public HeldAnalytics {
 public:
  // Answers at once in place of holding the callback, while the instance id "instance42" is
  // inherited.
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override { done("Available"); }
};

class IdMappingTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::AdNetworkService::SetBackend(&network);
    engine::AnalyticsService::SetBackend(&analytics);
  }
  void TearDown() override {
    engine::AnalyticsService::SetBackend(nullptr);
    GameTest::TearDown();
  }
  platform::StandInAdNetwork network;
  ReadyAnalytics analytics;
};

TEST_F(IdMappingTest, ABlankPartMapsNothingAndLeavesTheAdSdkAlone) {
  struct Case {
    const char* prefix;
    const char* id;
  };
  // Covers an empty id, an empty prefix and an id made only of spaces. One blank part is enough to
  // stop the mapping.
  for (const Case& c : {Case{"AF", ""}, Case{"", "abc"}, Case{"FRB", "  "}}) {
    EXPECT_EQ(IronsourceMapping::SetIronsourceUserID(c.prefix, c.id), "") << c.prefix << "|" << c.id;
  }
  EXPECT_EQ(network.userId(), "");
}

TEST_F(IdMappingTest, TheBestCachedIdMapsAndTheLogMasksIt) {
  IronsourceMapping::SetAppsflyerIDToLocal("1700000000000-123456");
  EXPECT_EQ(engine::PlayerPrefs::GetString("appflyerID"), "1700000000000-123456");
  // Starts after the id is stored, so only the lines of the mapping are captured.
  engine::Log::Capture log;
  IronsourceMapping::MapWithValidID();
  // No pseudo id is cached yet, so the Appsflyer id is used, joined to its AF prefix with a dash.
  EXPECT_EQ(network.userId(), "AF-1700000000000-123456");
  EXPECT_TRUE(log.Contains("Ironsource user was NOT mapped from cache with any Pseudo ID"));
  EXPECT_TRUE(log.Contains("Ironsource user was mapped from CACHE with Appsflyer ID: 1700***"));
  // The log may show the first four characters, never the whole id.
  EXPECT_FALSE(log.Contains("1700000000000-123456"));

  // The analytics service's instance id arrives within the wait and replaces it.
  ASSERT_TRUE(host->StepUntil([this] { return network.userId() == "FRB-instance42"; }, 600));
  // The id that arrived is also cached locally, where a later mapping can find it.
  EXPECT_EQ(IronsourceMapping::GetPseudoIDFromLocal(), "instance42");
  EXPECT_TRUE(log.Contains("Ironsource user was mapped ID by Firebase Pseudo ID: FRB-inst***"));
  EXPECT_FALSE(log.Contains("instance42"));
}

}  // namespace
