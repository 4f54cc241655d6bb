/*
 * Fills the draw list with the world's renderers, camera by camera. Renderers and masks register
 * as raw pointers and must be removed before they go away. CollectDraw orders the cameras by
 * depth, then snapshots and sorts the renderers and takes the mask rectangles once. For each
 * camera it filters the entries by layer, view and mask before calling Draw with a context that
 * carries the sorting keys and clip.
 */
#include "engine/render/WorldDraw.h"

#include <algorithm>
#include <climits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/WorldRenderer.h"

namespace engine {
namespace {

// Disjoint rects give a size of zero, not a negative one: x spans 0 to 2 and 5 to 8 give width 0
// at x 5.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool ContainsRect(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

// What stays of a rect once a mask that spans it from one side is cut away; a mask that leaves
// a shape no single rect can hold cuts nothing.
Rect CutAway(const Rect& r, const Rect& mask) {
  if (!mask.Overlaps(r)) return r;
  const bool spansWidth = mask.x <= r.x && mask.xMax() >= r.xMax();
  const bool spansHeight = mask.y <= r.y && mask.yMax() >= r.yMax();
  // A rect from y 0 to 10 under a mask from -1 to 4 keeps 4 to 10. A mask covering the whole rect
  // also lands here and leaves a height of zero or less, which CollectDraw takes as nothing
  // visible.
  if (spansWidth && mask.y <= r.y) return {r.x, mask.yMax(), r.width, r.yMax() - mask.yMax()};
  if (spansWidth && mask.yMax() >= r.yMax()) return {r.x, r.y, r.width, mask.y - r.y};
  if (spansHeight && mask.x <= r.x) return {mask.xMax(), r.y, r.xMax() - mask.xMax(), r.height};
  if (spansHeight && mask.xMax() >= r.xMax()) return {r.x, r.y, mask.x - r.x, r.height};
  return r;
}

}  // namespace

WorldDraw::WorldDraw(Engine& engine) : engine_(engine) {
  engine_.Get<Renderer>().AddSource(this);
}

WorldDraw::~WorldDraw() {
  if (auto* renderer = engine_.Find<Renderer>()) renderer->RemoveSource(this);
}

WorldDraw& WorldDraw::Instance() {
  return Engine::Current().Get<WorldDraw>();
}

void WorldDraw::Add(WorldRenderer* renderer) {
  // A second entry would draw the renderer twice, so a repeated Add is ignored.
  if (std::find(renderers_.begin(), renderers_.end(), renderer) == renderers_.end()) renderers_.push_back(renderer);
}

void WorldDraw::Remove(WorldRenderer* renderer) {
  renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), renderer), renderers_.end());
}

void WorldDraw::AddMask(SpriteMask* mask) {
  if (std::find(masks_.begin(), masks_.end(), mask) == masks_.end()) masks_.push_back(mask);
}

void WorldDraw::RemoveMask(SpriteMask* mask) {
  masks_.erase(std::remove(masks_.begin(), masks_.end(), mask), masks_.end());
}

void WorldDraw::CollectDraw(DrawList& list) {
  Camera::GetAllCameras(cameras_);
  if (cameras_.empty()) return;
  // A stable insertion sort by depth: there are few cameras, and it needs no buffer.
  for (size_t i = 1; i < cameras_.size(); ++i) {
    Camera* moving = cameras_[i];
    size_t j = i;
    // The strict comparison keeps cameras of equal depth in the order GetAllCameras gave them.
    for (; j > 0 && moving->depth < cameras_[j - 1]->depth; --j) cameras_[j] = cameras_[j - 1];
    cameras_[j] = moving;
  }

  // Sorted once for all cameras; a renderer's own Draw may not add or remove renderers.
  sorted_.clear();
  for (WorldRenderer* r : renderers_) {
    // The keys and bounds are copied once, so every camera works from the same values. The size is
    // read before the push and is therefore the entry's own index.
    sorted_.push_back(
        {r, r->sortingLayerValue(), r->sortingOrder, r->transform().position().z, r->bounds(), sorted_.size()});
  }
  // The registration index breaks ties, so this is the stable order without a buffer.
  std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Larger z sorts first, so with equal layer and order a renderer at z 5 is handled before one
    // at z 1.
    if (a.z != b.z) return a.z > b.z;
    return a.index < b.index;
  });
  maskBounds_.clear();
  for (SpriteMask* m : masks_) maskBounds_.push_back(m->bounds());
  const std::vector<Rect>& maskBounds = maskBounds_;

  const auto& screen = engine_.screen();
  for (Camera* camera : cameras_) {
    WorldView view;
    float upp = camera->UnitsPerPixel();
    Vector3 c = camera->transform().position();
    view.center = {c.x, c.y};
    // 0.01 units per pixel gives 100 pixels per unit; a value of zero or less falls back to 1
    // instead of being divided by.
    view.pixelsPerUnit = upp > 0 ? 1.0f / upp : 1.0f;
    view.screenCenter = {screen.width * 0.5f, screen.height * 0.5f};
    view.worldRect = camera->WorldRect();

    if (camera->clearFlags == Camera::ClearFlags::SolidColor) {
      DrawItem& bg = list.AddRect({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
                                  camera->backgroundColor);
      bg.pass = camera->depth;
      // The lowest possible layer and order, as registered layer values start at 0.
      bg.layer = INT_MIN;
      bg.order = INT_MIN;
    }

    WorldDrawContext context(list, view);
    context.pass = camera->depth;
    for (const Entry& e : sorted_) {
      // The mask keeps the shift within 32 bits, so layer 33 shares a bit with layer 1.
      unsigned layerBit = 1u << (e.renderer->gameObject()->layer() & 31);
      if (!(camera->cullingMask & layerBit)) continue;
      // Bounds without width are exempt from the view test, so a SpriteRenderer without a sprite
      // still gets this far, and its Draw returns at once.
      if (!e.bounds.Overlaps(view.worldRect) && e.bounds.width > 0) continue;
      context.layer = e.layer;
      context.order = e.order;
      // One context serves all of this camera's renderers, so without the reset a clip would carry
      // over to the next one.
      context.clip = false;
      if (e.renderer->maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
        // The first overlapping mask in registration order decides alone. Masks are not joined, so
        // a renderer touching two is clipped to the first, and one touching none is not drawn.
        const Rect* inside = nullptr;
        for (const Rect& m : maskBounds) {
          if (m.Overlaps(e.bounds)) {
            inside = &m;
            break;
          }
        }
        if (!inside) continue;
        context.clip = true;
        context.clipRect = view.ToScreen(Intersect(*inside, view.worldRect));
      } else if (e.renderer->maskInteraction == SpriteMaskInteraction::VisibleOutsideMask) {
        bool hidden =
            std::any_of(maskBounds.begin(), maskBounds.end(), [&](const Rect& m) { return ContainsRect(m, e.bounds); });
        if (hidden) continue;
        Rect visible = e.bounds;
        // Each mask cuts what the earlier ones left, so two masks that cover the left and right
        // halves together hide a renderer that neither contains.
        for (const Rect& m : maskBounds) visible = CutAway(visible, m);
        if (visible.width <= 0 || visible.height <= 0) continue;
        // A renderer that lost nothing is drawn without a clip.
        if (visible.x != e.bounds.x || visible.y != e.bounds.y || visible.width != e.bounds.width ||
            visible.height != e.bounds.height) {
          context.clip = true;
          context.clipRect = view.ToScreen(Intersect(visible, view.worldRect));
        }
      }
      e.renderer->Draw(context);
    }
  }
}

}  // namespace engine
