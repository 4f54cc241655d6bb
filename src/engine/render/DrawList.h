#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Screen-space geometry of one frame, in pixels with the origin at the bottom-left, y up.
// Producers (world renderers through their camera, UI canvases) append items; the renderer sorts
// them and hands the list to the backend.
struct Vertex {
  Vector2 position;
  Color color;
  Vector2 uv;  // 0..1 across the texture, v down from its top edge
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct TextStyle {
  std::string font;  // font family name; empty is the default chain for the text's script
  float size = 36.0f;
  Color color = Color::White();
  Color outlineColor = Color::Clear();
  float outlineWidth = 0.0f;
  bool bold = false;
  TextAlign align = TextAlign::Center;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

struct DrawItem {
  enum class Kind { Triangles, Text };
  // Screen-space UI canvases draw in passes from here up, above every camera.
  static constexpr int kOverlayPass = 1 << 20;

  Kind kind = Kind::Triangles;
  // Sort key, compared in this order: pass (camera depth or canvas order), sorting layer,
  // order within the layer, then insertion sequence.
  int pass = 0;
  int layer = 0;
  int order = 0;
  std::uint32_t sequence = 0;

  std::string texture;  // resource path of the texture; empty draws untextured
  int firstIndex = 0;
  int indexCount = 0;

  bool clip = false;
  Rect clipRect;

  // Text items: the string laid out in box with style.
  std::string text;
  TextStyle style;
  Rect box;
  float alpha = 1.0f;
};

class DrawList {
 public:
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::vector<DrawItem> items;

  // Keeps the items' storage (their strings' too) for the next frame's items.
  void Clear();
  // Appends a textured quad from four corners (bottom-left, bottom-right, top-right, top-left).
  DrawItem& AddQuad(const Vector2 corners[4], const Vector2 uvs[4], Color color, std::string_view texture);
  // The same with a colour per corner.
  DrawItem& AddQuad(const Vertex corners[4], std::string_view texture);
  DrawItem& AddRect(const Rect& rect, Color color, std::string_view texture = {});
  DrawItem& AddText(const std::string& text, const Rect& box, const TextStyle& style);
  // Appends a triangle list given as vertices; indices are relative to them.
  DrawItem& AddTriangles(const std::vector<Vertex>& verts, const std::vector<int>& localIndices,
                         std::string_view texture);
  // Appends an item whose geometry the caller already placed in vertices and indices.
  DrawItem& AppendItem(DrawItem item) {
    item.sequence = nextSequence_++;
    items.push_back(std::move(item));
    return items.back();
  }
  // Appends a default item (with its sequence) for the caller to fill in.
  DrawItem& NewItem();
  void Sort();

 private:
  std::uint32_t nextSequence_ = 0;
  // Items of earlier frames, emptied, whose strings keep their buffers for reuse.
  std::vector<DrawItem> spare_;
};

// Something that appends to the frame's draw list (world renderers, UI canvases).
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  virtual void CollectDraw(DrawList& list) = 0;
  // Instead of CollectDraw on a frame whose list nobody reads: what drawing keeps up to date
  // besides the list (layout the input reads).
  virtual void SkipDraw() {}
};

}  // namespace engine
