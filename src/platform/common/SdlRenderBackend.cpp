#include "platform/common/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/render/TextureFiles.h"
#include "platform/common/SdlText.h"

namespace platform {
namespace {

// Rendered texts not drawn for this many frames are let go.
constexpr int kTextKeepFrames = 120;
// Pictures too, after longer (five seconds at sixty frames a second): the splash, a closed screen's
// art. One that comes back is read again, as on its first showing.
constexpr int kTextureKeepFrames = 300;
// A full-screen picture (a splash) is let go after a second: it alone holds megabytes.
constexpr int kLargeTextureKeepFrames = 60;
constexpr long long kLargeTextureBytes = 4LL << 20;
constexpr int kPlaceholderSize = 64;
constexpr int kPlaceholderCell = 8;

// A picture of megabytes drawn into a smaller output (a 1080x1920 background in a 540x960 window)
// is kept at the size that covers the output: a quarter of the memory there, and the same pixels to
// the eye, as the renderer would shrink it as much when drawing. Null when it stays as it is.
SDL_Surface* FitToOutput(SDL_Surface* surface, int outW, int outH) {
  if (4LL * surface->w * surface->h < kLargeTextureBytes || outW <= 0 || outH <= 0) return nullptr;
  const double scale = std::max(static_cast<double>(outW) / surface->w, static_cast<double>(outH) / surface->h);
  if (scale >= 1.0) return nullptr;
  const int w = std::max(1, static_cast<int>(std::ceil(surface->w * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(surface->h * scale)));
  SDL_Surface* source = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!source) return nullptr;
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (fitted && SDL_SoftStretchLinear(source, nullptr, fitted, nullptr) != 0) {
    SDL_FreeSurface(fitted);
    fitted = nullptr;
  }
  if (source != surface) SDL_FreeSurface(source);
  return fitted;
}

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool SameClip(const engine::DrawItem& a, const engine::DrawItem& b) {
  return a.clip == b.clip && (!a.clip || a.clipRect == b.clipRect);
}

// What the pixels of a text depend on, sizes in whole pixels and colours in bytes as it is drawn:
// a word that grows by fractions of a pixel a frame reuses its texture instead of making one a frame.
std::string TextKey(const std::string& text, const engine::TextStyle& s, float maxWidth) {
  const int outline = SdlText::OutlinePixels(s);
  const engine::Color edge = outline > 0 ? s.outlineColor : engine::Color(0, 0, 0, 0);
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s|%d|%d|%d,%d,%d|%d|%d,%d,%d|%d|%d|%.3f|%.1f", s.font.c_str(), SdlText::PixelSize(s),
                s.bold ? 1 : 0, Channel(s.color.r), Channel(s.color.g), Channel(s.color.b), outline, Channel(edge.r),
                Channel(edge.g), Channel(edge.b), static_cast<int>(s.align), s.wrap ? 1 : 0, s.lineSpacing,
                s.wrap ? maxWidth : 0.0f);
  return std::string(buf) + '\x1f' + text;
}

}  // namespace

struct SdlRenderBackend::Impl {
  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    // The texture's own pixels, fewer than the file's when it was fitted to the output.
    int width = 0;
    int height = 0;
    long long fileBytes = 0;
    // The output a fitted picture was made for; a larger one reads it again.
    int fittedW = 0;
    int fittedH = 0;
    long long lastFrame = 0;
  };
  struct Size {
    int width = 0;
    int height = 0;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    long long lastFrame = 0;
  };

  SDL_Renderer* renderer = nullptr;
  SdlText text;
  std::unordered_map<std::string, TextureEntry> textures;
  // Sizes outlive the pictures let go, so layout never reads a file again.
  std::unordered_map<std::string, Size> sizes;
  std::unordered_map<std::string, TextEntry> texts;
  SDL_Texture* placeholder = nullptr;
  engine::Color clearColor = engine::Color::Black();
  long long frame = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> batch;

  ~Impl() {
    for (auto& [name, e] : textures) {
      if (e.texture) SDL_DestroyTexture(e.texture);
    }
    for (auto& [key, e] : texts) {
      if (e.texture) SDL_DestroyTexture(e.texture);
    }
    if (placeholder) SDL_DestroyTexture(placeholder);
  }

  SDL_Texture* Placeholder() {
    if (placeholder) return placeholder;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255), black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
    for (int y = 0; y < kPlaceholderSize; y += kPlaceholderCell) {
      for (int x = 0; x < kPlaceholderSize; x += kPlaceholderCell) {
        SDL_Rect r{x, y, kPlaceholderCell, kPlaceholderCell};
        SDL_FillRect(s, &r, ((x + y) / kPlaceholderCell) % 2 ? black : magenta);
      }
    }
    placeholder = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    return placeholder;
  }

  TextureEntry& Texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    TextureEntry entry;
    std::string path = ResolveTexturePath(name);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    Size fileSize;
    if (surface) {
      fileSize = {surface->w, surface->h};
      entry.fileBytes = 4LL * surface->w * surface->h;
      int outW = 0, outH = 0;
      SDL_GetRendererOutputSize(renderer, &outW, &outH);
      if (SDL_Surface* fitted = FitToOutput(surface, outW, outH)) {
        SDL_FreeSurface(surface);
        surface = fitted;
        entry.fittedW = outW;
        entry.fittedH = outH;
      }
      entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
      if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
      }
    }
    if (!entry.texture) {
      entry = {};
      engine::Log::Warning("Missing texture \"" + name + "\"" +
                           (path.empty() ? std::string() : std::string(": ") + IMG_GetError()) +
                           "; drawing a placeholder");
    }
    entry.lastFrame = frame;
    sizes[name] = fileSize;
    return textures.emplace(name, entry).first->second;
  }

  const TextureEntry& Drawn(const std::string& name, int outW, int outH) {
    auto it = textures.find(name);
    if (it != textures.end()) {
      TextureEntry& held = it->second;
      if (held.fittedW <= 0 || (outW <= held.fittedW && outH <= held.fittedH)) {
        held.lastFrame = frame;
        return held;
      }
      // The window grew past the size the picture was kept at.
      SDL_DestroyTexture(held.texture);
      textures.erase(it);
    }
    TextureEntry& entry = Texture(name);
    entry.lastFrame = frame;
    return entry;
  }

  // A missing picture's entry stays, so it is reported once.
  void DropStaleTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
      const TextureEntry& e = it->second;
      const bool large = e.fileBytes >= kLargeTextureBytes;
      if (e.texture && frame - e.lastFrame > (large ? kLargeTextureKeepFrames : kTextureKeepFrames)) {
        SDL_DestroyTexture(it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  const TextEntry* Text(const engine::DrawItem& item) {
    float maxWidth = item.box.width;
    std::string key = TextKey(item.text, item.style, maxWidth);
    auto it = texts.find(key);
    if (it == texts.end()) {
      TextEntry entry;
      if (SDL_Surface* s = text.Render(item.text, item.style, maxWidth)) {
        entry.texture = SDL_CreateTextureFromSurface(renderer, s);
        entry.width = s->w;
        entry.height = s->h;
        SDL_FreeSurface(s);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      }
      it = texts.emplace(std::move(key), entry).first;
    }
    it->second.lastFrame = frame;
    return &it->second;
  }

  void DropStaleTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastFrame > kTextKeepFrames) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A plain axis-aligned rectangle of one colour: filled directly, which is much faster on the
  // software renderer than rasterizing two triangles (and opaque fills skip blending).
  SDL_FRect fillRect{};
  SDL_Color fillColor{};
  bool FillIfRect(const engine::DrawList& list, const engine::DrawItem& item, int outputHeight) {
    if (item.indexCount != 6 || item.firstIndex < 0 || item.firstIndex + 6 > static_cast<int>(list.indices.size())) {
      return false;
    }
    const int* idx = &list.indices[static_cast<size_t>(item.firstIndex)];
    int b = idx[0];
    if (b < 0 || b + 3 >= static_cast<int>(list.vertices.size()) || idx[1] != b + 1 || idx[2] != b + 2 || idx[3] != b ||
        idx[4] != b + 2 || idx[5] != b + 3) {
      return false;
    }
    const engine::Vertex* v = &list.vertices[static_cast<size_t>(b)];
    for (int k = 1; k < 4; ++k) {
      if (!(v[k].color == v[0].color)) return false;
    }
    bool sides = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                 v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    if (!sides) return false;
    float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
    float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
    fillRect = {x0, outputHeight - y1, x1 - x0, y1 - y0};
    fillColor = {Channel(v[0].color.r), Channel(v[0].color.g), Channel(v[0].color.b), Channel(v[0].color.a)};
    return true;
  }

  // A whole, unrotated picture (or a part of one) of one tint: copied as a rectangle. The software
  // renderer's triangles lose precision on large pictures and shear the two halves apart.
  SDL_Rect copySource{};
  SDL_FRect copyTarget{};
  SDL_RendererFlip copyFlip = SDL_FLIP_NONE;
  bool CopyIfRect(const engine::DrawList& list, const engine::DrawItem& item, const TextureEntry& texture,
                  int outputHeight) {
    if (!texture.texture || !FillIfRect(list, item, outputHeight)) return false;
    const engine::Vertex* v = &list.vertices[static_cast<size_t>(list.indices[static_cast<size_t>(item.firstIndex)])];
    // The picture's corners must follow the rectangle's (no quarter turn) and stay inside it (no tiling).
    bool aligned = v[0].uv.y == v[1].uv.y && v[1].uv.x == v[2].uv.x && v[2].uv.y == v[3].uv.y && v[3].uv.x == v[0].uv.x;
    if (!aligned || v[0].uv.x == v[2].uv.x || v[0].uv.y == v[2].uv.y) return false;
    for (int k = 0; k < 4; ++k) {
      if (v[k].uv.x < 0.0f || v[k].uv.x > 1.0f || v[k].uv.y < 0.0f || v[k].uv.y > 1.0f) return false;
    }
    // Which corner is leftmost and topmost on screen decides the flips.
    const bool leftFirst = v[0].position.x < v[2].position.x;
    const bool topFirst = v[0].position.y > v[2].position.y;
    const engine::Vertex& left = leftFirst ? v[0] : v[2];
    const engine::Vertex& right = leftFirst ? v[2] : v[0];
    const engine::Vertex& top = topFirst ? v[0] : v[2];
    const engine::Vertex& bottom = topFirst ? v[2] : v[0];
    const bool flipX = left.uv.x > right.uv.x;
    const bool flipY = top.uv.y > bottom.uv.y;
    const float u0 = std::min(left.uv.x, right.uv.x), u1 = std::max(left.uv.x, right.uv.x);
    const float t0 = std::min(top.uv.y, bottom.uv.y), t1 = std::max(top.uv.y, bottom.uv.y);
    const int sx0 = static_cast<int>(std::lround(u0 * texture.width));
    const int sx1 = static_cast<int>(std::lround(u1 * texture.width));
    const int sy0 = static_cast<int>(std::lround(t0 * texture.height));
    const int sy1 = static_cast<int>(std::lround(t1 * texture.height));
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    copySource = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    // Whole pixels from rounded edges, so neighbouring pieces of one picture meet without a gap.
    const float tx0 = std::round(fillRect.x), ty0 = std::round(fillRect.y);
    copyTarget = {tx0, ty0, std::round(fillRect.x + fillRect.w) - tx0, std::round(fillRect.y + fillRect.h) - ty0};
    if (copyTarget.w <= 0.0f || copyTarget.h <= 0.0f) return false;
    copyFlip = static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
    return true;
  }

  void SetClip(const engine::DrawItem& item, int outputHeight) {
    if (!item.clip) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const engine::Rect& r = item.clipRect;
    int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.xMax()));
    int y0 = static_cast<int>(std::floor(outputHeight - r.yMax())),
        y1 = static_cast<int>(std::ceil(outputHeight - r.y));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clip.w == 0 || clip.h == 0) {
      // An empty clip would mean "no clip" to SDL; move it off screen instead.
      clip = {-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(renderer, &clip);
  }

  void DrawText(const engine::DrawItem& item, int outputHeight) {
    const TextEntry* t = Text(item);
    if (!t || !t->texture) return;
    const engine::Rect& box = item.box;
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    float x = box.x, y = box.yMax() - h;
    using A = engine::TextAlign;
    switch (item.style.align) {
      case A::Top:
      case A::Center:
      case A::Bottom: x = box.x + (box.width - w) * 0.5f; break;
      case A::TopRight:
      case A::Right:
      case A::BottomRight: x = box.xMax() - w; break;
      default: break;
    }
    switch (item.style.align) {
      case A::Left:
      case A::Center:
      case A::Right: y = box.y + (box.height - h) * 0.5f; break;
      case A::BottomLeft:
      case A::Bottom:
      case A::BottomRight: y = box.y; break;
      default: break;
    }
    SDL_SetTextureAlphaMod(t->texture, Channel(item.alpha * item.style.color.a));
    SDL_FRect dst{std::round(x), std::round(outputHeight - y - h), w, h};
    SDL_RenderCopyF(renderer, t->texture, nullptr, &dst);
  }
};

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  IMG_Init(IMG_INIT_PNG);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderBackend::~SdlRenderBackend() {
  impl_.reset();
  IMG_Quit();
}

SDL_Renderer* SdlRenderBackend::renderer() const {
  return impl_->renderer;
}

std::size_t SdlRenderBackend::heldTexts() const {
  return impl_->texts.size();
}

std::size_t SdlRenderBackend::heldPictures() const {
  std::size_t n = 0;
  for (const auto& [name, e] : impl_->textures) n += e.texture ? 1 : 0;
  return n;
}

long long SdlRenderBackend::heldPictureBytes() const {
  long long bytes = 0;
  for (const auto& [name, e] : impl_->textures) bytes += e.texture ? 4LL * e.width * e.height : 0;
  return bytes;
}

void SdlRenderBackend::SetClearColor(engine::Color color) {
  impl_->clearColor = color;
}

std::string SdlRenderBackend::ResolveTexturePath(const std::string& texture) {
  return engine::TextureFiles::ResolvePath(texture);
}

engine::Vector2 SdlRenderBackend::TextureSize(const std::string& texture) {
  auto known = impl_->sizes.find(texture);
  if (known != impl_->sizes.end())
    return {static_cast<float>(known->second.width), static_cast<float>(known->second.height)};
  impl_->Texture(texture);
  const Impl::Size& size = impl_->sizes[texture];
  return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

engine::TextLayout SdlRenderBackend::MeasureText(std::string_view text, const engine::TextStyle& style,
                                                 float maxWidth) {
  return impl_->text.Measure(text, style, maxWidth);
}

void SdlRenderBackend::Present(const engine::DrawList& list) {
  Render(list);
  SDL_RenderPresent(impl_->renderer);
}

void SdlRenderBackend::Render(const engine::DrawList& list) {
  Impl& m = *impl_;
  SDL_Renderer* r = m.renderer;
  ++m.frame;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r, &outW, &outH);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, Channel(m.clearColor.r), Channel(m.clearColor.g), Channel(m.clearColor.b), 255);
  SDL_RenderClear(r);

  // Screen y runs up from the bottom; SDL's runs down from the top.
  m.vertices.resize(list.vertices.size());
  for (size_t i = 0; i < list.vertices.size(); ++i) {
    const engine::Vertex& v = list.vertices[i];
    m.vertices[i] = {{v.position.x, static_cast<float>(outH) - v.position.y},
                     {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                     {v.uv.x, v.uv.y}};
  }
  const int vertexCount = static_cast<int>(m.vertices.size());
  const int indexCount = static_cast<int>(list.indices.size());

  const engine::DrawItem* clipState = nullptr;
  auto applyClip = [&](const engine::DrawItem& item) {
    if (!clipState || !SameClip(*clipState, item)) {
      m.SetClip(item, outH);
      clipState = &item;
    }
  };

  size_t i = 0;
  while (i < list.items.size()) {
    const engine::DrawItem& item = list.items[i];
    if (item.kind == engine::DrawItem::Kind::Text) {
      applyClip(item);
      m.DrawText(item, outH);
      ++i;
      continue;
    }
    if (item.texture.empty() && m.FillIfRect(list, item, outH)) {
      applyClip(item);
      SDL_SetRenderDrawColor(r, m.fillColor.r, m.fillColor.g, m.fillColor.b, m.fillColor.a);
      SDL_SetRenderDrawBlendMode(r, m.fillColor.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderFillRectF(r, &m.fillRect);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      ++i;
      continue;
    }
    SDL_Texture* texture = nullptr;
    if (!item.texture.empty()) {
      const Impl::TextureEntry& entry = m.Drawn(item.texture, outW, outH);
      if (m.CopyIfRect(list, item, entry, outH)) {
        applyClip(item);
        SDL_SetTextureColorMod(entry.texture, m.fillColor.r, m.fillColor.g, m.fillColor.b);
        SDL_SetTextureAlphaMod(entry.texture, m.fillColor.a);
        SDL_RenderCopyExF(r, entry.texture, &m.copySource, &m.copyTarget, 0.0, nullptr, m.copyFlip);
        SDL_SetTextureColorMod(entry.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(entry.texture, 255);
        ++i;
        continue;
      }
      texture = entry.texture;
      if (!texture) texture = m.Placeholder();
    }
    // Neighbours with the same texture and clip go down in one call.
    m.batch.clear();
    size_t j = i;
    while (j < list.items.size()) {
      const engine::DrawItem& next = list.items[j];
      if (next.kind != engine::DrawItem::Kind::Triangles || next.texture != item.texture || !SameClip(next, item))
        break;
      int first = std::max(0, next.firstIndex), last = std::min(indexCount, next.firstIndex + next.indexCount);
      for (int k = first; k < last; ++k) {
        int index = list.indices[static_cast<size_t>(k)];
        if (index >= 0 && index < vertexCount) m.batch.push_back(index);
      }
      ++j;
    }
    applyClip(item);
    if (!m.batch.empty()) {
      SDL_RenderGeometry(r, texture, m.vertices.data(), vertexCount, m.batch.data(), static_cast<int>(m.batch.size()));
    }
    i = j;
  }
  SDL_RenderSetClipRect(r, nullptr);
  if (m.frame % 60 == 0) {
    m.DropStaleTexts();
    m.DropStaleTextures();
  }
}

}  // namespace platform
