#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// How one camera maps the world to the screen: pixels per world unit about its centre.
struct WorldView {
  Vector2 center;
  float pixelsPerUnit = 1.0f;
  Vector2 screenCenter;
  Rect worldRect;

  Vector2 ToScreen(Vector2 world) const {
    return {(world.x - center.x) * pixelsPerUnit + screenCenter.x,
            (world.y - center.y) * pixelsPerUnit + screenCenter.y};
  }
  Rect ToScreen(const Rect& world) const {
    Vector2 p = ToScreen(Vector2{world.x, world.y});
    return {p.x, p.y, world.width * pixelsPerUnit, world.height * pixelsPerUnit};
  }
};

// What a renderer draws into for one camera: geometry given in world units lands in the list
// with the renderer's sort keys and mask clip.
class WorldDrawContext {
 public:
  WorldDrawContext(DrawList& list, const WorldView& view) : list_(list), view_(view) {}

  const WorldView& view() const { return view_; }
  // Corners in world units: bottom-left, bottom-right, top-right, top-left.
  void AddQuad(const Vector2 world[4], const Vector2 uvs[4], Color color, const std::string& texture);
  void AddQuad(const Vertex world[4], const std::string& texture);

  // Set by the world draw before each renderer.
  int pass = 0;
  int layer = 0;
  int order = 0;
  bool clip = false;
  Rect clipRect;

 private:
  void Stamp(DrawItem& item) const;
  DrawList& list_;
  const WorldView& view_;
};

// A component that draws in the world (sprites, lines, particles). While enabled it is drawn
// through every enabled camera, in the order of sorting layer, then sorting order, then
// distance (farther first).
class WorldRenderer : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(const std::string& name);
  // The layer's place in the drawing order; an unknown name draws as "Default" and logs once.
  int sortingLayerValue() const;
  int sortingOrder = 0;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  // World-space bounding rectangle of what it draws.
  virtual Rect bounds() const = 0;
  virtual void Draw(WorldDrawContext& context) = 0;

 private:
  std::string sortingLayerName_ = "Default";
  mutable int layerValue_ = 0;
  mutable int layerGeneration_ = -1;
};

}  // namespace engine
