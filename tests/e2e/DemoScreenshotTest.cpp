#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DemoScene.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

namespace {

// Where the demonstration canvas lays out its greetings, in 1080x1920 screen pixels from the top:
// one 64-pixel row per language from y = 340, text starting at x = 60, in a warm yellow.
constexpr int kColumnLeft = 60;
constexpr int kColumnWidth = 500;
constexpr int kColumnTop = 340;
constexpr int kRow = 64;
constexpr Uint8 kText[3] = {255, 224, 138};

struct Picture {
  explicit Picture(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  // Pixels of the text colour (within anti-aliasing's reach) in a box.
  int TextPixels(int left, int top, int width, int height) const {
    int n = 0;
    for (int y = top; y < top + height; ++y) {
      const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
      for (int x = left; x < left + width; ++x) {
        const Uint8* p = row + x * 4;
        if (std::abs(p[0] - kText[0]) < 24 && std::abs(p[1] - kText[1]) < 24 && std::abs(p[2] - kText[2]) < 24) ++n;
      }
    }
    return n;
  }
  SDL_Surface* surface = nullptr;
};

TEST(DemoScreenshot, ShowsEveryScriptsGreetingWithRealGlyphs) {
  TempFolder dir;
  const std::string shot = dir / "demo.png";
  // The demonstration is drawn on its own, as the executable's main scene now holds the run.
  platform::HeadlessHost host;
  host.AttachRenderer();
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<engine::Camera>()->backgroundColor = engine::Color::FromRgb(0x1E2340);
  BuildDemoContent();
  host.StepSeconds(3);
  ASSERT_TRUE(host.Screenshot(shot));
  EXPECT_FALSE(host.log().Contains("Missing glyph"));
  EXPECT_FALSE(host.log().Contains("Missing texture"));
  Picture picture(shot);
  ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
  EXPECT_EQ(picture.surface->w, 1080);
  EXPECT_EQ(picture.surface->h, 1920);

  struct Row {
    const char* language;
    int index;
  };
  for (const Row& r : {Row{"Japanese", 6}, Row{"Korean", 7}, Row{"Simplified Chinese", 8},
                       Row{"Traditional Chinese", 9}, Row{"Russian", 10}}) {
    EXPECT_GT(picture.TextPixels(kColumnLeft, kColumnTop + r.index * kRow, kColumnWidth, kRow), 1000) << r.language;
  }
  // Below the column the background shows: the count above is the text, not the backdrop.
  EXPECT_EQ(picture.TextPixels(kColumnLeft, kColumnTop + 11 * kRow + 20, kColumnWidth, kRow), 0);
}

}  // namespace
