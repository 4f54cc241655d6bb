#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kSong = "TwinkleTwinkle_WexoCats";

std::vector<std::string> States(const nlohmann::json& report) {
  std::vector<std::string> out;
  for (const auto& s : report["states"]) out.push_back(s.get<std::string>());
  return out;
}

bool Has(const std::vector<std::string>& states, const std::string& s) {
  return std::find(states.begin(), states.end(), s) != states.end();
}

// Stored preferences the run reads, written before it starts. Note 10 of the song is a short note.
void WritePreferences(const TempFolder& dir, const std::string& intsJson) {
  std::ofstream(dir / "preferences.json") << R"({"int": )" << intsJson << "}";
}

TEST(AutoplayRun, BothFingersStartTheSongAndEveryPlacedNoteIsEatenToComplete) {
  TempFolder dir;
  auto report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--report", report,
                                            "--data-dir", dir.path(), "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  const auto states = States(*json);
  EXPECT_TRUE(Has(states, "ActionPhase"));
  EXPECT_TRUE(Has(states, "Playing"));
  EXPECT_FALSE(Has(states, "Missed"));
  EXPECT_EQ((*json)["finalState"], "Complete");
  EXPECT_EQ((*json)["songId"], kSong);
  // Every note of the chart falls, long notes included, and is eaten.
  const int placed = (*json)["notes"].get<int>();
  EXPECT_GT(placed, 50);
  EXPECT_EQ((*json)["notesEaten"], placed);
  EXPECT_GE((*json)["score"].get<int>(), placed);
  EXPECT_EQ((*json)["songProgress"], 100);
  EXPECT_EQ((*json)["lives"], 1);
  EXPECT_TRUE(json->contains("stars"));
  EXPECT_TRUE(json->contains("totalStars"));
  // The run paid its score into the wallet (a fresh install starts with none).
  EXPECT_EQ((*json)["coins"], (*json)["score"]);
}

TEST(AutoplayRun, OneMissedNoteWithOneLifeOpensTheRevive) {
  TempFolder dir;
  WritePreferences(dir, R"({"LifeCount": 1, "autoplay.missNote": 10})");
  auto report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--report", report,
                                            "--data-dir", dir.path(), "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  const auto states = States(*json);
  EXPECT_TRUE(Has(states, "Playing"));
  EXPECT_FALSE(Has(states, "Missed"));
  EXPECT_EQ((*json)["finalState"], "ShowRevive");
  EXPECT_EQ((*json)["lives"], 0);
  EXPECT_LT((*json)["songProgress"].get<int>(), 100);
}

TEST(AutoplayRun, WithThreeLivesAMissGoesThroughMissedToContinue) {
  TempFolder dir;
  WritePreferences(dir, R"({"LifeCount": 3, "autoplay.missNote": 10})");
  auto report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--seconds", "300", "--report",
                                            report, "--data-dir", dir.path(), "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  const auto states = States(*json);
  auto missed = std::find(states.begin(), states.end(), "Missed");
  ASSERT_NE(missed, states.end());
  ASSERT_NE(missed + 1, states.end());
  EXPECT_EQ(*(missed + 1), "Continue");
  EXPECT_EQ((*json)["lives"], 2);
}

// Each food builds its long notes its own way (stacked, one stretched picture, a line); their
// catch boxes differ in size and height above the note, and the pictures' sizes come from their
// files with or without a screen. A whole song with long notes is eaten with every food.
class AutoplayFoodRun : public ::testing::TestWithParam<const char*> {};

TEST_P(AutoplayFoodRun, EveryLongNoteOfTheSongIsHeldToTheEnd) {
  const std::string food = GetParam();
  TempFolder dir;
  std::ofstream(dir / "preferences.json")
      << R"({"int": {"itemUnlocked.)" << food << R"(": 1}, "string": {"currentFood": ")" << food << R"("}})";
  auto report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", "OdeToJoy_WexoCats", "--seconds", "150",
                                     "--report", report, "--data-dir", dir.path(), "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  EXPECT_GT((*json)["longNotes"].get<int>(), 10);
  EXPECT_FALSE(Has(States(*json), "ShowRevive"));
  EXPECT_EQ((*json)["finalState"], "Complete");
  EXPECT_EQ((*json)["notesEaten"], (*json)["notes"]);
  EXPECT_EQ((*json)["lives"], 1);
}

INSTANTIATE_TEST_SUITE_P(Foods, AutoplayFoodRun,
                         ::testing::Values("Default", "Candy", "Halloween_Food", "LunarNewYear_Food", "IceCream",
                                           "Cookie"));

}  // namespace
