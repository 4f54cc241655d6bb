#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;

namespace {

// A player past the tutorials with three results, whom the rate prompt meets at home after the
// daily reward offer.
const nlohmann::json kPlayer = testsupport::PlayerPastTutorials({{"rate_record_count", 3}});

// A player past the tutorials whom the new-songs popup meets at home.
const nlohmann::json kHomePlayer = testsupport::PlayerPastTutorials({{"total_star", 14}});

HeadlessRun Play(double seconds, const std::vector<std::string>& args) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), kPlayer);
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args, "info");
}

int Stored(const HeadlessRun& run, const char* key) {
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
  const HeadlessRun run = Play(8.5, Typing("adminOn507942"));
  EXPECT_NE(run.output.find("FeebackPopup command: adminOn"), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "AdminMode"), 1);
}

// The same typing and send as above, so only the missing code makes the difference.
TEST(TesterToolsRun, TheSameWordWithoutTheCodeIsOnlyFeedback) {
  const HeadlessRun run = Play(8.5, Typing("adminOn please"));
  EXPECT_EQ(run.output.find("FeebackPopup command"), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "AdminMode"), 0);
}

TEST(TesterToolsRun, TheCrashCommandIsCaughtAndTheRunGoesOn) {
  const HeadlessRun run = Play(8.5, Typing("crash 507942"));
  EXPECT_NE(run.output.find("Unhandled exception: test exception please ignore"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dravonquil: ran "), std::string::npos) << run.output;
}

TEST(TesterToolsRun, TheAnimationTestSceneOpensAndItsBackButtonReturnsHome) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), kHomePlayer);
  const std::string shot = dir / "animation-testing.png";
  // The scene is up by frame 470; its back button sits in the top-left corner.
  const HeadlessRun run = testsupport::RunHeadless(
      DRAVONQUIL_EXE, dir.path(), 13,
      {"--tap", "990,281@3.5", "--animation-testing", "4", "--screenshot", shot + "@470", "--tap", "100,100@8"},
      "info");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("AnimationTesting: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("wrote " + shot), std::string::npos) << run.output;
  ASSERT_TRUE(run.prefs.is_object());
  // The way in and the way back store the tower's last star count.
  EXPECT_EQ(run.prefs["int"].value("building.currency.Star", -1), 14);
  ASSERT_TRUE(run.report.is_object());
  // The home menu shows again once the main scene is back.
  double homeAgainAt = -1.0;
  for (const auto& shown : run.report["screens"]) {
    if (shown["screen"] == "HomeMenu") homeAgainAt = shown["realSeconds"].get<double>();
  }
  EXPECT_GT(homeAgainAt, 8.0) << run.report.dump();
}

}  // namespace
