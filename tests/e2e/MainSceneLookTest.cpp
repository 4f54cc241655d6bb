#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Executable.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace {

using testsupport::Rgb;
using testsupport::Shot;

constexpr Rgb kOldNavy{0x1E, 0x23, 0x40};
constexpr Rgb kOutline{0x3B, 0x26, 0x30};
constexpr Rgb kWall{0xFF, 0xE3, 0xC2};
// The cats stand at x = -2.5 and 2.5 world units with their mouths on the sync bar (y = -2);
// the camera shows 10 units across, so 108 pixels a unit about the screen's centre.
constexpr int kCatBoxWidth = 220;
constexpr int kCatBoxTop = 1060;
constexpr int kCatBoxHeight = 220;
constexpr int kLeftCatX = 270;
constexpr int kRightCatX = 810;

TEST(MainSceneLook, TenSecondsIntoTheFirstSongShowsTheRoomAndBothCats) {
  TempFolder dir;
  const std::string shot = dir / "main.png";
  const auto run =
      testsupport::RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--data-dir", dir / "data", "--frames",
                                                  "601", "--screenshot", shot + "@600", "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Missing texture"), std::string::npos) << run.output;
  Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
  ASSERT_EQ(picture.surface->w, 1080);
  ASSERT_EQ(picture.surface->h, 1920);

  EXPECT_EQ(picture.Count(0, 0, 1080, 1920, kOldNavy, 24, 8), 0) << "the old navy screen shows";
  // The room's wall above the bunting, where nothing falls yet.
  EXPECT_TRUE(Shot::Near(picture.At(540, 40), kWall, 20));
  EXPECT_TRUE(Shot::Near(picture.At(20, 20), kWall, 20));

  // Each cat's box holds its outlined figure; the wall between them holds only a few outlines.
  const int between = picture.Count(540 - kCatBoxWidth / 2, kCatBoxTop, kCatBoxWidth, kCatBoxHeight, kOutline, 24);
  for (const int x : {kLeftCatX, kRightCatX}) {
    SCOPED_TRACE(x);
    const int cat = picture.Count(x - kCatBoxWidth / 2, kCatBoxTop, kCatBoxWidth, kCatBoxHeight, kOutline, 24);
    EXPECT_GT(cat, 1500);
    EXPECT_GT(cat, 3 * between);
  }
}

}  // namespace
