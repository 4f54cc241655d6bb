/*
 * Keeps enabled renderers registered with the world draw and turns their world-space quads into
 * screen-space draw items. Each quad passes through the camera's view, then takes the sort keys
 * and clip that the context holds at that moment. The sorting layer's value is cached per renderer
 * and looked up again when the layers' generation moves.
 */
#include "engine/render/WorldRenderer.h"

#include <set>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/WorldDraw.h"

namespace engine {

void WorldDrawContext::Stamp(DrawItem& item) const {
  item.pass = pass;
  item.layer = layer;
  item.order = order;
  item.clip = clip;
  item.clipRect = clipRect;
}

void WorldDrawContext::AddQuad(const Vector2 world[4], const Vector2 uvs[4], Color color, const std::string& texture) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {view_.ToScreen(world[i]), color, uvs[i]};
  Stamp(list_.AddQuad(v, texture));
}

void WorldDrawContext::AddQuad(const Vertex world[4], const std::string& texture) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {view_.ToScreen(world[i].position), world[i].color, world[i].uv};
  Stamp(list_.AddQuad(v, texture));
}

void WorldRenderer::OnEnable() {
  WorldDraw::Instance().Add(this);
}

// Does nothing when no engine or world draw exists, so disabling during teardown is harmless.
void WorldRenderer::OnDisable() {
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* draw = e->Find<WorldDraw>()) draw->Remove(this);
  }
}

void WorldRenderer::SetSortingLayerName(const std::string& name) {
  sortingLayerName_ = name;
  // Without this the old name's value would be returned until the generation changed.
  layerGeneration_ = -1;
}

int WorldRenderer::sortingLayerValue() const {
  int generation = SortingLayers::generation();
  if (layerGeneration_ == generation) return layerValue_;
  // Stored before the lookup, so an unknown name is also looked up once per generation.
  layerGeneration_ = generation;
  if (auto value = SortingLayers::ValueOf(sortingLayerName_)) {
    layerValue_ = *value;
  } else {
    layerValue_ = 0;
    static std::set<std::string> reported;
    if (reported.insert(sortingLayerName_).second) {
      Log::Warning("Unknown sorting layer \"" + sortingLayerName_ + "\"; drawing it as \"Default\"");
    }
  }
  return layerValue_;
}

}  // namespace engine
