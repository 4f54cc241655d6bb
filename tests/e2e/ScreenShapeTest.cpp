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

constexpr Rgb kOutline{0x3B, 0x26, 0x30};
constexpr Rgb kWall{0xFF, 0xE3, 0xC2};

TEST(ScreenShape, TheFirstSongStandsOnItsShelvesOnEveryScreenShape) {
  struct Case {
    int width, height;
    // Where each cat's figure is, in pixels from the top-left.
    int leftCatX, rightCatX, catBoxTop, catBoxSize;
  };
  // The camera keeps the 9:16 view's width on taller screens and its height on wider ones; the
  // cats stand at 0.4 of the screen height.
  const Case cases[] = {
      {1080, 1920, 270, 810, 1060, 220},
      {1080, 2400, 270, 810, 1348, 220},
      {1536, 2048, 480, 1056, 1131, 235},
  };
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    TempFolder dir;
    const std::string shot = dir / "shape.png";
    const auto run = testsupport::RunExecutable(
        DRAVONQUIL_EXE, {"--headless", "--autoplay", "--screen", size, "--data-dir", dir / "data", "--frames", "601",
                         "--screenshot", shot + "@600", "--log-level", "error"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Shot picture(shot);
    ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
    ASSERT_EQ(picture.surface->w, c.width);
    ASSERT_EQ(picture.surface->h, c.height);

    const int box = c.catBoxSize;
    const int between = picture.Count((c.leftCatX + c.rightCatX) / 2 - box / 2, c.catBoxTop, box, box, kOutline, 24);
    for (const int x : {c.leftCatX, c.rightCatX}) {
      SCOPED_TRACE(x);
      const int cat = picture.Count(x - box / 2, c.catBoxTop, box, box, kOutline, 24);
      EXPECT_GT(cat, 1500);
      EXPECT_GT(cat, 3 * between);
    }
    // The room reaches every edge: its wooden floor fills the bottom corners and its drawers both
    // sides under the shelves, where the bare wall colour would show otherwise.
    const int bottom = c.height - 10;
    const int drawers = c.catBoxTop + box + c.height / 10;
    for (const auto& [x, y] : {std::pair{5, bottom}, std::pair{c.width - 6, bottom}, std::pair{5, drawers},
                               std::pair{c.width - 6, drawers}}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_FALSE(Shot::Near(picture.At(x, y), kWall, 20));
    }
  }
}

TEST(ScreenShape, AScreenThatIsNoSizeIsRefused) {
  for (const char* size : {"1080", "1080x", "x1920", "0x1920", "1080x-5", "wide"}) {
    SCOPED_TRACE(size);
    const auto run = testsupport::RunExecutable(DRAVONQUIL_EXE, {"--headless", "--screen", size, "--frames", "1"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--screen needs a size in pixels, WxH"), std::string::npos) << run.output;
  }
}

}  // namespace
