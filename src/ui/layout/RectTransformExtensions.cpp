/*
 * Sets single edges of a rect and converts world positions into its local space. Each edge setter
 * rewrites one component of offsetMin or offsetMax and keeps the other, so the four can be called
 * in any order.
 */
#include "ui/layout/RectTransformExtensions.h"

#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

void RectTransformExtensions::SetLeft(engine::RectTransform& rect, float left) {
  rect.SetOffsetMin({left, rect.offsetMin().y});
}

void RectTransformExtensions::SetRight(engine::RectTransform& rect, float right) {
  // offsetMax grows to the right and upwards, so an inset is stored negated here and in SetTop: a
  // right of 20 becomes -20.
  rect.SetOffsetMax({-right, rect.offsetMax().y});
}

void RectTransformExtensions::SetTop(engine::RectTransform& rect, float top) {
  rect.SetOffsetMax({rect.offsetMax().x, -top});
}

void RectTransformExtensions::SetBottom(engine::RectTransform& rect, float bottom) {
  rect.SetOffsetMin({rect.offsetMin().x, bottom});
}

engine::Vector3 RectTransformExtensions::GetPositionFromWorld(const engine::RectTransform& rect,
                                                              const engine::Camera* cam,
                                                              const engine::Transform& target) {
  const engine::Vector3 p = target.position();
  const engine::Vector2 screen = cam ? cam->WorldToScreenPoint(p).xy() : p.xy();
  engine::Vector2 local;
  // The camera that projected the point must also convert it back.
  if (engine::RectTransform::ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return {local.x, local.y, 0};
  return {p.x, p.y, 0};
}
