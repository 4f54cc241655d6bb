#include "platform/common/SoftwareCanvas.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Log.h"
#include "platform/common/SdlRenderBackend.h"

namespace platform {
namespace {

void PutBig32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* kind, const unsigned char* data, size_t size) {
  PutBig32(out, static_cast<std::uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), kind, kind + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

// RGBA rows to PNG. Screenshots favour speed: run-length deflate at its fastest, with the "up" filter
// that keeps flat backgrounds and vertical runs cheap.
bool EncodePng(const SDL_Surface* surface, std::vector<unsigned char>& out) {
  const int w = surface->w, h = surface->h;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  std::vector<unsigned char> compressed(deflateBound(&z, static_cast<uLong>((rowBytes + 1) * h)));
  z.next_out = compressed.data();
  z.avail_out = static_cast<uInt>(compressed.size());
  std::vector<unsigned char> row(rowBytes + 1);
  const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
  for (int y = 0; y < h; ++y) {
    const unsigned char* cur = pixels + static_cast<size_t>(y) * surface->pitch;
    row[0] = y == 0 ? 0 : 2;
    if (y == 0) {
      std::copy(cur, cur + rowBytes, row.begin() + 1);
    } else {
      const unsigned char* prev = cur - surface->pitch;
      for (size_t i = 0; i < rowBytes; ++i) row[i + 1] = static_cast<unsigned char>(cur[i] - prev[i]);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    if (deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) {
      deflateEnd(&z);
      return false;
    }
  }
  size_t compressedSize = compressed.size() - z.avail_out;
  deflateEnd(&z);

  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(signature, signature + 8);
  std::vector<unsigned char> header;
  PutBig32(header, static_cast<std::uint32_t>(w));
  PutBig32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  PutChunk(out, "IHDR", header.data(), header.size());
  PutChunk(out, "IDAT", compressed.data(), compressedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return true;
}

}  // namespace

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
  std::vector<unsigned char> png;
  if (!EncodePng(surface_, png)) {
    engine::Log::Error("Cannot encode screenshot " + path);
    return false;
  }
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.flush();
    if (!file) {
      engine::Log::Error("Cannot write screenshot " + path);
      file.close();
      fs::remove(temp, ec);
      return false;
    }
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
