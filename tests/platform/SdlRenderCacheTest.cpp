#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/common/SdlRenderBackend.h"
#include "platform/common/SdlText.h"
#include "platform/common/SoftwareCanvas.h"

using engine::Color;
using engine::TextStyle;

namespace {

TextStyle Praise(float size) {
  TextStyle style;
  style.size = size;
  style.bold = true;
  style.color = Color(0.45f, 0.27f, 0.13f);
  style.outlineColor = Color(0.29f, 0.184f, 0.235f, 1);
  style.outlineWidth = size / 14.0f;
  return style;
}

std::vector<Color> Pixels(const platform::SoftwareCanvas& canvas) {
  std::vector<Color> out;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.PixelAt(x, y));
  }
  return out;
}

bool SamePixels(const std::vector<Color>& a, const std::vector<Color>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// The bytes of a rendered text, with its size.
std::vector<Uint8> Bytes(SDL_Surface* s) {
  std::vector<Uint8> out;
  if (!s) return out;
  for (int v : {s->w, s->h}) {
    out.push_back(static_cast<Uint8>(v & 0xFF));
    out.push_back(static_cast<Uint8>(v >> 8));
  }
  for (int y = 0; y < s->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    out.insert(out.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

// A praise word grows by fractions of a pixel each frame: frames that draw it at the same whole
// pixel size share one texture and look the same.
TEST(SdlRenderCache, TextsThatDrawTheSamePixelsShareOneTexture) {
  platform::SoftwareCanvas canvas(320, 120);
  ASSERT_TRUE(canvas.ok());
  auto draw = [&](float size) {
    engine::DrawList list;
    list.AddText("Tasty!", {0, 0, 320, 120}, Praise(size));
    canvas.Draw(list);
    return Pixels(canvas);
  };
  const auto first = draw(35.20f);
  for (float size : {35.22f, 35.30f, 35.38f}) {
    EXPECT_TRUE(SamePixels(draw(size), first)) << size;
  }
  EXPECT_EQ(canvas.backend()->heldTexts(), 1u);
  draw(36.0f);
  EXPECT_EQ(canvas.backend()->heldTexts(), 2u);
}

TEST(SdlRenderCache, PicturesNotDrawnForFiveSecondsAreLetGoAndKeepTheirSize) {
  platform::SoftwareCanvas canvas(64, 64);
  ASSERT_TRUE(canvas.ok());
  engine::DrawList square;
  square.AddRect({8, 8, 32, 32}, Color(1, 0, 0), "Sprites/Square");
  const engine::DrawList empty;
  canvas.Draw(square);
  const auto shown = Pixels(canvas);
  EXPECT_EQ(canvas.backend()->heldPictures(), 1u);

  // Four seconds of frames without it keep it; past five it is let go.
  for (int i = 0; i < 240; ++i) canvas.Draw(empty);
  EXPECT_EQ(canvas.backend()->heldPictures(), 1u);
  for (int i = 0; i < 120; ++i) canvas.Draw(empty);
  EXPECT_EQ(canvas.backend()->heldPictures(), 0u);

  // Layout still knows its size without reading the picture again.
  const engine::Vector2 size = canvas.backend()->TextureSize("Sprites/Square");
  EXPECT_EQ(size.x, 32.0f);
  EXPECT_EQ(size.y, 32.0f);
  EXPECT_EQ(canvas.backend()->heldPictures(), 0u);

  canvas.Draw(square);
  EXPECT_EQ(canvas.backend()->heldPictures(), 1u);
  EXPECT_TRUE(SamePixels(Pixels(canvas), shown));

  // A full-screen picture goes after a second.
  engine::DrawList splash;
  splash.AddRect({0, 0, 64, 64}, Color::White(), "Sprites/UI/Splash");
  canvas.Draw(splash);
  EXPECT_EQ(canvas.backend()->heldPictures(), 2u);
  for (int i = 0; i < 120; ++i) canvas.Draw(square);
  EXPECT_EQ(canvas.backend()->heldPictures(), 1u);
  EXPECT_EQ(canvas.backend()->TextureSize("Sprites/UI/Splash").x, 1080.0f);
}

// A 1080x1920 picture in a 540x960 window is kept at the window's size: a quarter of the memory,
// and the window shows what the full picture shrunk by the renderer showed.
TEST(SdlRenderCache, ALargePictureInASmallerOutputIsKeptAtItsSizeAndLooksTheSame) {
  struct Case {
    const char* picture;
    int width, height;  // the output
    long long heldBytes;
  };
  const Case cases[] = {
      {"Sprites/Themes/Default/Background", 540, 960, 540LL * 960 * 4},
      {"Sprites/UI/Splash", 540, 960, 540LL * 960 * 4},
      // An output of another shape: the kept picture still covers it.
      {"Sprites/Themes/Default/Background", 600, 900, 600LL * 1067 * 4},
      // As large as the picture or larger: kept whole.
      {"Sprites/Themes/Default/Background", 1080, 1920, 1080LL * 1920 * 4},
  };
  platform::SoftwareCanvas full(1080, 1920);
  ASSERT_TRUE(full.ok());
  for (const Case& c : cases) {
    platform::SoftwareCanvas canvas(c.width, c.height);
    ASSERT_TRUE(canvas.ok());
    engine::DrawList list;
    list.AddRect({0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}, Color::White(), c.picture);
    canvas.Draw(list);
    EXPECT_EQ(canvas.backend()->heldPictureBytes(), c.heldBytes) << c.picture << " " << c.width;
    const engine::Vector2 size = canvas.backend()->TextureSize(c.picture);
    EXPECT_EQ(size.x, 1080.0f) << "layout reads the file's size";
    EXPECT_EQ(size.y, 1920.0f);
    if (c.width != 540) continue;
    // Against the whole picture averaged two by two: within a few levels anywhere.
    engine::DrawList whole;
    whole.AddRect({0, 0, 1080, 1920}, Color::White(), c.picture);
    full.Draw(whole);
    double total = 0;
    float worst = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Color a = full.PixelAt(2 * x, 2 * y), b = full.PixelAt(2 * x + 1, 2 * y);
        const Color d = full.PixelAt(2 * x, 2 * y + 1), e = full.PixelAt(2 * x + 1, 2 * y + 1);
        const Color got = canvas.PixelAt(x, y);
        for (auto [mine, average] :
             {std::pair{got.r, (a.r + b.r + d.r + e.r) / 4}, std::pair{got.g, (a.g + b.g + d.g + e.g) / 4},
              std::pair{got.b, (a.b + b.b + d.b + e.b) / 4}}) {
          const float off = std::abs(mine - average) * 255.0f;
          total += off;
          worst = std::max(worst, off);
        }
      }
    }
    EXPECT_LT(total / (3.0 * c.width * c.height), 0.5) << c.picture;
    EXPECT_LT(worst, 4.0f) << c.picture;
  }
}

// One font per face serves every size and outline: each text renders exactly as it does from a
// fresh text renderer, whatever was drawn before it.
TEST(SdlTextFonts, EachSizeAndOutlineDrawsAsFromAFreshRenderer) {
  struct Case {
    const char* text;
    float size;
    bool bold;
    float outline;
  };
  const Case cases[] = {
      {"Tasty!", 35.2f, true, 2.5f}, {"Tasty!", 12, true, 0},        {"Star: 1", 26, true, 0},
      {"Play again", 54, false, 0},  {"再玩一次 Play", 40, true, 3}, {"もう一度", 18, false, 1},
      {"Tasty!", 35.2f, true, 0},
  };
  auto style = [](const Case& c) {
    TextStyle s = Praise(c.size);
    s.bold = c.bold;
    s.outlineWidth = c.outline;
    return s;
  };
  platform::SdlText shared;
  // Twice through, so every case follows other sizes and outlines on the same fonts.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      platform::SdlText fresh;
      const auto expected = Bytes(fresh.Render(c.text, style(c), 0));
      ASSERT_FALSE(expected.empty()) << c.text;
      EXPECT_EQ(Bytes(shared.Render(c.text, style(c), 0)), expected) << c.text << " at " << c.size;
    }
  }
}
