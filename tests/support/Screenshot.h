#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

namespace testsupport {

struct Rgb {
  int r, g, b;
};

// A PNG screenshot read back as RGBA, addressed in pixels from the top-left.
struct Shot {
  explicit Shot(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Shot() {
    if (surface) SDL_FreeSurface(surface);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;

  Rgb At(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  static bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
  }
  // Pixels near the colour in the box, sampling every step-th pixel each way.
  int Count(int left, int top, int width, int height, Rgb colour, int tolerance, int step = 1) const {
    int n = 0;
    for (int y = top; y < top + height; y += step) {
      for (int x = left; x < left + width; x += step) n += Near(At(x, y), colour, tolerance) ? 1 : 0;
    }
    return n;
  }
  SDL_Surface* surface = nullptr;
};

}  // namespace testsupport
