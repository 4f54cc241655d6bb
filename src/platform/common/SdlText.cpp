/*
 * Lays out text and draws it into a surface with SDL_ttf, taking for each character the first font
 * of a chain that has it. Measure and Render both go through LayoutText, so the measured size and
 * the drawn lines come from the same breaks. LayoutText groups characters into runs of one face,
 * runs into words and words into lines; Render then draws the runs, outline before fill. Font
 * handles, face choices and run widths are cached in the object, and a handle is resized in place,
 * so ask Font for it right before use.
 */
#include "platform/common/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"

namespace platform {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Coverage is the same at every size; fonts opened to ask about glyphs use this one.
constexpr int kProbeSize = 16;
// The width cache is emptied whole once it holds more than this, which bounds its memory at the
// cost of measuring again.
constexpr size_t kMaxCachedWidths = 20000;

// The bytes are a view into the decoded string, which must outlive this and stay unchanged.
struct Decoded {
  char32_t code;
  std::string_view bytes;
};

// UTF-8 to code points; a broken sequence reads as U+FFFD one byte at a time.
std::vector<Decoded> Decode(std::string_view s) {
  std::vector<Decoded> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE4 >> 4 is 0xE, so three bytes. Zero marks a
    // byte that cannot start a sequence, such as a stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t code = 0xFFFD;
    if (len == 0 || i + len > s.size()) {
      len = 1;
    } else if (len == 1) {
      code = c;
    } else {
      // The mask keeps the lead byte's payload, and each further byte adds six bits: E4 B8 AD
      // gives 0x4, then 0x138, then 0x4E2D.
      code = c & (0x7F >> len);
      bool ok = true;
      for (int k = 1; k < len; ++k) {
        auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        code = (code << 6) | (cc & 0x3F);
      }
      if (!ok) {
        code = 0xFFFD;
        // Only the lead byte is consumed, so a good character right behind it survives: C3 41
        // reads as U+FFFD and then 'A'.
        len = 1;
      }
    }
    out.push_back({code, s.substr(i, static_cast<size_t>(len))});
    i += static_cast<size_t>(len);
  }
  return out;
}

// Scripts written without spaces break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x30FF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Alpha is dropped here: SdlRenderBackend applies it to the whole texture when drawing, so a
// fading text keeps its cached texture.
SDL_Color ToSdl(engine::Color c) {
  auto u = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {u(c.r), u(c.g), u(c.b), 255};
}

}  // namespace

// Rounds to whole pixels within 1 to 512, so 23.6 gives 24 and 0 gives 1. The backend's text key
// uses the same value, so sizes that round alike share a texture.
int SdlText::PixelSize(const engine::TextStyle& style) {
  return std::clamp(static_cast<int>(std::lround(style.size)), 1, 512);
}

// A visible outline is at least one pixel: a width of 0.3 rounds to 0 and is raised to 1. Zero
// means no outline pass.
int SdlText::OutlinePixels(const engine::TextStyle& style) {
  return style.outlineWidth > 0 && style.outlineColor.a > 0
             ? std::max(1, static_cast<int>(std::lround(style.outlineWidth)))
             : 0;
}

std::vector<std::string> SdlText::RegularChain() {
  return {kDejaVu, kMicroHei};
}

std::vector<std::string> SdlText::BoldChain() {
  return {kDejaVuBold, kMicroHei};
}

// The bold faces are listed one by one because each carries its own synthBold flag; their order
// matches BoldChain.
SdlText::SdlText() {
  TTF_Init();
  for (const std::string& p : RegularChain()) regular_.push_back({p, false});
  bold_.push_back({kDejaVuBold, false});
  bold_.push_back({kMicroHei, true});
}

SdlText::~SdlText() {
  // Fonts must be closed while SDL_ttf is still initialised, hence before TTF_Quit.
  for (auto& [key, open] : fonts_) {
    if (open.font) TTF_CloseFont(open.font);
  }
  TTF_Quit();
}

// Opens a face on first request and returns it at whatever size and outline it was last set to,
// which is enough for glyph queries. The tried flag makes a failed open final, so later calls
// return null without touching the file again.
TTF_Font* SdlText::AnySize(int face, bool bold) {
  OpenFont& open = fonts_[std::make_tuple(bold, face)];
  if (open.tried) return open.font;
  open.tried = true;
  const Face& f = Chain(bold)[static_cast<size_t>(face)];
  open.font = TTF_OpenFontIndex(f.path.c_str(), kProbeSize, 0);
  open.pixelSize = kProbeSize;
  if (!open.font) {
    if (reportedFonts_.insert(f.path).second) {
      engine::Log::Error("Font file missing or unreadable: " + f.path + " (" + TTF_GetError() + ")");
    }
  } else if (f.synthBold) {
    TTF_SetFontStyle(open.font, TTF_STYLE_BOLD);
  }
  return open.font;
}

// Each weight and face has a single handle, so this changes the font that earlier callers got too.
// Size and outline are set only when they differ, since SDL_ttf drops its cached glyphs on a
// change.
TTF_Font* SdlText::Font(int face, bool bold, int pixelSize, int outline) {
  TTF_Font* font = AnySize(face, bold);
  if (!font) return nullptr;
  OpenFont& open = fonts_[std::make_tuple(bold, face)];
  if (open.pixelSize != pixelSize) {
    TTF_SetFontSize(font, pixelSize);
    open.pixelSize = pixelSize;
  }
  if (open.outline != outline) {
    TTF_SetFontOutline(font, outline);
    open.outline = outline;
  }
  return font;
}

// Returns the index of the first face in the chain with the glyph, or -1 for none. Both results
// are cached per weight, while the missing-glyph warning is shared by the two weights.
int SdlText::FaceFor(char32_t c, bool bold) {
  auto& cache = faceOf_[bold ? 1 : 0];
  auto it = cache.find(c);
  if (it != cache.end()) return it->second;
  int found = -1;
  const auto& chain = Chain(bold);
  for (size_t i = 0; i < chain.size() && found < 0; ++i) {
    TTF_Font* font = AnySize(static_cast<int>(i), bold);
    if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) found = static_cast<int>(i);
  }
  if (found < 0 && reportedMissing_.insert(c).second) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    engine::Log::Warning(std::string("Missing glyph ") + buf + "; drawn as a box");
  }
  cache[c] = found;
  return found;
}

// The count matters only without a face: three missing characters at 20 pixels take 3 * 20 * 0.7 =
// 42. Real runs are measured without outline, so an outline never moves a line break.
float SdlText::RunWidth(int face, bool bold, int pixelSize, const std::string& utf8, int count) {
  if (face < 0) return static_cast<float>(count) * pixelSize * 0.7f;
  std::string key;
  key.reserve(utf8.size() + 12);
  // Bold adds 16 to the face index, so a chain must stay shorter than that. The separator below
  // keeps size 1 with text "2a" apart from size 12 with text "a".
  key += static_cast<char>(face + (bold ? 16 : 0));
  key += std::to_string(pixelSize);
  key += '\x1f';
  key += utf8;
  auto it = widths_.find(key);
  if (it != widths_.end()) return it->second;
  int w = 0, h = 0;
  if (TTF_Font* font = Font(face, bold, pixelSize, 0)) TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
  if (widths_.size() > kMaxCachedWidths) widths_.clear();
  widths_[key] = static_cast<float>(w);
  return static_cast<float>(w);
}

SdlText::Layout SdlText::LayoutText(std::string_view text, const engine::TextStyle& style, float maxWidth) {
  const bool bold = style.bold;
  const int px = PixelSize(style);
  const bool wrap = style.wrap && maxWidth > 0;
  Layout layout;
  // The first face sets the height of every line, including lines drawn with a fallback font.
  TTF_Font* primary = Font(0, bold, px, 0);
  float skip = primary ? static_cast<float>(TTF_FontLineSkip(primary)) : px * 1.2f;
  layout.lineHeight = skip * style.lineSpacing;

  // Words: characters up to and with the spaces after them; characters of scripts without
  // spaces are words of their own.
  struct Word {
    std::vector<Run> runs;
    float body = 0;   // width without the trailing spaces
    float total = 0;  // with them
  };
  auto measureRuns = [&](std::vector<Run>& runs) {
    float w = 0;
    for (Run& r : runs) {
      r.width = RunWidth(r.face, bold, px, r.utf8, r.count);
      w += r.width;
    }
    return w;
  };
  auto appendChar = [&](std::vector<Run>& runs, int face, const Decoded& d) {
    if (runs.empty() || runs.back().face != face) runs.push_back({face, {}, 0, 0});
    runs.back().utf8 += d.bytes;
    ++runs.back().count;
  };

  layout.lines.emplace_back();
  float lineBody = 0;  // width of the current line without its trailing spaces
  // The recorded width leaves out trailing spaces, so they do not shift centred or right-aligned
  // lines.
  auto finishLine = [&] {
    Line& l = layout.lines.back();
    l.width = lineBody;
    layout.width = std::max(layout.width, lineBody);
  };
  auto placeWord = [&](Word& w) {
    Line& line = layout.lines.back();
    // Here line.width includes the spaces already placed, but the new word counts without its own.
    // With a limit of 100 and 70 used, a body of 30 stays and 31 wraps. An empty line takes any
    // word, which avoids blank lines.
    if (wrap && !line.runs.empty() && line.width + w.body > maxWidth) {
      finishLine();
      layout.lines.emplace_back();
      lineBody = 0;
    }
    Line& target = layout.lines.back();
    lineBody = target.width + w.body;
    target.width += w.total;
    // Neighbouring runs of one face merge, so Render can draw them as one string.
    for (Run& r : w.runs) {
      if (!target.runs.empty() && target.runs.back().face == r.face) {
        target.runs.back().utf8 += r.utf8;
        target.runs.back().count += r.count;
        target.runs.back().width += r.width;
      } else {
        target.runs.push_back(std::move(r));
      }
    }
  };

  std::vector<Decoded> chars = Decode(text);
  size_t i = 0;
  while (i < chars.size()) {
    char32_t c = chars[i].code;
    if (c == '\n') {
      finishLine();
      layout.lines.emplace_back();
      lineBody = 0;
      ++i;
      continue;
    }
    Word word;
    std::vector<Run> spaces;
    // The word's body.
    while (i < chars.size()) {
      char32_t k = chars[i].code;
      if (k == '\n' || k == ' ' || k == '\t') break;
      // Such a character ends the word before it and, by the check below, forms a word alone.
      if (BreaksAnywhere(k) && !word.runs.empty()) break;
      if (k < 0x20 || k == 0x7F) {
        ++i;
        continue;
      }
      appendChar(word.runs, FaceFor(k, bold), chars[i]);
      ++i;
      if (BreaksAnywhere(k)) break;
    }
    word.body = measureRuns(word.runs);
    // A word wider than a whole line is cut between characters.
    if (wrap && word.body > maxWidth && (word.runs.size() > 1 || (!word.runs.empty() && word.runs[0].count > 1))) {
      std::vector<Run> piece;
      // These views point into word.runs, which must stay untouched until the loop ends.
      std::vector<Decoded> wordChars;
      for (const Run& r : word.runs) {
        for (const Decoded& d : Decode(r.utf8)) wordChars.push_back(d);
      }
      for (const Decoded& d : wordChars) {
        // The piece is measured again with each added character. With a limit of 50 and characters
        // 20 wide, the third makes 60, so two are placed and the third starts the next piece.
        std::vector<Run> trial = piece;
        appendChar(trial, FaceFor(d.code, bold), d);
        float w = measureRuns(trial);
        if (w > maxWidth && !piece.empty()) {
          Word part{piece, measureRuns(piece), 0};
          part.total = part.body;
          placeWord(part);
          finishLine();
          layout.lines.emplace_back();
          lineBody = 0;
          piece.clear();
          appendChar(piece, FaceFor(d.code, bold), d);
        } else {
          piece = std::move(trial);
        }
      }
      // The remainder goes on as an ordinary word, so following text can share its line.
      word.runs = piece;
      word.body = measureRuns(word.runs);
    }
    // Its trailing spaces.
    while (i < chars.size() && (chars[i].code == ' ' || chars[i].code == '\t')) {
      // A tab becomes a single space.
      Decoded space{' ', " "};
      appendChar(spaces, FaceFor(' ', bold), space);
      ++i;
    }
    word.total = word.body + measureRuns(spaces);
    for (Run& r : spaces) word.runs.push_back(std::move(r));
    placeWord(word);
  }
  finishLine();
  // Empty text measures as zero lines, while a lone newline gives two.
  if (text.empty()) layout.lines.clear();
  layout.height = static_cast<float>(layout.lines.size()) * layout.lineHeight;
  return layout;
}

// The outline is not included: a layout 41 wide with an outline of 2 is rendered 45 wide.
engine::TextLayout SdlText::Measure(std::string_view text, const engine::TextStyle& style, float maxWidth) {
  Layout l = LayoutText(text, style, maxWidth);
  return {{std::ceil(l.width), std::ceil(l.height)}, static_cast<int>(l.lines.size())};
}

// The caller owns the surface and must free it. Null means there is nothing to draw or the surface
// could not be created.
SDL_Surface* SdlText::Render(std::string_view text, const engine::TextStyle& style, float maxWidth) {
  Layout layout = LayoutText(text, style, maxWidth);
  if (layout.lines.empty() || layout.width <= 0) return nullptr;
  const bool bold = style.bold;
  const int px = PixelSize(style);
  const int outline = OutlinePixels(style);
  const int width = static_cast<int>(std::ceil(layout.width)) + outline * 2;
  const int height = static_cast<int>(std::ceil(layout.height)) + outline * 2;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) return nullptr;
  SDL_FillRect(target, nullptr, 0);
  TTF_Font* primary = Font(0, bold, px, 0);
  const int primaryAscent = primary ? TTF_FontAscent(primary) : px;

  // Outline first, then the letters over it.
  for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
    const bool outlinePass = pass == 0;
    SDL_Color color = ToSdl(outlinePass ? style.outlineColor : style.color);
    for (size_t li = 0; li < layout.lines.size(); ++li) {
      const Line& line = layout.lines[li];
      // Lines are aligned within the widest one, so a line of 60 under one of 100 starts at 20.
      // Placing the whole block in its box is left to the backend.
      float x = 0;
      if (style.align == engine::TextAlign::Top || style.align == engine::TextAlign::Center ||
          style.align == engine::TextAlign::Bottom) {
        x = (layout.width - line.width) * 0.5f;
      } else if (style.align == engine::TextAlign::TopRight || style.align == engine::TextAlign::Right ||
                 style.align == engine::TextAlign::BottomRight) {
        x = layout.width - line.width;
      }
      const float top = static_cast<float>(li) * layout.lineHeight;
      for (const Run& run : line.runs) {
        if (run.face < 0) {
          if (!outlinePass) {
            // A box per missing character, so the gap is visible.
            SDL_Rect box{static_cast<int>(x + outline + px * 0.1f), static_cast<int>(top + outline + px * 0.15f),
                         std::max(2, static_cast<int>(px * 0.5f)), std::max(2, static_cast<int>(px * 0.75f))};
            Uint32 c = SDL_MapRGBA(target->format, color.r, color.g, color.b, 255);
            for (int k = 0; k < run.count; ++k) {
              SDL_Rect r = box;
              r.x += static_cast<int>(k * px * 0.7f);
              int t = std::max(1, px / 16);
              SDL_Rect edges[4] = {
                  {r.x, r.y, r.w, t}, {r.x, r.y + r.h - t, r.w, t}, {r.x, r.y, t, r.h}, {r.x + r.w - t, r.y, t, r.h}};
              SDL_FillRects(target, edges, 4, c);
            }
          }
          x += run.width;
          continue;
        }
        std::string visible = run.utf8;
        while (!visible.empty() && visible.back() == ' ') visible.pop_back();
        TTF_Font* plain = Font(run.face, bold, px, 0);
        if (!plain || visible.empty()) {
          x += run.width;
          continue;
        }
        // Runs of other fonts share the line's baseline.
        const int baseline = primaryAscent - TTF_FontAscent(plain);
        // This may set an outline on the same handle as plain, so the ascent is read first, at
        // outline 0 like primaryAscent.
        TTF_Font* font = Font(run.face, bold, px, outlinePass ? outline : 0);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, visible.c_str(), color);
        if (glyphs) {
          // Outlined glyphs reach outline pixels further on each side, so they start at the edge
          // and the fill is moved in by that amount to sit centred on them.
          SDL_Rect dst{static_cast<int>(std::lround(x)) + (outlinePass ? 0 : outline),
                       static_cast<int>(std::lround(top)) + baseline + (outlinePass ? 0 : outline), glyphs->w,
                       glyphs->h};
          // The fill must blend over the outline beneath it; otherwise pixels are copied with
          // their alpha onto the transparent surface, keeping soft edges intact.
          SDL_SetSurfaceBlendMode(glyphs, outline > 0 && !outlinePass ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
          SDL_BlitSurface(glyphs, nullptr, target, &dst);
          SDL_FreeSurface(glyphs);
        }
        x += run.width;
      }
    }
  }
  return target;
}

}  // namespace platform
