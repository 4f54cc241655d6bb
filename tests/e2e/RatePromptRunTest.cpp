#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;

namespace {

constexpr const char* kStoreLine = "OpenURL: market://details?id=dravonquil";
// The daily reward offer comes first and is closed; then the prompt's fifth star and its rate
// button (pixels on 1080x1920).
const std::vector<std::string> kFiveStars = {"--tap", "976,247@3.8", "--tap", "830,935@5", "--tap", "740,1240@5.5"};

// A player past the tutorials with three results, the skins tutorial ahead unless `ints` ends it;
// the new-songs offer waits behind the prompt.
HeadlessRun Play(const nlohmann::json& ints, const std::vector<std::string>& args) {
  TempFolder dir;
  nlohmann::json prefs = testsupport::PlayerPastTutorials();
  prefs["int"].erase("Tutorial_Skins");
  prefs["int"].update(ints);
  testsupport::WritePreferences(dir.path(), prefs);
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 8, args, "info");
}

int Stored(const HeadlessRun& run, const char* key) {
  const auto& ints = run.prefs["int"];
  return ints.contains(key) ? ints[key].get<int>() : 0;
}

TEST(RatePromptRun, ThePromptMetAtHomeSendsFiveStarsToTheStoreAndEnds) {
  const HeadlessRun run = Play({{"Tutorial_Skins", 1}, {"rate_record_count", 3}}, kFiveStars);
  EXPECT_NE(run.output.find(kStoreLine), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "rate_skip_count"), 2);
  EXPECT_EQ(Stored(run, "rate_record_count"), 0);
}

TEST(RatePromptRun, ThePromptWaitsForItsSongsAndTheSkinsTutorial) {
  struct Case {
    const char* name;
    nlohmann::json ints;
    int records;
  };
  const Case cases[] = {
      {"two songs", {{"Tutorial_Skins", 1}, {"rate_record_count", 2}}, 2},
      {"skins tutorial ahead", {{"rate_record_count", 3}}, 3},
      {"skipped once, eight songs", {{"Tutorial_Skins", 1}, {"rate_skip_count", 1}, {"rate_record_count", 8}}, 8},
      {"skipped twice", {{"Tutorial_Skins", 1}, {"rate_skip_count", 2}, {"rate_record_count", 30}}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeadlessRun run = Play(c.ints, kFiveStars);
    EXPECT_EQ(run.output.find(kStoreLine), std::string::npos);
    // Not requested: the count was not started again.
    EXPECT_EQ(Stored(run, "rate_record_count"), c.records);
  }
}

}  // namespace
