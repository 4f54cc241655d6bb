/*
 * Renders small scenes without a display and reads the result back, as a PNG file or as single
 * pixels of the canvas, and measures text without drawing it. A scene test makes a host, attaches
 * the renderer, adds a camera and sprites, steps some frames and then takes a screenshot or looks
 * at pixels. The expected positions follow from the screen height divided by the camera's 10
 * units. Log counts show that a missing picture or glyph is reported once, however often it is
 * met.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/common/SdlRenderBackend.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"

using engine::Color;
using engine::GameObject;
using engine::TextStyle;

namespace {

// The folder is shared by the tests and outlives a run, so a file of the same name may still be
// there from an earlier one.
std::filesystem::path TempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "dravonquil-render-tests";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Stands 10 units in front of the sprites, which lie at z = 0. The view size is left at its
// default, and the pixel positions in the tests rely on that being 10 units high.
engine::Camera* MakeCamera(Color background) {
  auto* go = GameObject::Create("Camera");
  go->transform().SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<engine::Camera>();
  cam->backgroundColor = background;
  return cam;
}

engine::SpriteRenderer* MakeSprite(const std::string& texture, engine::Vector3 at, Color tint) {
  auto* go = GameObject::Create(texture);
  go->transform().SetPosition(at);
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  // At 32 pixels per unit a 32 px picture is one unit wide, and the 0.5 pivot puts its centre at
  // the object's position.
  sr->sprite = engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, 32.0f);
  sr->color = tint;
  return sr;
}

// Alpha is left out of the comparison. The default tolerance of 0.02 is about 5 of 255 levels in
// each channel.
bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

}  // namespace

TEST(HeadlessScreenshots, WritesThePictureAtTheScreenSizeWithTheSpriteWhereItStands) {
  platform::HeadlessHost::Options options;
  options.screenWidth = 270;
  options.screenHeight = 480;
  platform::HeadlessHost host(options);
  host.AttachRenderer();
  MakeCamera(Color::FromRgb(0x102030));
  // A 32 px white square at 32 px per unit, tinted red, one unit right of the centre.
  MakeSprite("Sprites/Square", {1, 0, 0}, Color(1, 0, 0));
  auto path = TempFile("red-sprite.png");
  // Without this, a picture left by an earlier run could pass for one written now.
  std::filesystem::remove(path);
  // The shot is only asked for here and is taken while stepping, so the five steps below must go
  // past frame 3.
  host.ScreenshotAtFrame(path.string(), 3);
  host.Step(5);
  ASSERT_FALSE(host.screenshotPending());
  ASSERT_FALSE(host.screenshotFailed());

  SDL_Surface* png = IMG_Load(path.string().c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 270);
  EXPECT_EQ(png->h, 480);
  SDL_FreeSurface(png);

  auto& canvas = *host.renderer();
  // 480 px for 10 units: 48 px per unit; the sprite is 1 unit wide, centred at x = 135 + 48.
  EXPECT_TRUE(Near(canvas.PixelAt(183, 240), Color(1, 0, 0)));
  EXPECT_TRUE(Near(canvas.PixelAt(20, 20), Color::FromRgb(0x102030)));
  // The sprite is 48 px wide and reaches 24 px from its centre, to x = 207, so x = 213 is just
  // outside it.
  EXPECT_TRUE(Near(canvas.PixelAt(183 + 30, 240), Color::FromRgb(0x102030)));
  EXPECT_FALSE(host.log().Contains("Missing texture"));
}

TEST(HeadlessScreenshots, MissingTextureDrawsACheckerAndLogsOnce) {
  platform::HeadlessHost::Options options;
  options.screenWidth = 200;
  options.screenHeight = 200;
  platform::HeadlessHost host(options);
  host.AttachRenderer();
  MakeCamera(Color::Black());
  MakeSprite("Sprites/NoSuchPicture", {0, 0, 0}, Color::White());
  MakeSprite("Sprites/NoSuchPicture", {2, 0, 0}, Color::White());
  host.Step(3);
  ASSERT_TRUE(host.Screenshot(TempFile("missing.png").string()));
  // Two sprites ask for the picture over several frames, yet the log holds a single line for it.
  EXPECT_EQ(host.log().Count("Missing texture \"Sprites/NoSuchPicture\""), 1);
  // A unit square placeholder (20 px here) with magenta cells.
  bool sawMagenta = false;
  // 200 px for 10 units is 20 px per unit, so the sprite at the centre covers x = 90 to 110. The
  // second sprite, centred at x = 140, stays out of this scan.
  for (int x = 90; x < 110; ++x) sawMagenta |= Near(host.renderer()->PixelAt(x, 100), Color(1, 0, 1), 0.1f);
  EXPECT_TRUE(sawMagenta);
}

TEST(HeadlessScreenshots, ResourcePathsStayInsideTheResourcesFolder) {
  // A path that climbs out of the folder or starts at the root resolves to an empty string, the
  // same value the splash test below takes as not found.
  EXPECT_EQ(platform::SdlRenderBackend::ResolveTexturePath("../../etc/passwd"), "");
  EXPECT_EQ(platform::SdlRenderBackend::ResolveTexturePath("/etc/passwd"), "");
  EXPECT_NE(platform::SdlRenderBackend::ResolveTexturePath("Sprites/Square"), "");
}

class TextMeasure : public ::testing::Test {
 protected:
  TextMeasure() : canvas(64, 64) {}
  engine::TextLayout Measure(const std::string& text, float maxWidth = 0, float size = 36) {
    TextStyle style;
    style.size = size;
    // A maxWidth of 0 means no wrapping, which is why three words measured without a width stay on
    // one line.
    return canvas.MeasureText(text, style, maxWidth);
  }
  // Declared before the canvas so that it is built first and also catches what the canvas logs
  // while it is being made.
  engine::Log::Capture log;
  platform::HeadlessRenderer canvas;
};

TEST_F(TextMeasure, GrowsWithLengthAndWrapsAtTheWidth) {
  auto one = Measure("Play");
  auto two = Measure("Play Play Play");
  EXPECT_GT(one.size.x, 0);
  EXPECT_GT(two.size.x, one.size.x * 2.5f);
  EXPECT_EQ(two.lines, 1);

  // One and a half words of width hold one word but not two, so three words take three lines.
  auto wrapped = Measure("Play Play Play", one.size.x * 1.5f);
  EXPECT_EQ(wrapped.lines, 3);
  EXPECT_LE(wrapped.size.x, one.size.x * 1.5f);
  EXPECT_NEAR(wrapped.size.y, two.size.y * 3, 2);

  auto bigger = Measure("Play", 0, 72);
  // Twice the size gives about twice the width. The 15 % margin leaves room for glyph widths that
  // don't scale exactly.
  EXPECT_NEAR(bigger.size.x, one.size.x * 2, one.size.x * 0.15f);
  EXPECT_EQ(Measure("a\nb\nc").lines, 3);
  EXPECT_EQ(Measure("").lines, 0);
}

TEST_F(TextMeasure, ScriptsWithoutSpacesWrapBetweenCharacters) {
  auto line = Measure("日本語のテキスト");
  // Eight characters of like width split four and four. The extra pixel keeps rounding from
  // pushing the fourth character to a third line.
  auto wrapped = Measure("日本語のテキスト", line.size.x / 2 + 1);
  EXPECT_EQ(wrapped.lines, 2);
}

TEST_F(TextMeasure, EveryLanguageFindsRealGlyphs) {
  struct Case {
    const char* language;
    const char* text;
  };
  const Case cases[] = {
      {"English", "Play again"},          {"Vietnamese", "Chơi lại từ đầu"},
      {"Spanish", "¡Jugar otra vez! ñ"},  {"Portuguese", "Jogar de novo ção"},
      {"German", "Nochmal spielen ß ü"},  {"Indonesian", "Main lagi"},
      {"Japanese", "もう一度プレイ"},     {"Korean", "다시 플레이"},
      {"Simplified Chinese", "再玩一次"}, {"Traditional Chinese", "再玩一次 體驗"},
      {"Russian", "Играть снова"},
  };
  for (const Case& c : cases) {
    auto m = Measure(c.text);
    EXPECT_GT(m.size.x, 0) << c.language;
    EXPECT_GT(m.size.y, 0) << c.language;
  }
  // Width and height alone would not prove much, since a placeholder box also has a size. The log
  // tells real glyphs from boxes.
  EXPECT_FALSE(log.Contains("Missing glyph")) << "a language fell back to boxes";
  EXPECT_FALSE(log.Contains("Font file missing"));
}

TEST_F(TextMeasure, AGlyphNoFontHasIsABoxAndLoggedOnce) {
  // A private-use character: no font carries it.
  auto m = Measure("a\xEE\x80\x80\xEE\x80\x80");
  EXPECT_GT(m.size.x, 0);
  // The three bytes are U+E000 in UTF-8. It stood twice in the first text and comes once more
  // here, and still only one line may be logged.
  Measure("\xEE\x80\x80");
  EXPECT_EQ(log.Count("Missing glyph U+E000"), 1);
}

TEST(HeadlessScreenshots, TextDrawsInItsColourInsideItsBox) {
  platform::HeadlessHost::Options options;
  options.screenWidth = 300;
  options.screenHeight = 200;
  platform::HeadlessHost host(options);
  host.AttachRenderer();
  struct TextSource : engine::DrawSource {
    void CollectDraw(engine::DrawList& list) override {
      TextStyle style;
      style.size = 60;
      style.bold = true;
      style.color = Color(0, 1, 0);
      style.align = engine::TextAlign::Left;
      list.AddText("█████", {0, 0, 150, 200}, style);
    }
  } source;
  // The renderer is given a pointer to a local object, so the source has to be removed again
  // before the test returns.
  engine::Renderer::Instance().AddSource(&source);
  host.Step();
  ASSERT_TRUE(host.Screenshot(TempFile("text.png").string()));
  int green = 0, outside = 0;
  for (int x = 0; x < 300; x += 3) {
    Color c = host.renderer()->PixelAt(x, 100);
    // Text of five blocks without spaces must break between characters to stay in the box. The
    // limit of 160 instead of 150 allows some pixels of overhang at the edge.
    if (Near(c, Color(0, 1, 0), 0.2f)) (x < 160 ? green : outside)++;
  }
  EXPECT_GT(green, 10);
  EXPECT_EQ(outside, 0) << "wrapped inside the 150 px box";
  engine::Renderer::Instance().RemoveSource(&source);
}

// A full-screen picture drawn at its own size lands pixel for pixel, mirrored when flipped: the
// software renderer's triangles once sheared a picture this large into two offset halves.
TEST(HeadlessScreenshots, AFullScreenPictureLandsPixelForPixelAndFlips) {
  const std::string path = platform::SdlRenderBackend::ResolveTexturePath("Sprites/UI/Splash");
  ASSERT_NE(path, "");
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on every platform, which the byte
  // offsets in filePixel depend on.
  SDL_Surface* file = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->w, 1080);
  ASSERT_EQ(file->h, 1920);
  auto filePixel = [&](int x, int y) {
    // Rows are stepped by pitch and not by width * 4, because SDL may pad the end of a row.
    const Uint8* p = static_cast<const Uint8*>(file->pixels) + y * file->pitch + x * 4;
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  };

  struct Case {
    bool flipX, flipY;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    platform::HeadlessHost::Options options;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    platform::HeadlessHost host(options);
    host.AttachRenderer();
    MakeCamera(Color::Black());
    // 1920 px over the camera's 10 units: 192 px a unit covers the screen at the picture's size.
    auto* go = GameObject::Create("Splash");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprite::Create("Sprites/UI/Splash", {}, {0.5f, 0.5f}, 192.0f);
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    host.Step(2);
    ASSERT_TRUE(host.Screenshot(TempFile("splash-full.png").string()));

    int same = 0, samples = 0;
    for (int y = 7; y < 1920; y += 61) {
      for (int x = 5; x < 1080; x += 37) {
        // The canvas counts rows from the bottom, the file from the top.
        const int fx = c.flipX ? 1079 - x : x, fy = c.flipY ? y : 1919 - y;
        // For example, canvas row 7 is file row 1919 - 7 = 1912 when upright, and file row 7 when
        // flipped vertically.
        same += Near(host.renderer()->PixelAt(x, y), filePixel(fx, fy), 0.04f) ? 1 : 0;
        ++samples;
      }
    }
    // The grid has 32 rows of 30 points, 960 samples, of which 960 * 98 / 100 = 940 must match.
    // The slack lets a few points differ, while a sheared or shifted half would fail far more.
    EXPECT_GE(same, samples * 98 / 100) << "flipX " << c.flipX << " flipY " << c.flipY << ": " << same << " of "
                                        << samples << " pixels match the picture";
  }
  // Freed only after the loop, since filePixel reads from this surface in each round.
  SDL_FreeSurface(file);
}
