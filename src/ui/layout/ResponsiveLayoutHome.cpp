/*
 * Places two UI areas from points in the scene: midArea follows the screen height of catTop, and
 * topArea's lower anchor that of bubbleTop. The layout broadcast is heard only while the component
 * is enabled; autoUpdate merely adds a pass on enabling.
 */
#include "ui/layout/ResponsiveLayoutHome.h"

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/base/ResponsiveLayout.h"

void ResponsiveLayoutHome::OnEnable() {
  layoutHandle_ = ResponsiveLayout::OnLayoutUpdate->Add([this] { UpdateLayout(); }, this);
  if (autoUpdate) UpdateLayout();
}

void ResponsiveLayoutHome::OnDisable() {
  ResponsiveLayout::OnLayoutUpdate->Remove(layoutHandle_);
  layoutHandle_ = 0;
}

void ResponsiveLayoutHome::UpdateLayout() {
  if (engine::Transform* cat = catTop.Get(); cat && midArea.Get()) {
    const float y = engine::RectTransform::WorldToScreenPoint(worldCamera.Get(), cat->position()).y;
    engine::Vector3 p = midArea->position();
    midArea->SetPosition({p.x, y, 0.0f});
  }
  const float screenHeight = static_cast<float>(engine::Screen::height());
  if (engine::Transform* bubble = bubbleTop.Get(); bubble && topArea.Get() && screenHeight > 0.0f) {
    const float y = engine::RectTransform::WorldToScreenPoint(nullptr, bubble->position()).y;
    // A bubble top at pixel 1200 of 1600 gives 0.75, so the area begins three quarters of the way
    // up.
    topArea->SetAnchorMin({0.0f, y / screenHeight});
  }
}

// Does not lay out anything itself; the new references count from the next UpdateLayout.
void ResponsiveLayoutHome::SetData(const ResponsiveLayoutHome& other) {
  worldCamera = other.worldCamera;
  catTop = other.catTop;
}
