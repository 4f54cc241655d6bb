#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

// A strip through a list of points, with width and colour blended from start to end. The
// texture repeats along the line: texture coordinates are scaled and offset per renderer, so a
// scrolling offset moves the pattern.
class LineRenderer : public WorldRenderer {
 public:
  enum class TextureMode {
    Stretch,  // once over the whole line, before scale and offset
    Tile,     // once per world unit of length, before scale and offset
  };

  // World positions, or local to the transform when useWorldSpace is false.
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  std::string texture;  // resource path; empty draws plain colour
  TextureMode textureMode = TextureMode::Stretch;
  Vector2 textureScale{1.0f, 1.0f};
  Vector2 textureOffset{0.0f, 0.0f};

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& positions() const { return positions_; }
  void SetWidth(float width) { startWidth = endWidth = width; }
  void SetColor(Color color) { startColor = endColor = color; }

  Rect bounds() const override;
  void Draw(WorldDrawContext& context) override;

 private:
  std::vector<Vector2> WorldPoints() const;
  std::vector<Vector3> positions_;
};

}  // namespace engine
