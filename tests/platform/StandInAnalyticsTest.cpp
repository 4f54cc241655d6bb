#include "platform/sdk/StandInAnalytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/io/Files.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/storage/Paths.h"
#include "platform/sdk/StandInAttribution.h"
#include "support/GameTest.h"
#include "support/WorkerWait.h"

namespace {

using engine::AnalyticsService;
using platform::StandInAnalytics;

// A file that can't be read gives an empty list, so a test fails on its line count. Blank lines
// are skipped and the last line needs no newline: "{}\n\n{}" yields two objects, from offsets 0
// and 4, with the empty line at 3 dropped.
std::vector<engine::Json> ReadLines(const std::string& name) {
  std::vector<engine::Json> lines;
  const auto text = engine::Files::ReadText(engine::Files::Combine(engine::Paths::persistentDataPath(), name));
  if (!text) return lines;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    if (end > start) lines.push_back(engine::Json::parse(text->substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

class StandInAnalyticsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AnalyticsService::SetBackend(&analytics);
  }
  void TearDown() override {
    // The service was given the address of a fixture member, so it has to let go before that
    // member is destroyed.
    AnalyticsService::SetBackend(nullptr);
    GameTest::TearDown();
  }
  StandInAnalytics analytics;
};

TEST_F(StandInAnalyticsTest, EachEventIsOneTypedJsonLine) {
  AnalyticsService::LogEvent("song_result", {{"accumulated_count", 3}, {"ratio", 2.5}, {"song_name", "Cats"}});
  AnalyticsService::LogEvent("song_start", engine::Json::object());
  AnalyticsService::LogEvent("song_result", engine::Json::object());
  const auto lines = ReadLines(StandInAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "song_result");
  EXPECT_TRUE(lines[0]["params"]["accumulated_count"].is_number_integer());
  EXPECT_TRUE(lines[0]["params"]["ratio"].is_number_float());
  EXPECT_TRUE(lines[0]["params"]["song_name"].is_string());
  EXPECT_EQ(lines[1]["params"], engine::Json::object());
  // Counts are kept per event name whatever the parameters: song_result was logged once with three
  // and once with none, which makes 2.
  EXPECT_EQ(AnalyticsService::ReceivedCounts(), (std::map<std::string, int>{{"song_result", 2}, {"song_start", 1}}));
}

TEST_F(StandInAnalyticsTest, TheDependencyCheckAnswersOnAWorkerWithTheSetStatus) {
  for (const char* status : {"Available", "UnavailableMissing"}) {
    analytics.settings().Set("status", status);
    std::atomic<bool> answered{false};
    std::string got;
    std::thread::id thread;
    AnalyticsService::CheckAndFixDependencies([&](const std::string& s) {
      got = s;
      thread = std::this_thread::get_id();
      // Set last on purpose: the test thread reads got and thread only after it sees this atomic
      // flag, which makes the worker's two plain writes visible to it.
      answered = true;
    });
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return answered.load(); }));
    EXPECT_EQ(got, status);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST_F(StandInAnalyticsTest, IdsAndPropertiesAreKept) {
  AnalyticsService::SetUserId("user-1");
  AnalyticsService::SetUserProperty("appsflyer_id", "af-1");
  std::string id;
  AnalyticsService::GetAppInstanceId([&id](const std::string& i) { id = i; });
  EXPECT_EQ(id, "");  // on a later frame
  host->Step(2);
  EXPECT_EQ(id, StandInAnalytics::kDefaultInstanceId);
  EXPECT_EQ(analytics.userId(), "user-1");
  EXPECT_EQ(analytics.userProperties().at("appsflyer_id"), "af-1");
}

TEST_F(StandInAnalyticsTest, TheAttributionStandInLogsEventsAndRevenue) {
  platform::StandInAttribution attribution;
  engine::AttributionService::SetBackend(&attribution);
  engine::AttributionService::LogEvent("song_start_4", {{"song", "Cats"}});
  engine::AttributionAdRevenue revenue;
  revenue.mediationNetwork = "standin";
  revenue.value = 0.25;
  engine::AttributionService::LogAdRevenue(revenue);
  const auto lines = ReadLines(platform::StandInAttribution::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "song_start_4");
  EXPECT_EQ(lines[0]["values"]["song"], "Cats");
  EXPECT_DOUBLE_EQ(lines[1]["revenue"]["value"].get<double>(), 0.25);
  // Both calls write to the same file, but only the named event enters this list, so two lines
  // stand against one entry.
  EXPECT_EQ(attribution.events(), (std::vector<std::string>{"song_start_4"}));
  engine::AttributionService::SetBackend(nullptr);
}

}  // namespace
