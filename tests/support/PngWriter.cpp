#include "support/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

namespace testsupport {

std::string MakePng(int width, int height, engine::Color color) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  auto byte = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
  // A PNG of one colour is never bigger than its raw pixels plus its headers.
  std::string buffer(static_cast<size_t>(width) * height * 4 + 1024, '\0');
  std::string out;
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) out.assign(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace testsupport
