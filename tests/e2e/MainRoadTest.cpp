/*
 * Plays one song from launch to result in the executable and checks the order and timing of the
 * states and screens on the way. RunSong stores the given integers, launches and returns the
 * report; Steps turns its timed lists into names with times, which are then compared as a sequence
 * through Names or looked up singly through TimeOf. The last test follows the same road in the
 * printed lines instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kSong = "TwinkleTwinkle_WexoCats";
// One headless frame, the most a timer may land off its mark.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;

// States and screens share this form, so a time from one list can be compared with a time from the
// other.
struct Step {
  std::string name;
  double realSeconds;
};

// The two lists differ in the field that holds the name, "state" or "screen", which `key` selects.
// Report order is kept, as the sequence checks need it.
std::vector<Step> Steps(const nlohmann::json& list, const char* key) {
  std::vector<Step> out;
  for (const auto& e : list) out.push_back({e[key].get<std::string>(), e["realSeconds"].get<double>()});
  return out;
}

std::vector<std::string> Names(const std::vector<Step>& steps) {
  std::vector<std::string> out;
  for (const Step& s : steps) out.push_back(s.name);
  return out;
}

// Gives the first entry of that name and ignores repeats. An absent name gives nullopt, which
// tests as false and never equals a real time.
std::optional<double> TimeOf(const std::vector<Step>& steps, const std::string& name) {
  for (const Step& s : steps) {
    if (s.name == name) return s.realSeconds;
  }
  return std::nullopt;
}

// A headless autoplayed run of the song on a fresh install with these stored integers.
nlohmann::json RunSong(const std::string& ints, std::vector<std::string> extra = {}) {
  TempFolder dir;
  // The text is pasted in as a JSON object, so "{}" becomes {"int": {}}.
  std::ofstream(dir / "preferences.json") << R"({"int": )" << ints << "}";
  const std::string report = dir / "report.json";
  std::vector<std::string> args = {"--headless", "--autoplay", "--song",   kSong,         "--report",
                                   report,       "--data-dir", dir.path(), "--log-level", "error"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  EXPECT_TRUE(json) << run.output;
  // EXPECT does not leave the function, so a launch without a report arrives here and yields an
  // empty object. Callers therefore assert that "stateTimes" is there before reading it.
  return json ? *json : nlohmann::json::object();
}

TEST(MainRoad, HomeThenTheActionPhaseThenBothFingersPlayToTheResultThatPaysTheScore) {
  const nlohmann::json report = RunSong("{}");
  ASSERT_TRUE(report.contains("stateTimes")) << report.dump();
  const std::vector<Step> states = Steps(report["stateTimes"], "state");
  const std::vector<Step> screens = Steps(report["screens"], "screen");
  EXPECT_EQ(Names(states), (std::vector<std::string>{"Loading", "Home", "ActionPhase", "Playing", "Complete"}))
      << report.dump();
  const auto home = TimeOf(states, "Home");
  const auto action = TimeOf(states, "ActionPhase");
  const auto complete = TimeOf(states, "Complete");
  ASSERT_TRUE(home && action && complete);
  EXPECT_NEAR(*action - *home, 0.5, kFrame);
  // The home menu shows on entering Home, and the result the moment the song is complete.
  EXPECT_EQ(TimeOf(screens, "HomeMenu"), home);
  const auto result = TimeOf(screens, "ResultScreen.Completed");
  ASSERT_TRUE(result) << report["screens"].dump();
  EXPECT_NEAR(*result, *complete, 1e-9);
  EXPECT_FALSE(TimeOf(screens, "ResultScreen.Failed"));
  EXPECT_GT(report["score"].get<int>(), 0);
  // On a fresh install this equality means the score was paid once, with nothing added.
  EXPECT_EQ(report["coins"], report["score"]);
}

TEST(MainRoad, AMissOnTheLastLifeOffersTheReviveThenFailsAndShowsTheFailedResultLater) {
  // With a single life stored, one missed note is enough to bring up the revive offer.
  const nlohmann::json report = RunSong(R"({"LifeCount": 1, "autoplay.missNote": 10})", {"--seconds", "40"});
  ASSERT_TRUE(report.contains("stateTimes")) << report.dump();
  const std::vector<Step> states = Steps(report["stateTimes"], "state");
  const std::vector<Step> screens = Steps(report["screens"], "screen");
  EXPECT_EQ(Names(states),
            (std::vector<std::string>{"Loading", "Home", "ActionPhase", "Playing", "ShowRevive", "Failed"}))
      << report.dump();
  const auto revive = TimeOf(states, "ShowRevive");
  const auto failed = TimeOf(states, "Failed");
  ASSERT_TRUE(revive && failed);
  EXPECT_EQ(TimeOf(screens, "ReviveScreen"), revive);
  // Declined by the revive's countdown, then the result after its pause.
  EXPECT_NEAR(*failed - *revive, 5.0, kFrame);
  const auto result = TimeOf(screens, "ResultScreen.Failed");
  ASSERT_TRUE(result) << report["screens"].dump();
  // A revive offered at 20 s thus fails at about 25 s and shows its result at about 26.5 s.
  EXPECT_NEAR(*result - *failed, 1.5, kFrame);
  EXPECT_EQ(report["lives"], 0);
  EXPECT_EQ(report["coins"], report["score"]);
}

TEST(MainRoad, TheHeadlessDemoPrintsEveryStateAndScreenOnItsWay) {
  TempFolder dir;
  auto run = RunExecutable(
      DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--data-dir", dir.path(), "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  size_t at = 0;
  for (const char* line : {"state  Home", "screen HomeMenu", "state  ActionPhase", "state  Playing",
                           "screen GameplayUI", "state  Complete", "screen ResultScreen.Completed"}) {
    // Each search starts at the previous match, so the lines must come in this order, though
    // others may stand between them.
    const size_t found = run.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
    at = found;
  }
}

}  // namespace
