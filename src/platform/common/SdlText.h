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

  Layout LayoutText(std::string_view text, const engine::TextStyle& style, float maxWidth);
  int FaceFor(char32_t c, bool bold);
  _TTF_Font* Font(int face, bool bold, int pixelSize, int outline);
  float RunWidth(int face, bool bold, int pixelSize, const std::string& utf8, int count);
  const std::vector<Face>& Chain(bool bold) const { return bold ? bold_ : regular_; }

  std::vector<Face> regular_;
  std::vector<Face> bold_;
  std::map<std::tuple<bool, int, int, int>, _TTF_Font*> fonts_;
  std::unordered_map<char32_t, int> faceOf_[2];
  std::unordered_map<std::string, float> widths_;
  std::unordered_set<char32_t> reportedMissing_;
  std::unordered_set<std::string> reportedFonts_;
};

}  // namespace platform
