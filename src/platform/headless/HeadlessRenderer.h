#pragma once

#include <string>
#include <string_view>

#include "engine/render/RenderBackend.h"
#include "platform/common/SoftwareCanvas.h"

namespace platform {

// The headless run's backend: texture sizes and text measures from the real images and fonts,
// and pictures on a software canvas. Frames are only drawn when a picture is asked for, so
// attached runs stay fast.
class HeadlessRenderer : public engine::RenderBackend, public SoftwareCanvas {
 public:
  HeadlessRenderer(int width, int height) : SoftwareCanvas(width, height) {}

  // Draws nothing: a picture is drawn from the renderer's last list when asked for.
  void Present(const engine::DrawList&) override {}
  engine::Vector2 TextureSize(const std::string& texture) override;
  engine::TextLayout MeasureText(std::string_view text, const engine::TextStyle& style, float maxWidth) override;
};

}  // namespace platform
