#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// An orthographic camera: it shows orthographicSize world units above and below its position,
// and as many to the sides as the screen's aspect gives.
class Camera : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The enabled camera tagged "MainCamera", else the first enabled one.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  // The same into out, reusing its storage.
  static void GetAllCameras(std::vector<Camera*>& out);

  // What the camera paints before its renderers: its background colour, or nothing (it draws
  // over the cameras below it).
  enum class ClearFlags { SolidColor, Nothing };

  float orthographicSize = 5.0f;
  // Cameras draw in depth order; a higher depth draws on top.
  int depth = 0;
  Color backgroundColor = Color::Black();
  ClearFlags clearFlags = ClearFlags::SolidColor;
  // Game-object layers this camera draws, one bit per layer.
  unsigned cullingMask = ~0u;

  float aspect() const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // World units per screen pixel.
  float UnitsPerPixel() const;
  // The part of the world the camera shows.
  Rect WorldRect() const;
};

}  // namespace engine
