#include "DemoScene.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A paw that follows the pointer held on its half of the screen and rests when none is.
class DemoPaw : public engine::Component {
 public:
  int half = 0;
  Vector3 rest;

  void Start() override { transform().SetPosition(rest); }

  void Update() override {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    std::optional<Vector2> pointer;
    const float middle = engine::Screen::width() * 0.5f;
    auto onMyHalf = [&](Vector2 p) { return (p.x < middle) == (half == 0); };
    for (const engine::Touch& t : engine::Input::touches()) {
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
      if (onMyHalf(t.position)) {
        pointer = t.position;
        break;
      }
    }
    if (!pointer && engine::Input::GetMouseButton(0) && onMyHalf(engine::Input::mousePosition())) {
      pointer = engine::Input::mousePosition();
    }
    Vector3 target = rest;
    if (pointer) {
      Vector3 w = cam->ScreenToWorldPoint({pointer->x, pointer->y, 0});
      target = {w.x, w.y, rest.z};
    }
    if (pointer && !held_) {
      if (auto* sparks = GetComponent<engine::ParticleSystem>()) sparks->Emit(12);
    }
    held_ = pointer.has_value();
    // Snap to a finger, drift home without one.
    Vector3 now = transform().position();
    float t = held_ ? 1.0f : engine::mathf::Clamp01(engine::Time::deltaTime() * 6.0f);
    transform().SetPosition(engine::mathf::Lerp(now, target, t));
  }

 private:
  bool held_ = false;
};

engine::GameObject* MakePaw(const char* name, const char* texture, int half, Vector3 rest) {
  auto* go = engine::GameObject::Create(name);
  go->transform().SetLocalScale({1.5f, 1.5f, 1});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Sprite::Create(texture);
  sr->sortingOrder = 10;
  auto* sparks = go->AddComponent<engine::ParticleSystem>();
  sparks->rateOverTime = 0;
  sparks->startLifetime = {0.3f, 0.6f};
  sparks->startSpeed = {2.0f, 4.0f};
  sparks->startSize = 0.15f;
  sparks->sizeAtDeath = 0.2f;
  sparks->colorAtDeath = engine::Color(1, 1, 1, 0);
  sparks->startColor = half == 0 ? engine::Color::FromRgb(0xFFD080) : engine::Color::FromRgb(0xB0E0FF);
  auto* paw = go->AddComponent<DemoPaw>();
  paw->half = half;
  paw->rest = rest;
  return go;
}

}  // namespace

void BuildDemoContent() {
  MakePaw("Left Paw", "Sprites/DemoPawLeft", 0, {-1.4f, -2.5f, 0});
  MakePaw("Right Paw", "Sprites/DemoPawRight", 1, {1.4f, -2.5f, 0});
}
