#pragma once

#include "engine/Math.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

// Edge setters and a world-to-rect conversion for rects.
class RectTransformExtensions {
 public:
  static void SetLeft(engine::RectTransform& rect, float left);
  static void SetRight(engine::RectTransform& rect, float right);
  static void SetTop(engine::RectTransform& rect, float top);
  static void SetBottom(engine::RectTransform& rect, float bottom);
  // The target's position in rect's local space, seen through cam (null: the position is taken
  // as a screen point); the plain position when it cannot be expressed there. z is 0.
  static engine::Vector3 GetPositionFromWorld(const engine::RectTransform& rect, const engine::Camera* cam,
                                              const engine::Transform& target);
};
