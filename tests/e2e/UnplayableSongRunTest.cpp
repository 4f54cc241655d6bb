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

constexpr const char* kSong = "TwinkleTwinkle_WexoCats";

// The shipped assets, linked file by file, with the song's audio replaced by bytes that are no MP3.
void AssetsWithBrokenSong(const std::string& shipped, const fs::path& into) {
  fs::create_directories(into / "StreamingAssets");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "StreamingAssets") fs::create_symlink(entry.path(), into / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(fs::path(shipped) / "StreamingAssets")) {
    fs::create_symlink(entry.path(), into / "StreamingAssets" / entry.path().filename());
  }
  const fs::path song = into / "StreamingAssets" / (std::string(kSong) + ".mp3");
  fs::remove(song);
  std::ofstream(song, std::ios::binary) << std::string(4096, '\x5a');
}

TEST(UnplayableSongRun, AnAutoplayedRunWhoseSongCannotLoadSaysSoAndFails) {
  TempFolder dir;
  AssetsWithBrokenSong(engine::Paths::assetsPath(), dir / "assets");
  const std::string report = dir / "report.json";
  setenv("DRAVONQUIL_ASSETS", (dir / "assets").c_str(), 1);
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--report", report,
                                            "--data-dir", dir / "data", "--log-level", "off"});
  unsetenv("DRAVONQUIL_ASSETS");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(std::string(kSong) + " could not be loaded"), std::string::npos) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  EXPECT_EQ((*json)["finalState"], "ActionPhase");
  // It gave up soon after the load failed, not at the half-hour cap of an unlimited autoplayed run.
  EXPECT_LT((*json)["gameSeconds"].get<double>(), 30.0);
}

}  // namespace
