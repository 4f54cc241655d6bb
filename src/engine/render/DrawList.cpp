/*
 * Collects one frame's geometry and text into a sorted list and hands it to the render backend.
 * The Draw hook runs BuildFrame, which clears the list, lets the registered sources append to it
 * in turn, sorts the items and presents them. Items index into vertex and index arrays shared by
 * the whole list, and used items are recycled between frames to save allocations. Text measuring
 * and texture sizes come from the backend when there is one, and otherwise from an estimate and
 * from the image files.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFiles.h"

namespace engine {

namespace {

// Back to a default item; the strings are only emptied, so their buffers stay.
void ResetItem(DrawItem& item) {
  // The strings are moved out first because assigning a fresh DrawItem could replace their
  // buffers; they go back in once the other fields are reset.
  std::string texture = std::move(item.texture);
  std::string text = std::move(item.text);
  std::string font = std::move(item.style.font);
  texture.clear();
  text.clear();
  font.clear();
  item = DrawItem{};
  item.texture = std::move(texture);
  item.text = std::move(text);
  item.style.font = std::move(font);
}

}  // namespace

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  for (DrawItem& item : items) spare_.push_back(std::move(item));
  items.clear();
  nextSequence_ = 0;
}

// The reference points into items, so the caller has to finish with it before adding another item,
// which may move the storage.
DrawItem& DrawList::NewItem() {
  if (spare_.empty()) {
    items.emplace_back();
  } else {
    items.push_back(std::move(spare_.back()));
    spare_.pop_back();
    ResetItem(items.back());
  }
  DrawItem& item = items.back();
  item.sequence = nextSequence_++;
  return item;
}

DrawItem& DrawList::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], Color color, std::string_view texture) {
  // Taken before the corners are appended, so it is the index of the first one. With 8 vertices
  // already present, the two triangles become 8, 9, 10 and 8, 10, 11, sharing the diagonal from
  // corner 0 to corner 2.
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], color, uvs[i]});
  DrawItem& item = NewItem();
  item.texture.assign(texture);
  item.firstIndex = static_cast<int>(indices.size());
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  item.indexCount = 6;
  return item;
}

DrawItem& DrawList::AddQuad(const Vertex corners[4], std::string_view texture) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), corners, corners + 4);
  DrawItem& item = NewItem();
  item.texture.assign(texture);
  item.firstIndex = static_cast<int>(indices.size());
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  item.indexCount = 6;
  return item;
}

DrawItem& DrawList::AddRect(const Rect& r, Color color, std::string_view texture) {
  const Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  // The lower corners get v = 1 because v runs down from the texture's top edge while y runs up.
  const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  return AddQuad(corners, uvs, color, texture);
}

// Adds no vertices or indices; the string, box and style are kept for the backend to lay out.
DrawItem& DrawList::AddText(const std::string& text, const Rect& box, const TextStyle& style) {
  DrawItem& item = NewItem();
  item.kind = DrawItem::Kind::Text;
  item.text = text;
  item.box = box;
  item.style = style;
  return item;
}

DrawItem& DrawList::AddTriangles(const std::vector<Vertex>& verts, const std::vector<int>& localIndices,
                                 std::string_view texture) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  DrawItem& item = NewItem();
  item.texture.assign(texture);
  item.firstIndex = static_cast<int>(indices.size());
  for (int i : localIndices) indices.push_back(base + i);
  item.indexCount = static_cast<int>(localIndices.size());
  return item;
}

// Only the items move. Their firstIndex values stay valid because vertices and indices keep their
// order, but references returned by the Add methods now point at whichever item landed in that
// slot.
void DrawList::Sort() {
  // The sequence makes every key distinct, so this order is the stable one, without a buffer.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
}

// With size 20 each character advances 10, so "abcd" wrapped at width 35 breaks before the "d":
// widest 30, 2 lines, height 2 * 20 * 1.2 = 48 at line spacing 1. Empty text has no lines and no
// height.
TextLayout ApproximateTextLayout(std::string_view text, const TextStyle& style, float maxWidth) {
  // Half the font size per character (counting UTF-8 lead bytes), one line per wrap.
  const float advance = style.size * 0.5f;
  float lineWidth = 0, widest = 0;
  int lines = text.empty() ? 0 : 1;
  for (unsigned char c : text) {
    // Continuation bytes are skipped, so a character of several bytes counts once.
    if ((c & 0xC0) == 0x80) continue;
    if (c == '\n') {
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
      ++lines;
      continue;
    }
    // The lineWidth > 0 test lets a line take at least one character even when maxWidth is
    // narrower than that, so wrapping makes no empty lines.
    if (style.wrap && maxWidth > 0 && lineWidth + advance > maxWidth && lineWidth > 0) {
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
      ++lines;
    }
    lineWidth += advance;
  }
  widest = std::max(widest, lineWidth);
  return {{widest, lines * style.size * 1.2f * style.lineSpacing}, lines};
}

Renderer::Renderer(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::Draw, [this] { BuildFrame(); });
}

// The hook captures this, so it must not outlive the renderer.
Renderer::~Renderer() {
  engine_.RemoveHook(hook_);
}

Renderer& Renderer::Instance() {
  return Engine::Current().Get<Renderer>();
}

void Renderer::AddSource(DrawSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Renderer::RemoveSource(DrawSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Renderer::BuildFrame() {
  if (!engine_.renderBackend() && !engine_.drawWithoutBackend()) {
    // Nobody would read the list, but sources still get to refresh what they maintain besides
    // drawing.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SkipDraw();
    return;
  }
  list_.Clear();
  // Walked by index with the size read again at each step, so a source that registers another one
  // during the walk does not invalidate the loop.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->CollectDraw(list_);
  list_.Sort();
  if (RenderBackend* backend = engine_.renderBackend()) backend->Present(list_);
}

TextLayout Renderer::MeasureText(std::string_view text, const TextStyle& style, float maxWidth) {
  Engine* e = Engine::TryCurrent();
  if (e && e->renderBackend()) return e->renderBackend()->MeasureText(text, style, maxWidth);
  return ApproximateTextLayout(text, style, maxWidth);
}

Vector2 Renderer::TextureSize(const std::string& texture) {
  Engine* e = Engine::TryCurrent();
  if (!e) return {};
  if (e->renderBackend()) return e->renderBackend()->TextureSize(texture);
  // Sizes read from files are remembered by name. A texture that can't be resolved or read is
  // stored as zero too, so a later call doesn't try the disk again.
  auto& known = e->Get<Renderer>().fileSizes_;
  if (auto it = known.find(texture); it != known.end()) return it->second;
  const std::string path = TextureFiles::ResolvePath(texture);
  const Vector2 size = path.empty() ? Vector2{} : TextureFiles::ReadPngSize(path).value_or(Vector2{});
  known.emplace(texture, size);
  return size;
}

}  // namespace engine
