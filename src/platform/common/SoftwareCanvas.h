#pragma once

#include <memory>
#include <string>

#include "engine/render/DrawList.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class SdlRenderBackend;

// The window's drawing code on SDL's software renderer over an in-memory surface: no display
// or video driver is needed. Screenshots of the window and of headless runs come from here.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height);
  virtual ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  bool ok() const { return surface_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Makes the canvas this size (the screen was resized).
  void Resize(int width, int height);

  // Draws the list onto the canvas.
  void Draw(const engine::DrawList& list);
  // Draws the list and writes the canvas as PNG (through a temporary file, so a reader never
  // sees half a picture).
  bool WritePng(const engine::DrawList& list, const std::string& path);
  // Writes the canvas as it stands.
  bool SaveCanvas(const std::string& path);
  // RGBA of one canvas pixel, with y measured from the bottom as the engine does.
  engine::Color PixelAt(int x, int y) const;

  SdlRenderBackend* backend() { return backend_.get(); }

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
