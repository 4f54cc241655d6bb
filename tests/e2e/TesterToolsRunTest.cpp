#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A player past the tutorials with three results, whom the rate prompt meets at home after the
// daily reward offer.
constexpr const char* kPlayer = R"("Tutorial_Songs": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "Tutorial_Skins": 1, "eventCount.song_result": 3, "rate_record_count": 3)";

struct Played {
  std::string output;
  nlohmann::json prefs;
};

// A player past the tutorials whom the new-songs popup meets at home.
constexpr const char* kHomePlayer = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1,)"
                                    R"( "TutorialPassed": 1, "eventCount.song_result": 3, "total_star": 14)";

Played Play(double seconds, const std::vector<std::string>& args, const char* player = kPlayer) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << player << "}}";
  std::vector<std::string> all = {"--headless",  "--seconds", std::to_string(seconds), "--data-dir", dir.path(),
                                  "--log-level", "info"};
  all.insert(all.end(), args.begin(), args.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, all);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Played out{run.output, {}};
  if (auto json = testsupport::ReadJsonFile(dir / "preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.prefs.is_object()) << run.output;
  return out;
}

int Stored(const Played& run, const char* key) {
  const auto& ints = run.prefs["int"];
  return ints.contains(key) ? ints[key].get<int>() : 0;
}

// Pixels on 1080x1920: the daily offer's close, the prompt's first star and its rate button (one
// star opens the feedback form), the form's text field and its send button.
std::vector<std::string> ToFeedback() {
  return {"--tap", "976,247@3.8", "--tap", "250,935@5", "--tap", "740,1240@5.5", "--tap", "540,980@6.3"};
}
const std::vector<std::string> kSend = {"--tap", "540,1220@7.8"};

std::vector<std::string> Typing(const std::string& text) {
  std::vector<std::string> args = ToFeedback();
  args.insert(args.end(), {"--type", text + "@6.6"});
  args.insert(args.end(), kSend.begin(), kSend.end());
  return args;
}

TEST(TesterToolsRun, AFeedbackTextWithTheAccessCodeTurnsAdminModeOn) {
  const Played run = Play(8.5, Typing("adminOn507942"));
  EXPECT_NE(run.output.find("FeebackPopup command: adminOn"), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "AdminMode"), 1);
}

// The same typing and send as above, so only the missing code makes the difference.
TEST(TesterToolsRun, TheSameWordWithoutTheCodeIsOnlyFeedback) {
  const Played run = Play(8.5, Typing("adminOn please"));
  EXPECT_EQ(run.output.find("FeebackPopup command"), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "AdminMode"), 0);
}

TEST(TesterToolsRun, TheCrashCommandIsCaughtAndTheRunGoesOn) {
  const Played run = Play(8.5, Typing("crash 507942"));
  EXPECT_NE(run.output.find("Unhandled exception: test exception please ignore"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dravonquil: ran "), std::string::npos) << run.output;
}

TEST(TesterToolsRun, TheAnimationTestSceneOpensAndItsBackButtonReturnsHome) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kHomePlayer << "}}";
  const std::string shot = dir / "animation-testing.png";
  const std::string report = dir / "report.json";
  // The scene is up by frame 470; its back button sits in the top-left corner.
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--seconds", "13", "--data-dir", dir.path(), "--report", report,
                                     "--log-level", "info", "--tap", "990,281@3.5", "--animation-testing", "4",
                                     "--screenshot", shot + "@470", "--tap", "100,100@8"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("AnimationTesting: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("wrote " + shot), std::string::npos) << run.output;
  const auto prefs = testsupport::ReadJsonFile(dir / "preferences.json");
  ASSERT_TRUE(prefs);
  // The way in and the way back store the tower's last star count.
  EXPECT_EQ((*prefs)["int"].value("building.currency.Star", -1), 14);
  const auto summary = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(summary);
  // The home menu shows again once the main scene is back.
  double homeAgainAt = -1.0;
  for (const auto& shown : (*summary)["screens"]) {
    if (shown["screen"] == "HomeMenu") homeAgainAt = shown["realSeconds"].get<double>();
  }
  EXPECT_GT(homeAgainAt, 8.0) << summary->dump();
}

}  // namespace
