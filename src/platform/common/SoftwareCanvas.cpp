#include "platform/common/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"
#include "platform/common/SdlRenderBackend.h"

namespace platform {

SoftwareCanvas::SoftwareCanvas(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  Create();
}

SoftwareCanvas::~SoftwareCanvas() {
  Destroy();
}

void SoftwareCanvas::Create() {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ABGR8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    engine::Log::Error(std::string("Cannot make the software canvas: ") + SDL_GetError());
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return;
  }
  backend_ = std::make_unique<SdlRenderBackend>(renderer_);
}

void SoftwareCanvas::Destroy() {
  backend_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

void SoftwareCanvas::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_ && surface_) return;
  Destroy();
  width_ = width;
  height_ = height;
  Create();
}

void SoftwareCanvas::Draw(const engine::DrawList& list) {
  if (!backend_) return;
  backend_->Render(list);
  SDL_RenderFlush(renderer_);
}

bool SoftwareCanvas::SaveCanvas(const std::string& path) {
  if (!surface_) return false;
  namespace fs = std::filesystem;
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path temp = target;
  temp += ".tmp";
  if (IMG_SavePNG(surface_, temp.string().c_str()) != 0) {
    engine::Log::Error("Cannot write screenshot " + path + ": " + IMG_GetError());
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    engine::Log::Error("Cannot write screenshot " + path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool SoftwareCanvas::WritePng(const engine::DrawList& list, const std::string& path) {
  Draw(list);
  return SaveCanvas(path);
}

engine::Color SoftwareCanvas::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return engine::Color::Clear();
  int row = height_ - 1 - y;
  const auto* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
  Uint32 value = *reinterpret_cast<const Uint32*>(p);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace platform
