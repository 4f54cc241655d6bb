#pragma once

#include "engine/Component.h"

namespace engine {
class Camera;
}

// Fits its camera to the screen: the configured size fixes the visible width, and screens wider
// than 9:16 keep the visible height of a 9:16 screen.
class CameraAspect : public engine::Component {
 public:
  static constexpr float baseAspect = 0.5625f;

  void OnEnable() override;
  void Update() override;

  float FieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float degrees);
  float OrthographicSize() const { return m_orthographicSize; }
  void SetOrthographicSize(float size);
  float GetOverAppect() const { return _1OverAspect; }
  // The vertical field of view the fit gives (for a perspective camera).
  float fittedFieldOfView() const { return fittedFieldOfView_; }

  float m_fieldOfView = 60.0f;
  float m_orthographicSize = 5.0f;

 private:
  void Fit(float aspect);
  engine::Camera* camera() const;
  float lastAspect = 0.0f;
  float _1OverAspect = 1.0f;
  float fittedFieldOfView_ = 60.0f;
};
