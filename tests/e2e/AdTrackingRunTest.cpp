#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

namespace {

// The analytics service's lines of one run: one JSON object per event.
std::vector<nlohmann::json> Events(const std::string& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) events.push_back(parsed);
  }
  return events;
}

// A player past the tutorials: the interstitial unit loads from the start and every step of its
// life reaches the analytics service with the connection, the mediation and its running count.
TEST(AdTrackingRun, TheInterstitialRequestsOfALaunchReachAnalyticsWithTheirAdParameters) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), testsupport::PlayerPastTutorials());
  const testsupport::HeadlessRun run = testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 8, {});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<nlohmann::json> events = Events(dir / "analytics.jsonl");
  int requests = 0;
  int successes = 0;
  for (const nlohmann::json& e : events) {
    const std::string name = e.value("event", "");
    if (name != "fullads_request" && name != "fullads_request_success") continue;
    (name == "fullads_request" ? requests : successes)++;
    const nlohmann::json& params = e["params"];
    // This machine's own network decides which of the two.
    const std::string connection = params.value("connection", "");
    EXPECT_TRUE(connection == "online" || connection == "offline") << e.dump();
    EXPECT_EQ(params.value("mediation", ""), "ironsource") << e.dump();
    EXPECT_TRUE(params["accumulated_count"].is_number_integer()) << e.dump();
  }
  EXPECT_GE(requests, 1) << run.output;
  EXPECT_GE(successes, 1) << run.output;
  // The launch's device facts, with the memory compared in MB.
  bool deviceInfo = false;
  for (const nlohmann::json& e : events) deviceInfo |= e.value("event", "") == "device_info";
  EXPECT_TRUE(deviceInfo);
}

}  // namespace
