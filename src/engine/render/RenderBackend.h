#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

struct TextLayout {
  Vector2 size;  // width and height of the laid-out text, pixels
  int lines = 0;
};

// What a backend gives the engine: presenting a frame, texture sizes and text measurement.
// The window and the headless screenshots implement it on SDL; logic tests use none, and then
// text is measured with a fixed advance per character.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Present(const DrawList& list) = 0;
  // Pixel size of a texture by resource path; zero when it cannot be loaded.
  virtual Vector2 TextureSize(const std::string& texture) = 0;
  virtual TextLayout MeasureText(std::string_view text, const TextStyle& style, float maxWidth) = 0;
};

// Measurement used when no backend is attached.
TextLayout ApproximateTextLayout(std::string_view text, const TextStyle& style, float maxWidth);

}  // namespace engine
