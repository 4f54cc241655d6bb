/*
 * Starts the game with the song list deep link and reads from the report's timed lists whether the
 * SelectSong state and the SongScreen were reached. The same launch is made with the songs
 * tutorial done and not done, and the link may open the list only in the first case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// Gives the time of the first entry with that name, even if it occurs again later, and nothing if
// it never occurs.
std::optional<double> TimeOf(const nlohmann::json& list, const char* key, const std::string& name) {
  for (const auto& e : list) {
    if (e[key] == name) return e["realSeconds"].get<double>();
  }
  return std::nullopt;
}

// The song list deep link, once the songs tutorial is behind the player, opens the list from home.
TEST(SongListRun, TheSongListDeepLinkShowsTheSongList) {
  struct Case {
    const char* name;
    int tutorialSongs;
    bool shown;
  };
  for (const Case c : {Case{"tutorial passed", 1, true}, Case{"tutorial ahead", 0, false}}) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // TutorialPassed is 1 in both cases, so Tutorial_Songs alone decides the outcome.
    const nlohmann::json preferences = {{"int", {{"Tutorial_Songs", c.tutorialSongs}, {"TutorialPassed", 1}}}};
    std::ofstream(dir / "preferences.json") << preferences.dump();
    auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--seconds", "5", "--data-dir", dir.path(), "--report",
                                              dir / "report.json", "--deeplink", "Song_list"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto report = testsupport::ReadJsonFile(dir / "report.json");
    ASSERT_TRUE(report) << run.output;
    const auto home = TimeOf((*report)["stateTimes"], "state", "Home");
    const auto selectSong = TimeOf((*report)["stateTimes"], "state", "SelectSong");
    const auto screen = TimeOf((*report)["screens"], "screen", "SongScreen");
    // Fatal, because the home time is dereferenced further down.
    ASSERT_TRUE(home) << run.output;
    EXPECT_EQ(selectSong.has_value(), c.shown) << (*report)["stateTimes"].dump();
    EXPECT_EQ(screen.has_value(), c.shown) << (*report)["screens"].dump();
    if (c.shown && screen) {
      EXPECT_GT(*screen, *home);
      // The state and its screen have to come up together; 0.05 s is about three frames at 60
      // frames a second.
      EXPECT_NEAR(*screen, *selectSong, 0.05);
    }
  }
}

}  // namespace
