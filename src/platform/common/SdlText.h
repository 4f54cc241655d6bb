#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

struct SDL_Surface;
struct _TTF_Font;

namespace platform {

// Text laid out and drawn with TrueType fonts. Each character takes the first font of the
// chain that has it (Latin with Vietnamese and Cyrillic first, then a CJK font that also holds
// kana and Hangul); a character no font has is drawn as a box and logged once.
class SdlText {
 public:
  SdlText();
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  engine::TextLayout Measure(std::string_view text, const engine::TextStyle& style, float maxWidth);
  // A new surface (ARGB, the caller frees it) with the laid-out text; null for empty text.
  SDL_Surface* Render(std::string_view text, const engine::TextStyle& style, float maxWidth);

  // The font files of the chain, regular and bold.
  static std::vector<std::string> RegularChain();
  static std::vector<std::string> BoldChain();

  // The whole pixel sizes a style is drawn at: texts that differ only below these draw the same.
  static int PixelSize(const engine::TextStyle& style);
  static int OutlinePixels(const engine::TextStyle& style);

 private:
  struct Run {
    int face = -1;  // -1: characters no font has
    std::string utf8;
    int count = 0;  // characters
    float width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0;
  };
  struct Layout {
    std::vector<Line> lines;
    float width = 0;
    float lineHeight = 0;
    float height = 0;
  };
  struct Face {
    std::string path;
    bool synthBold = false;
  };
  // One open font per face, resized to each use: a font per size would keep a copy of the
  // face's tables and shaping caches for every size an animated text passes through.
  struct OpenFont {
    _TTF_Font* font = nullptr;
    bool tried = false;
    int pixelSize = 0;
    int outline = 0;
  };

  Layout LayoutText(std::string_view text, const engine::TextStyle& style, float maxWidth);
  int FaceFor(char32_t c, bool bold);
  // The face's font at that size and outline; valid until the next call for the same face.
  _TTF_Font* Font(int face, bool bold, int pixelSize, int outline);
  // The face's font at whatever size it has (glyph coverage does not depend on it).
  _TTF_Font* AnySize(int face, bool bold);
  float RunWidth(int face, bool bold, int pixelSize, const std::string& utf8, int count);
  const std::vector<Face>& Chain(bool bold) const { return bold ? bold_ : regular_; }

  std::vector<Face> regular_;
  std::vector<Face> bold_;
  std::map<std::tuple<bool, int>, OpenFont> fonts_;
  std::unordered_map<char32_t, int> faceOf_[2];
  std::unordered_map<std::string, float> widths_;
  std::unordered_set<char32_t> reportedMissing_;
  std::unordered_set<std::string> reportedFonts_;
};

}  // namespace platform
