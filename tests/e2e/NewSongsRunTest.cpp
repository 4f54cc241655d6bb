/*
 * Launches the executable with chosen stored integers and checks from its report whether the home
 * menu goes on to offer the new songs. The two tests differ only in whether Tutorial_Songs is
 * stored, so together they tie the offer to that value. Launch returns the report, and Names and
 * Has search its screens and states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// Order and repeats are kept, so back() is the last state entered.
std::vector<std::string> Names(const nlohmann::json& list, const char* key) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e[key].get<std::string>());
  return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A headless launch that reaches the home menu with these stored integers.
nlohmann::json Launch(const std::string& ints) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": )" << ints << "}";
  const std::string report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--song", "TwinkleTwinkle_WexoCats", "--seconds", "5",
                                            "--report", report, "--data-dir", dir.path(), "--log-level", "error"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  EXPECT_TRUE(json) << run.output;
  // A failed launch yields an empty object, which callers catch by asserting on "screens".
  return json ? *json : nlohmann::json::object();
}

TEST(NewSongsRun, TheHomeQueueOffersTheShippedNewSongsToAPlayerWhoKnowsTheSongList) {
  const nlohmann::json report = Launch(R"({"Tutorial_Songs": 1})");
  ASSERT_TRUE(report.contains("screens")) << report.dump();
  const auto screens = Names(report["screens"], "screen");
  const auto states = Names(report["stateTimes"], "state");
  EXPECT_TRUE(Has(screens, "HomeMenu")) << report.dump();
  EXPECT_TRUE(Has(screens, "NewSongsPopup")) << report.dump();
  // The popup is a state of its own, entered from the menu.
  ASSERT_TRUE(Has(states, "NewSongs")) << report.dump();
  // No touch is scripted to close the popup, so it still stands when the 5 s are up.
  EXPECT_EQ(states.back(), "NewSongs");
}

TEST(NewSongsRun, APlayerNotYetShownTheSongListIsNotOfferedThem) {
  const nlohmann::json report = Launch("{}");
  // The checks below look for absence, which a launch without a report could not prove.
  ASSERT_TRUE(report.contains("screens")) << report.dump();
  EXPECT_FALSE(Has(Names(report["screens"], "screen"), "NewSongsPopup")) << report.dump();
  EXPECT_FALSE(Has(Names(report["stateTimes"], "state"), "NewSongs")) << report.dump();
}

}  // namespace
