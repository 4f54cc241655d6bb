/*
 * Answers size and text queries from the canvas's backend when there is one; without it a texture
 * gets a default size and text the engine's approximate layout.
 */
#include "platform/headless/HeadlessRenderer.h"

#include "platform/common/SdlRenderBackend.h"

namespace platform {

engine::Vector2 HeadlessRenderer::TextureSize(const std::string& texture) {
  return backend() ? backend()->TextureSize(texture) : engine::Vector2{};
}

engine::TextLayout HeadlessRenderer::MeasureText(std::string_view text, const engine::TextStyle& style,
                                                 float maxWidth) {
  return backend() ? backend()->MeasureText(text, style, maxWidth)
                   : engine::ApproximateTextLayout(text, style, maxWidth);
}

}  // namespace platform
