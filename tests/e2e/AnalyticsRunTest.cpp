#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// Event name to count, from the analytics service's log of the run.
std::map<std::string, int> CountLines(const std::string& file, nlohmann::json* songResult) {
  std::map<std::string, int> counts;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(event.is_object() && event.contains("event") && event["params"].is_object()) << line;
    if (!event.is_object()) continue;
    const std::string name = event.value("event", "");
    ++counts[name];
    if (name == "song_result" && songResult) *songResult = event;
  }
  return counts;
}

// A played song reaches the analytics service: the report counts what the service got, and its
// log holds the same events, with typed parameters.
TEST(AnalyticsRun, APlayedSongIsReportedAsTheServiceLoggedIt) {
  TempFolder dir;
  // A fresh install: its first song is played to the end by itself.
  std::ofstream(dir / "preferences.json") << R"({"int": {}})";
  const std::string report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", "FrereJacques_WexoCats", "--data-dir",
                                            dir.path(), "--report", report, "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  const nlohmann::json& analytics = (*json)["analytics"];
  ASSERT_TRUE(analytics.is_object()) << json->dump();
  EXPECT_EQ(analytics.value("song_start", 0), 1) << analytics.dump();
  EXPECT_EQ(analytics.value("song_result", 0), 1) << analytics.dump();

  nlohmann::json songResult;
  const std::map<std::string, int> logged = CountLines(dir / "analytics.jsonl", &songResult);
  std::map<std::string, int> reported;
  for (const auto& [name, count] : analytics.items()) reported[name] = count.get<int>();
  EXPECT_EQ(logged, reported);
  ASSERT_TRUE(songResult.is_object());
  const nlohmann::json& count = songResult["params"]["accumulated_count"];
  EXPECT_TRUE(count.is_number_integer()) << songResult.dump();
  EXPECT_EQ(count, 1) << songResult.dump();
}

}  // namespace

namespace {

// When the analytics service reports missing dependencies, the game starts without it: nothing is
// logged to it and the report counts nothing.
TEST(AnalyticsRun, AFailedServiceCheckSendsNothing) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"string": {"StandInAnalytics.status": "UnavailableMissing"}})";
  const testsupport::HeadlessRun run = testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 8, {});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Could not resolve all Firebase dependencies, error: UnavailableMissing"),
            std::string::npos)
      << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["analytics"], nlohmann::json::object()) << run.report.dump();
  EXPECT_TRUE(CountLines(dir / "analytics.jsonl", nullptr).empty());
}

}  // namespace
