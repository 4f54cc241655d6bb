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

// A player's data folder after a kill and a hand edit: leftovers of unfinished writes, one bad
// value among good ones and a negative wallet. The game mends each, says so at the default log
// level, and names every file inside the data folder, never by the player's home path.
TEST(DamagedDataFolder, EachFaultIsMendedAloneAndLoggedWithoutTheHomePath) {
  TempFolder dir;
  const fs::path home = fs::path(dir.path()) / "home" / "player";
  const fs::path assets = home / "game" / "assets";
  const fs::path data = home / ".local" / "share" / "dravonquil";
  fs::create_directories(assets);
  fs::create_directories(data / "Songs");
  for (const auto& entry : fs::directory_iterator(engine::Paths::assetsPath())) {
    fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  std::ofstream(data / "preferences.json")
      << R"({"int": {"currency.Coin": -50, "kept_int": 4, "song_highscore_OdeToJoy_WexoCats": 1.5},)"
      << R"( "string": {"kept_text": "still here"}})";
  std::ofstream(data / "preferences.json.tmp-1-2-3") << R"({"int": {"curr)";
  std::ofstream(data / "Songs" / "PawsOnParade_WexoCats.mp3.4.part") << "ID3";

  setenv("DRAVONQUIL_ASSETS", assets.c_str(), 1);
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "30", "--data-dir", data.string()});
  unsetenv("DRAVONQUIL_ASSETS");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  for (const std::string line : {
           "Removed the unfinished file preferences.json.tmp-1-2-3",
           "Removed the unfinished file Songs/PawsOnParade_WexoCats.mp3.4.part",
           "Preferences file preferences.json: dropped the value of \"song_highscore_OdeToJoy_WexoCats\" in \"int\"",
           "Preferences file preferences.json is unusable (1 value(s) dropped); kept it as preferences.json.corrupt-",
           "Stored Coin wallet -50 is negative; starting it at 0",
       }) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  EXPECT_EQ(run.output.find(home.string()), std::string::npos) << run.output;

  EXPECT_FALSE(fs::exists(data / "preferences.json.tmp-1-2-3"));
  EXPECT_FALSE(fs::exists(data / "Songs" / "PawsOnParade_WexoCats.mp3.4.part"));
  auto prefs = testsupport::ReadJsonFile((data / "preferences.json").string());
  ASSERT_TRUE(prefs) << run.output;
  const nlohmann::json& ints = (*prefs)["int"];
  EXPECT_EQ(ints.value("currency.Coin", -1), 0);
  EXPECT_FALSE(ints.contains("song_highscore_OdeToJoy_WexoCats"));
  EXPECT_EQ(ints.value("kept_int", -1), 4);
  EXPECT_EQ((*prefs)["string"].value("kept_text", ""), "still here");
}

}  // namespace
