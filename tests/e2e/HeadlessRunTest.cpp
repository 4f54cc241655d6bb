/*
 * Launches the executable as a separate process and judges it by its exit code, its printed output
 * and the JSON report it writes. The launches meant to succeed each get a fresh temporary data
 * folder, so nothing stored carries over between them.
 */
#include <gtest/gtest.h>

#include "support/Executable.h"

using testsupport::RunExecutable;

TEST(HeadlessRun, RunsTheFramesAskedAndWritesTheReport) {
  TempFolder dir;
  auto report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "90", "--report", report, "--data-dir", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  EXPECT_EQ((*json)["frames"], 90);
  // 90 frames at 1/60 s each make 1.5 s of game time. Real time depends on the machine, so it only
  // has to be non-negative.
  EXPECT_NEAR((*json)["gameSeconds"].get<double>(), 1.5, 1e-6);
  EXPECT_GE((*json)["realSeconds"].get<double>(), 0.0);
}

TEST(HeadlessRun, SecondsLimitUsesTheFrameTime) {
  TempFolder dir;
  auto report = dir / "report.json";
  auto run = RunExecutable(
      DRAVONQUIL_EXE, {"--headless", "--seconds", "2", "--dt", "0.05", "--report", report, "--data-dir", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json);
  // 2 s at 0.05 s a frame make 40 frames.
  EXPECT_EQ((*json)["frames"], 40);
}

TEST(HeadlessRun, BadOptionsPrintUsageAndExitTwo) {
  // In order: an unknown option, a missing value, a negative count, a word for a number, an
  // unknown level, and a screenshot whose part after the @ is no number.
  const std::vector<std::vector<std::string>> cases = {{"--bogus"},
                                                       {"--frames"},
                                                       {"--frames", "-3"},
                                                       {"--seconds", "abc"},
                                                       {"--log-level", "loud"},
                                                       {"--screenshot", "a.png@x"}};
  for (const auto& args : cases) {
    auto run = RunExecutable(DRAVONQUIL_EXE, args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_NE(run.output.find("usage: dravonquil"), std::string::npos) << args[0];
  }
}

TEST(HeadlessRun, StartsInLoadingAndReachesTheMenu) {
  TempFolder dir;
  auto report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--seconds", "5", "--report", report, "--data-dir", dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json);
  // The whole list is compared, so an extra state or another order fails too.
  EXPECT_EQ((*json)["states"], nlohmann::json::array({"Loading", "Home", "ActionPhase"}));
  EXPECT_EQ((*json)["finalState"], "ActionPhase");
}
