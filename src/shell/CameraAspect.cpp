/*
 * Rescales the camera's configured sizes to the screen's width-to-height ratio, when enabled, when
 * a size is set and when Update sees the ratio change.
 */
#include "shell/CameraAspect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"

namespace {
float ScreenAspect() {
  const auto& s = engine::Engine::Current().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : CameraAspect::baseAspect;
}
}  // namespace

engine::Camera* CameraAspect::camera() const {
  return GetComponent<engine::Camera>();
}

void CameraAspect::Fit(float aspect) {
  lastAspect = aspect;
  // Aspect 0.5 gives 2, so size 5 becomes 10 and the half width stays 5. Aspect 0.75 is capped at
  // 0.5625, giving about 1.78 and size 8.89.
  _1OverAspect = 1.0f / std::min(aspect, baseAspect);
  // The factor scales the tangent of the half angle, since visible height grows with that and not
  // with the angle.
  float half = m_fieldOfView * 0.5f * engine::mathf::Deg2Rad;
  fittedFieldOfView_ = 2.0f * std::atan(_1OverAspect * std::tan(half)) * engine::mathf::Rad2Deg;
  if (engine::Camera* cam = camera()) cam->orthographicSize = _1OverAspect * m_orthographicSize;
}

void CameraAspect::OnEnable() {
  Fit(ScreenAspect());
}

void CameraAspect::Update() {
  float aspect = ScreenAspect();
  if (aspect != lastAspect) Fit(aspect);
}

void CameraAspect::SetFieldOfView(float degrees) {
  if (degrees == m_fieldOfView) return;
  m_fieldOfView = degrees;
  Fit(ScreenAspect());
}

void CameraAspect::SetOrthographicSize(float size) {
  if (size == m_orthographicSize) return;
  m_orthographicSize = size;
  Fit(ScreenAspect());
}
