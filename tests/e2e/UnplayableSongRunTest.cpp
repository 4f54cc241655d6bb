#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/Paths.h"
#include "support/Executable.h"
#include "support/TempFolder.h"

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

// The colour at a point of the picture, as 0xRRGGBB.
std::uint32_t PixelAt(SDL_Surface* surface, int x, int y) {
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
  const std::uint32_t colour = (row[0] << 16) | (row[1] << 8) | row[2];
  SDL_FreeSurface(rgb);
  return colour;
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

TEST(SongErrorPopupRun, ASongThatCannotLoadOpensTheErrorPopupOverTheGame) {
  TempFolder dir;
  AssetsWithBrokenSong(engine::Paths::assetsPath(), dir / "assets");
  const std::string shot = dir / "popup.png";
  const std::string report = dir / "report.json";
  setenv("DRAVONQUIL_ASSETS", (dir / "assets").c_str(), 1);
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--song", kSong, "--seconds", "6", "--screenshot", shot,
                                            "--report", report, "--data-dir", dir / "data"});
  unsetenv("DRAVONQUIL_ASSETS");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Popup: title_error - message_load_song_error"), std::string::npos) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  // Nothing closed the popup, so the run waits on the menu behind it.
  EXPECT_EQ((*json)["finalState"], "ActionPhase");

  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr);
  // The frame's coral header band at the top of the window, and its cream body in the middle.
  EXPECT_EQ(PixelAt(png, 160, 700) >> 16 & 0xFF, 0xFF);
  const std::uint32_t body = PixelAt(png, 200, 1000);
  EXPECT_GT(body >> 16 & 0xFF, 0xF0);
  EXPECT_GT(body >> 8 & 0xFF, 0xE8);
  SDL_FreeSurface(png);
}

}  // namespace
