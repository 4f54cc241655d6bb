#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;

namespace platform {

// Draws the engine's draw list on an SDL renderer (a window's or a software one over a
// surface): triangles through geometry calls, textures from PNG files under
// assets/Resources, text through SdlText. A missing texture draws a magenta and black checker
// and is logged once. Texts and pictures not drawn for a while are let go; a picture of megabytes
// is kept at the size that covers the output.
class SdlRenderBackend : public engine::RenderBackend {
 public:
  // Borrows the renderer, which must outlive the backend.
  explicit SdlRenderBackend(SDL_Renderer* renderer);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  // Clears, draws the list and shows the frame.
  void Present(const engine::DrawList& list) override;
  // Clears and draws, without showing (screenshots read the result).
  void Render(const engine::DrawList& list);
  engine::Vector2 TextureSize(const std::string& texture) override;
  engine::TextLayout MeasureText(std::string_view text, const engine::TextStyle& style, float maxWidth) override;

  void SetClearColor(engine::Color color);
  SDL_Renderer* renderer() const;
  // How many rendered texts and pictures the renderer holds now.
  std::size_t heldTexts() const;
  std::size_t heldPictures() const;
  // The pixel bytes of the pictures held (a large one drawn into a smaller output is kept smaller).
  long long heldPictureBytes() const;

  // The file for a resource path, or empty when the path leaves the folder or no file exists. An
  // absolute path is accepted only for a picture in the bundle sprite cache.
  static std::string ResolveTexturePath(const std::string& texture);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
