/*
 * Tracks the enabled cameras of the current engine and converts between world units and screen
 * pixels. Enabling appends to a shared list and disabling removes from it, and the static lookups
 * read that list. The conversions take their scale from UnitsPerPixel and put the camera's
 * position at the middle of the screen.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

// The enabled cameras of the current engine, in enable order.
struct CameraList {
  std::vector<Camera*> cameras;
};

}  // namespace

void Camera::OnEnable() {
  Engine::Current().Get<CameraList>().cameras.push_back(this);
}

void Camera::OnDisable() {
  auto& list = Engine::Current().Get<CameraList>().cameras;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Gives null when there is no current engine or no camera is enabled, so callers must check the
// result.
Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  auto& list = e->Get<CameraList>().cameras;
  for (Camera* c : list) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return list.empty() ? nullptr : list.front();
}

// The result is a copy, so cameras may be enabled or disabled while a caller walks it.
std::vector<Camera*> Camera::allCameras() {
  Engine* e = Engine::TryCurrent();
  if (!e) return {};
  return e->Get<CameraList>().cameras;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    out.clear();
    return;
  }
  out = e->Get<CameraList>().cameras;
}

Rect Camera::WorldRect() const {
  const auto& s = Engine::Current().screen();
  Vector3 c = transform().position();
  float upp = UnitsPerPixel();
  float w = s.width * upp, h = s.height * upp;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

float Camera::aspect() const {
  const auto& s = Engine::Current().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

// With orthographicSize 5 and a screen 1000 pixels high this is 10 / 1000 = 0.01. A screen without
// height gives 1, which avoids dividing by zero.
float Camera::UnitsPerPixel() const {
  const auto& s = Engine::Current().screen();
  return s.height > 0 ? orthographicSize * 2.0f / static_cast<float>(s.height) : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const auto& s = Engine::Current().screen();
  Vector3 c = transform().position();
  float upp = UnitsPerPixel();
  return {(world.x - c.x) / upp + s.width * 0.5f, (world.y - c.y) / upp + s.height * 0.5f, world.z - c.z};
}

// Inverse of WorldToScreenPoint: z is a distance from the camera's own z in screen space, so it is
// added back here.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const auto& s = Engine::Current().screen();
  Vector3 c = transform().position();
  float upp = UnitsPerPixel();
  return {(screen.x - s.width * 0.5f) * upp + c.x, (screen.y - s.height * 0.5f) * upp + c.y, c.z + screen.z};
}

}  // namespace engine
