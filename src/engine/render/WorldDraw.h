#pragma once

#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Engine;
class WorldRenderer;
class SpriteMask;
class Camera;

// The world's draw source: every enabled world renderer through every enabled camera, cameras
// in depth order. Created on first use; renderers and masks register while enabled.
class WorldDraw : public DrawSource {
 public:
  explicit WorldDraw(Engine& engine);
  ~WorldDraw() override;
  static WorldDraw& Instance();

  void Add(WorldRenderer* renderer);
  void Remove(WorldRenderer* renderer);
  void AddMask(SpriteMask* mask);
  void RemoveMask(SpriteMask* mask);
  const std::vector<WorldRenderer*>& renderers() const { return renderers_; }

  void CollectDraw(DrawList& list) override;

 private:
  struct Entry {
    WorldRenderer* renderer;
    int layer;
    int order;
    float z;
    Rect bounds;
    size_t index;
  };

  Engine& engine_;
  std::vector<WorldRenderer*> renderers_;
  std::vector<SpriteMask*> masks_;
  // Frame buffers, kept between frames.
  std::vector<Camera*> cameras_;
  std::vector<Entry> sorted_;
  std::vector<Rect> maskBounds_;
};

}  // namespace engine
