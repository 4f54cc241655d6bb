/*
 * Runs the game through the shell and checks the picture that --screenshot writes, once for a
 * frame inside the run and once for a frame beyond its end. Both tests use the same fixed folder
 * under the system's temporary directory, while the game's data goes to a fresh folder each time.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

TEST(ScreenshotOption, HeadlessRunWritesTheDemonstrationPictureAtTheFrameAsked) {
  auto dir = std::filesystem::temp_directory_path() / "dravonquil-e2e-shot";
  std::filesystem::create_directories(dir);
  auto path = dir / "demo.png";
  // The folder outlives the test, so a picture from an earlier run would satisfy the checks below
  // even if this run wrote none.
  std::filesystem::remove(path);
  TempFolder data;
  std::string cmd = std::string(DRAVONQUIL_EXE) + " --headless --data-dir " + data.path() +
                    " --frames 20 --screenshot " + path.string() + "@10 --log-level error > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  SDL_Surface* png = IMG_Load(path.string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1080);
  EXPECT_EQ(png->h, 1920);
  SDL_FreeSurface(png);
}

TEST(ScreenshotOption, AFrameNeverReachedIsWrittenAtTheEnd) {
  auto path = std::filesystem::temp_directory_path() / "dravonquil-e2e-shot" / "late.png";
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  TempFolder data;
  // Frame 500 lies far beyond the 3 frames of the run, so the picture can only come from the end
  // of the run.
  std::string cmd = std::string(DRAVONQUIL_EXE) + " --headless --data-dir " + data.path() +
                    " --frames 3 --screenshot " + path.string() + "@500 --log-level error > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
}
