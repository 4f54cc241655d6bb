#include "platform/common/SoftwareCanvas.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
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

// Rows are filtered and deflated in this many stripes at once. Each stripe is a raw deflate run
// that ends on a byte boundary without a final block, so the stripes join into one zlib stream;
// the count is fixed so that a picture's file is the same on every machine.
constexpr int kStripes = 8;
constexpr int kMinStripeRows = 64;

struct Stripe {
  // Left uninitialised: deflate writes it, and zeroing the bound first costs as much.
  std::unique_ptr<unsigned char[]> data;
  size_t size = 0;
  uLong adler = 1;
  uLong length = 0;
  bool ok = false;
};

// Rows y0..y1 with the "up" filter (none on the picture's first row), as deflate data that the
// next stripe can follow, or that ends the stream when last.
void EncodeStripe(const SDL_Surface* surface, int y0, int y1, bool last, Stripe& out) {
  const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
  out.length = static_cast<uLong>((rowBytes + 1) * static_cast<size_t>(y1 - y0));
  // Room for the flush marker that closes a stripe, past deflate's own bound.
  const size_t capacity = deflateBound(&z, out.length) + 64;
  out.data.reset(new unsigned char[capacity]);
  z.next_out = out.data.get();
  z.avail_out = static_cast<uInt>(capacity);
  std::vector<unsigned char> row(rowBytes + 1);
  const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
  bool ok = true;
  for (int y = y0; y < y1 && ok; ++y) {
    const unsigned char* cur = pixels + static_cast<size_t>(y) * surface->pitch;
    row[0] = y == 0 ? 0 : 2;
    if (y == 0) {
      std::copy(cur, cur + rowBytes, row.begin() + 1);
    } else {
      const unsigned char* prev = cur - surface->pitch;
      unsigned char* dst = row.data() + 1;
      for (size_t i = 0; i < rowBytes; ++i) dst[i] = static_cast<unsigned char>(cur[i] - prev[i]);
    }
    out.adler = adler32(out.adler, row.data(), static_cast<uInt>(row.size()));
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 < y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    const int result = deflate(&z, flush);
    ok =
        result != Z_STREAM_ERROR && z.avail_in == 0 && (flush != Z_FINISH || result == Z_STREAM_END) && z.avail_out > 0;
  }
  out.size = capacity - z.avail_out;
  deflateEnd(&z);
  out.ok = ok;
}

// RGBA rows to PNG. Screenshots favour speed: run-length deflate at its fastest, with the "up" filter
// that keeps flat backgrounds and vertical runs cheap, and the stripes encoded on several threads.
bool EncodePng(const SDL_Surface* surface, std::vector<unsigned char>& out) {
  const int w = surface->w, h = surface->h;
  const int stripes = std::clamp(h / kMinStripeRows, 1, kStripes);
  std::vector<Stripe> parts(static_cast<size_t>(stripes));
  auto encode = [&](int i) {
    EncodeStripe(surface, h * i / stripes, h * (i + 1) / stripes, i + 1 == stripes, parts[i]);
  };
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(stripes - 1));
  for (int i = 1; i < stripes; ++i) {
    try {
      workers.emplace_back(encode, i);
    } catch (const std::system_error&) {
      encode(i);
    }
  }
  encode(0);
  for (std::thread& t : workers) t.join();

  // The zlib wrapper: header for the fastest level, the stripes, then the checksum of them all.
  std::vector<unsigned char> compressed = {0x78, 0x01};
  uLong adler = adler32(0L, nullptr, 0);
  for (const Stripe& part : parts) {
    if (!part.ok) return false;
    compressed.insert(compressed.end(), part.data.get(), part.data.get() + part.size);
    adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
  }
  PutBig32(compressed, static_cast<std::uint32_t>(adler));
  const size_t compressedSize = compressed.size();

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
