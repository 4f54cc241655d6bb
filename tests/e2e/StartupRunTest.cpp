/*
 * Measures the start-up sequence from splash to home using the times the game writes into its
 * report. Each test fills a Launch with stored preferences, remote values and extra options,
 * RunGame turns it into one headless run on a fresh folder, and TimeOf and Names pick moments and
 * orders out of the resulting lists. Most timing checks are differences between two entries of the
 * same report, with a tolerance of one or two frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Executable.h"
#include "support/LoopbackHttpServer.h"

using testsupport::RunExecutable;

namespace {

// One headless frame, the most a timer may land off its mark.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;
// In seconds, counted from the "Start" check point.
constexpr double kMinimumSplash = 2.0;
// Home follows the main scene's activation by half a second.
constexpr double kSceneToHome = 0.5;

// The inputs of one run. A default Launch has empty preferences and no remote file, and it runs
// for 6 seconds, so tests that wait for something later must raise the time.
struct Launch {
  nlohmann::json preferences = nlohmann::json::object();
  nlohmann::json remoteConfig;
  std::vector<std::string> extra;
  double seconds = 6.0;
};

struct Result {
  nlohmann::json report;
  std::string output;
};

// Writes the launch's files, runs the game and reads its report back. The folder is deleted on
// return, so all that a test needs is copied into the Result. The checks in here are non-fatal, as
// a function that returns a value cannot use ASSERT; after a failed run the caller gets an empty
// object as report.
Result RunGame(const Launch& launch) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << launch.preferences.dump();
  std::vector<std::string> args = {"--headless",       "--seconds", std::to_string(launch.seconds),
                                   "--data-dir",       dir.path(),  "--report",
                                   dir / "report.json"};
  // A default-constructed json is null, which means no remote file at all; an empty object would
  // still write one and pass the option.
  if (!launch.remoteConfig.is_null()) {
    std::ofstream(dir / "remote.json") << launch.remoteConfig.dump();
    args.insert(args.end(), {"--remote-config", dir / "remote.json"});
  }
  args.insert(args.end(), launch.extra.begin(), launch.extra.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(dir / "report.json");
  EXPECT_TRUE(json) << run.output;
  return {json ? *json : nlohmann::json::object(), run.output};
}

// Returns the first match, so a state entered twice gives its first time. Callers assert on the
// result before they dereference it where a missing entry is possible.
std::optional<double> TimeOf(const nlohmann::json& list, const char* key, const std::string& name) {
  for (const auto& e : list) {
    if (e[key] == name) return e["realSeconds"].get<double>();
  }
  return std::nullopt;
}

std::vector<std::string> Names(const nlohmann::json& list, const char* key) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e[key].get<std::string>());
  return out;
}

TEST(StartupRun, SplashReachesHomeAfterTheMinimumTimeWithItsCheckPointsInOrder) {
  const Result r = RunGame({});
  const auto states = Names(r.report["stateTimes"], "state");
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], "Loading");
  EXPECT_EQ(states[1], "Home");
  const auto start = TimeOf(r.report["checkpoints"], "checkpoint", "Start");
  const auto home = TimeOf(r.report["stateTimes"], "state", "Home");
  ASSERT_TRUE(start && home);
  // The expected gap is 2.0 + 0.5 = 2.5 s. One frame early and two frames late are allowed, so
  // about 2.483 to 2.533 s passes.
  EXPECT_GE(*home - *start, kMinimumSplash + kSceneToHome - kFrame);
  EXPECT_LE(*home - *start, kMinimumSplash + kSceneToHome + 2 * kFrame);
  // The start-up's own check points, in this order (others may come between them).
  const std::vector<std::string> expected = {
      "Awake",     "Start", "Waiting for Firebase", "Start CheckAndFixDependenciesAsync", "SongManager.Initialize",
      "Start Game"};
  std::vector<std::string> seen;
  for (const std::string& name : Names(r.report["checkpoints"], "checkpoint")) {
    // Repeated names are kept, so a check point reached twice fails the comparison just as a wrong
    // order does.
    if (std::find(expected.begin(), expected.end(), name) != expected.end()) seen.push_back(name);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(r.report["consentFormsShown"], 0);
  EXPECT_TRUE(r.report["openAds"].empty());
}

TEST(StartupRun, AppOpenAdWaitEndsFiveSecondsAfterTheSplashBeganAndNeedsThePassedTutorial) {
  struct Case {
    std::string name;
    bool tutorialPassed;
    bool fills;
    bool shown;
  };
  const Case cases[] = {
      {"no fill", true, false, false},
      {"filled", true, true, true},
      {"tutorial not passed", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.seconds = 9.0;
    // The stored switch is the reverse of the case's flag: fills false stores noFill as 1.
    launch.preferences = {
        {"int", {{"TutorialPassed", c.tutorialPassed ? 1 : 0}, {"StandInOpenAds.noFill", c.fills ? 0 : 1}}}};
    launch.remoteConfig = {{"enable_app_open_ads", true}, {"standin_app_open_ads", {{"duration", 1.5}}}};
    const Result r = RunGame(launch);
    const auto start = TimeOf(r.report["checkpoints"], "checkpoint", "Start");
    const auto startGame = TimeOf(r.report["checkpoints"], "checkpoint", "Start Game");
    ASSERT_TRUE(start && startGame) << r.output;
    const auto shown = TimeOf(r.report["openAds"], "event", "OpenAdStart");
    // The third case has an ad ready to fill, so its absence there is due to the tutorial alone.
    EXPECT_EQ(shown.has_value(), c.shown);
    if (c.shown) {
      // Shown once the minimum time is over, and the game starts when it closes.
      EXPECT_NEAR(*shown - *start, kMinimumSplash, 2 * kFrame);
      EXPECT_LE(*shown - *start, 5.0);
      EXPECT_NEAR(*TimeOf(r.report["openAds"], "event", "OpenAdFinish"), *startGame, kFrame);
    } else if (c.tutorialPassed) {
      // Without a fill the game waits the full 5 seconds for an ad before it starts.
      EXPECT_NEAR(*startGame - *start, 5.0, 2 * kFrame);
    } else {
      // With the tutorial not passed there is no wait for an ad, and the game starts at the
      // minimum splash time.
      EXPECT_NEAR(*startGame - *start, kMinimumSplash, 2 * kFrame);
    }
  }
}

TEST(StartupRun, RequiredConsentHoldsTheGameUntilTheFormIsAnswered) {
  Launch launch;
  launch.seconds = 8.0;
  launch.preferences = {{"string", {{"StandInConsent.status", "Required"}}},
                        {"float", {{"StandInConsent.seconds", 3.0}}}};
  const Result r = RunGame(launch);
  EXPECT_EQ(r.report["consentFormsShown"], 1) << r.output;
  const auto start = TimeOf(r.report["checkpoints"], "checkpoint", "Start");
  const auto startGame = TimeOf(r.report["checkpoints"], "checkpoint", "Start Game");
  ASSERT_TRUE(start && startGame) << r.output;
  // The form holds the game past the minimum splash time; the game starts once it is answered.
  EXPECT_GT(*startGame - *start, kMinimumSplash + 2.0);
  // The entry before this one is the loading state, so home must follow it directly even after the
  // wait for the form.
  EXPECT_EQ(Names(r.report["stateTimes"], "state")[1], "Home");
}

TEST(StartupRun, DeepLinksDuringLoadingAreServedHalfASecondAfterHomeAndOnlyTheLast) {
  struct Case {
    std::string name;
    std::string moreLinks;
    std::string served;
  };
  const Case cases[] = {{"one link", "", "Song_list"}, {"two links", "Song_list", "Shop_Cat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.preferences = {{"int", {{"Tutorial_Songs", 1}, {"Tutorial_Skins", 1}}},
                          {"string", {{"StandInAttribution.links", c.moreLinks}}}};
    // In the second case Song_list comes from the preferences and Shop_Cat from the command line.
    // Just one entry may be reported, and it must be Shop_Cat.
    launch.extra = {"--deeplink", c.moreLinks.empty() ? "Song_list" : "Shop_Cat"};
    const Result r = RunGame(launch);
    // Fatal, because the checks below index the first entry.
    ASSERT_EQ(r.report["deepLinks"].size(), 1u) << r.output;
    EXPECT_EQ(r.report["deepLinks"][0]["screen"], c.served);
    const auto home = TimeOf(r.report["stateTimes"], "state", "Home");
    ASSERT_TRUE(home);
    EXPECT_NEAR(r.report["deepLinks"][0]["realSeconds"].get<double>() - *home, 0.5, kFrame);
    // Served in place of the action phase.
    EXPECT_FALSE(TimeOf(r.report["stateTimes"], "state", "ActionPhase"));
  }
}

TEST(StartupRun, TowerLinkWhilePlayingIsDropped) {
  Launch launch;
  launch.seconds = 12.0;
  // The link is held back for 9 seconds so that it arrives during play. The 12-second run leaves
  // time for it to arrive, and the test asserts that Playing began before the 9 seconds were over.
  launch.preferences = {{"float", {{"StandInAttribution.delay", 9.0}}}};
  launch.extra = {"--autoplay", "--song", "TwinkleTwinkle_WexoCats", "--deeplink", "Room", "--log-level", "info"};
  const Result r = RunGame(launch);
  const auto playing = TimeOf(r.report["stateTimes"], "state", "Playing");
  ASSERT_TRUE(playing) << r.output;
  ASSERT_LT(*playing, 9.0);
  EXPECT_TRUE(r.report["deepLinks"].empty());
  // An empty deepLinks list would also fit a link that never arrived; the log line shows that it
  // came and was dropped in Playing.
  EXPECT_NE(r.output.find("DeepLinkManager: dropped Room in Playing"), std::string::npos) << r.output;
}

TEST(StartupRun, FirstRunLanguageFollowsTheCountryLookUp) {
  testsupport::LoopbackHttpServer server;
  struct Case {
    std::string country;
    int autoSet;
    std::string language;
  };
  // The same country gives Indonesian or English depending on the stored switch alone, and the
  // lower-case "vn" leaves the language at English.
  const Case cases[] = {{"ID", 1, "Indonesian"}, {"ID", 0, "English"}, {"vn", 1, "English"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country + " " + std::to_string(c.autoSet));
    // Each case gets its own path, /geo1, /geo2 and /geo3, so it cannot be answered with the
    // country of an earlier case.
    const std::string root = "/geo" + std::to_string(++n);
    server.Serve(root + "/", R"({"ip":"198.51.100.23","country":")" + c.country + R"("})", 200, "application/json");
    Launch launch;
    launch.preferences = {{"int", {{"isAutoSetLanguage", c.autoSet}}},
                          {"string", {{"StandInCountry.url", server.Url(root)}}}};
    launch.extra = {"--log-level", "debug"};
    const Result r = RunGame(launch);
    EXPECT_EQ(r.report["language"], c.language) << r.output;
    // The looked-up address must stay out of the log even at debug level.
    EXPECT_EQ(r.output.find("198.51.100.23"), std::string::npos);
  }
}

}  // namespace
