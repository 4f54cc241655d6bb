#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kStoreLine = "OpenURL: market://details?id=dravonquil";
// A player past the tutorials with three results; the new-songs offer waits behind the prompt.
constexpr const char* kPlayer = R"("Tutorial_Songs": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3)";

struct Played {
  std::string output;
  nlohmann::json prefs;
};

// The daily reward offer comes first and is closed; then the prompt's fifth star and its rate
// button (pixels on 1080x1920).
const std::vector<std::string> kFiveStars = {"--tap", "976,247@3.8", "--tap", "830,935@5", "--tap", "740,1240@5.5"};

Played Play(const std::string& extraInts, const std::vector<std::string>& args) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kPlayer << extraInts << "}}";
  std::vector<std::string> all = {"--headless", "--seconds", "8", "--data-dir", dir.path(), "--log-level", "info"};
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

TEST(RatePromptRun, ThePromptMetAtHomeSendsFiveStarsToTheStoreAndEnds) {
  const Played run = Play(R"(, "Tutorial_Skins": 1, "rate_record_count": 3)", kFiveStars);
  EXPECT_NE(run.output.find(kStoreLine), std::string::npos) << run.output;
  EXPECT_EQ(Stored(run, "rate_skip_count"), 2);
  EXPECT_EQ(Stored(run, "rate_record_count"), 0);
}

TEST(RatePromptRun, ThePromptWaitsForItsSongsAndTheSkinsTutorial) {
  struct Case {
    const char* name;
    std::string ints;
    int records;
  };
  const Case cases[] = {
      {"two songs", R"(, "Tutorial_Skins": 1, "rate_record_count": 2)", 2},
      {"skins tutorial ahead", R"(, "rate_record_count": 3)", 3},
      {"skipped once, eight songs", R"(, "Tutorial_Skins": 1, "rate_skip_count": 1, "rate_record_count": 8)", 8},
      {"skipped twice", R"(, "Tutorial_Skins": 1, "rate_skip_count": 2, "rate_record_count": 30)", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(c.ints, kFiveStars);
    EXPECT_EQ(run.output.find(kStoreLine), std::string::npos);
    // Not requested: the count was not started again.
    EXPECT_EQ(Stored(run, "rate_record_count"), c.records);
  }
}

}  // namespace
