/*
 * Builds the object trees that UI tests lay out and draw. MakeCanvas makes a root with a scaler,
 * MakeRect hangs a placed rect under a given parent, and the stretched and image builders go
 * through MakeRect, so placement is set in one spot. Each builder returns the component a test is
 * likely to go on with, and the object is reached through it.
 */
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Small builders for UI tests: a scaled canvas, rects and images placed like an editor would.
namespace uitest {

inline engine::Canvas* MakeCanvas(float match = 0.0f, int sortingOrder = 0, const std::string& name = "Canvas") {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
  auto* canvas = go->AddComponent<engine::Canvas>();
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->SetMatchWidthOrHeight(match);
  canvas->SetSortingOrder(sortingOrder);
  return canvas;
}

// The size is a size delta. With both anchors equal it is the rect's own size; with anchors {0,0}
// and {1,1} it is added to the parent's, which is why MakeStretched passes zero.
inline engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  auto* rt = go->GetTransform<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// A full-parent rect.
inline engine::RectTransform* MakeStretched(const std::string& name, engine::GameObject* parent) {
  auto* rt = MakeRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  return rt;
}

inline engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size,
                                engine::Color color = engine::Color::White()) {
  auto* rt = MakeRect(name, parent, anchorMin, anchorMax, position, size);
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  image->SetColor(color);
  return image;
}

}  // namespace uitest
