/*
 * Checks which launch options the executable refuses and what the accepted ones lead to. Refusals
 * must end with exit code 2 and a message naming the option; accepted values are followed to the
 * exit code, the log or the report. Most tests walk a table of cases, launching one process for
 * each. The log test also changes the environment of the test process itself, which it has to
 * restore.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/Paths.h"
#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

namespace fs = std::filesystem;

TEST(LaunchOptions, RemoteConfigFileThatCannotBeReadStopsTheLaunch) {
  TempFolder dir;
  fs::create_directories(dir / "a-folder");
  struct Case {
    std::string file;
    std::string says;
  };
  // A folder exists but is no file to read, so it must give the same message as a path that is
  // absent.
  const Case cases[] = {{dir / "missing.json", "no such file"}, {dir / "a-folder", "no such file"}};
  for (const auto& c : cases) {
    auto run = RunExecutable(DRAVONQUIL_EXE,
                             {"--headless", "--frames", "5", "--data-dir", dir / "data", "--remote-config", c.file});
    EXPECT_EQ(run.exitCode, 2) << c.file << "\n" << run.output;
    EXPECT_NE(run.output.find("--remote-config " + c.file + ": " + c.says), std::string::npos) << run.output;
  }
}

TEST(LaunchOptions, DeeplinkScreenIsCheckedAndBecomesThePendingNavigation) {
  struct Case {
    std::string screen;
    int exitCode;
    std::string says;
    std::string finalState;  // the song list and the shop open; the room is the home itself
  };
  // Names match exactly: "Room" is accepted and "room" refused, and "Shop" is refused although
  // "Shop_Cat" opens the state of that name. Refused cases leave finalState empty because it is
  // not compared.
  const Case cases[] = {
      {"Room", 0, "open deep link = Room", "Home"},
      {"Song_list", 0, "open deep link = Song_list", "SelectSong"},
      {"Shop_Cat", 0, "open deep link = Shop_Cat", "Shop"},
      {"None", 2, "--deeplink None is no deep-link screen", ""},
      {"room", 2, "--deeplink room is no deep-link screen", ""},
      {"Shop", 2, "--deeplink Shop is no deep-link screen", ""},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const std::string report = dir / "report.json";
    // The link comes as attribution data, which opens only screens the player has reached.
    std::filesystem::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // process starts.
    std::ofstream(dir / "data/preferences.json") << R"({"int": {"Tutorial_Songs": 1, "Tutorial_Skins": 1}})";
    // Long enough for the home step to serve the link.
    auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--seconds", "6", "--data-dir", dir / "data",
                                              "--report", report, "--deeplink", c.screen});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.screen << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.screen << "\n" << run.output;
    if (c.exitCode != 0) continue;
    auto summary = testsupport::ReadJsonFile(report);
    ASSERT_TRUE(summary) << c.screen;
    // The link is served in place of the run, so the autoplayed song never starts.
    EXPECT_EQ((*summary)["finalState"], c.finalState) << c.screen;
  }
}

TEST(LaunchOptions, DefaultLogShowsPathsInsideTheDataAndAssetsFoldersOnly) {
  TempFolder dir;
  // Folders under a user's home, as they are on a player's machine.
  const fs::path home = fs::path(dir.path()) / "home" / "player";
  const fs::path assets = home / "game" / "assets";
  fs::create_directories(assets);
  // Linking each top-level entry puts the real assets under the made-up home without copying them.
  for (const auto& entry : fs::directory_iterator(engine::Paths::assetsPath())) {
    fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  // The launched process inherits this. It must be unset afterwards, or later launches would look
  // for assets in a temporary folder that is gone.
  setenv("DRAVONQUIL_ASSETS", assets.c_str(), 1);
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--seconds", "4", "--data-dir",
                                            (home / ".local" / "share" / "dravonquil").string()});
  unsetenv("DRAVONQUIL_ASSETS");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Proves that a path was logged at all; without it, the absence checked next would also hold for
  // an empty log.
  EXPECT_NE(run.output.find("LoadSongFromDevice: StreamingAssets/TwinkleTwinkle_WexoCats_Tutorial.mp3"),
            std::string::npos)
      << run.output;
  // Both the data and the assets folder lie below this home, so one search covers them.
  EXPECT_EQ(run.output.find(home.string()), std::string::npos) << run.output;
}

}  // namespace

TEST(LaunchOptions, ScriptedTouchesAreCheckedBeforeTheLaunch) {
  struct Case {
    std::string option;
    std::string value;
    int exitCode;
  };
  // Accepted touches are only parsed here, as three frames end long before 1 s. The refused ones
  // lack a time, lack a coordinate, have a negative one, or give a word as the time.
  const Case cases[] = {
      {"--tap", "540,960@1", 0},       {"--tap", "540,960@0", 0},    {"--swipe", "100,500,700,500@0.5", 0},
      {"--tap", "540,960", 2},         {"--tap", "540@1", 2},        {"--tap", "-5,960@1", 2},
      {"--swipe", "100,500,700@1", 2}, {"--tap", "540,960@soon", 2},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    auto run =
        RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "3", "--data-dir", dir / "data", c.option, c.value});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.option << " " << c.value << "\n" << run.output;
    if (c.exitCode != 0) {
      EXPECT_NE(run.output.find(c.option + " needs"), std::string::npos) << run.output;
    }
  }
}
