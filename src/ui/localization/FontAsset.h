#pragma once

#include <memory>
#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Math.h"

// A font as the engine's text takes it: a family name the renderer knows.
namespace fonts {
// Latin, Vietnamese and Cyrillic.
inline constexpr const char* kLatinFamily = "DejaVu Sans";
// Chinese, Japanese and Korean.
inline constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
}  // namespace fonts

// How a text draws: shared by every text of a language, never changed by a text.
struct TextMaterial {
  std::string name;
  engine::Color outlineColor = engine::Color::Clear();
  float outlineWidth = 0.0f;  // 0: no outline
};
using TextMaterialPtr = std::shared_ptr<const TextMaterial>;

// Names a font to load on demand: a resource whose text is the JSON {"family": "..."}.
struct FontAssetReference {
  std::string address;
  bool empty() const { return address.empty(); }
  const std::string& ToString() const { return address; }
};

// A font load in flight or done: progress and completion from the operation, the family once
// loaded. Releasing drops the loaded font.
class FontLoadHandle : public engine::AsyncOperation {
 public:
  explicit FontLoadHandle(FontAssetReference reference) : reference_(std::move(reference)) {}

  const FontAssetReference& reference() const { return reference_; }
  const std::string& font() const { return font_; }
  void SetFont(std::string family) { font_ = std::move(family); }
  bool released() const { return released_; }
  void Release() {
    released_ = true;
    font_.clear();
  }
  std::string ToString() const { return "FontLoadHandle(" + reference_.address + ")"; }

 private:
  FontAssetReference reference_;
  std::string font_;
  bool released_ = false;
};
using FontLoadHandlePtr = std::shared_ptr<FontLoadHandle>;
