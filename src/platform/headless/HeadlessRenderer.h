#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderBackend.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class SdlRenderBackend;

// Draws the engine's draw list with the window's drawing code, on SDL's software renderer over
// an in-memory surface: no display or video driver is needed. Frames are only drawn when a
// picture is asked for, so attached runs stay fast.
class HeadlessRenderer : public engine::RenderBackend {
 public:
  HeadlessRenderer(int width, int height);
  ~HeadlessRenderer() override;
  HeadlessRenderer(const HeadlessRenderer&) = delete;
  HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

  bool ok() const { return surface_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Makes the canvas this size (the screen was resized).
  void Resize(int width, int height);

  // Draws nothing: a picture is drawn from the renderer's last list when asked for.
  void Present(const engine::DrawList& list) override;
  engine::Vector2 TextureSize(const std::string& texture) override;
  engine::TextLayout MeasureText(std::string_view text, const engine::TextStyle& style, float maxWidth) override;

  // Draws the list onto the canvas.
  void Draw(const engine::DrawList& list);
  // Draws the list and writes the canvas as PNG (through a temporary file, so a reader never
  // sees half a picture).
  bool WritePng(const engine::DrawList& list, const std::string& path);
  // Writes the canvas as it stands.
  bool SaveCanvas(const std::string& path);
  // RGBA of one canvas pixel, with y measured from the bottom as the engine does.
  engine::Color PixelAt(int x, int y) const;

  SdlRenderBackend& backend() { return *backend_; }

 private:
  void Create();
  void Destroy();

  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderBackend> backend_;
};

}  // namespace platform
