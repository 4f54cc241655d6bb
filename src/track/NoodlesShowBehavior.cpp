/*
 * Lays toppings along a noodles body and removes them as the body is eaten. Enabling the body
 * schedules PlaceToppings, which measures the candy line, asks ToppingMargins for the spacing and
 * gives each topping its place on the line. From then on a topping watches the candy's start by
 * itself, and leaves either when that start passes it or when it touches the cat.
 */
#include "track/NoodlesShowBehavior.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "track/LongCandy.h"

std::vector<float> NoodlesShowBehavior::ToppingMargins(float length) {
  const float d = _distanceTopping;
  const float L = std::abs(length);
  const int n = static_cast<int>(L / d);
  const float r = (L - static_cast<float>(n) * d) / 2.0f;
  int count = n + 1;
  float margin = r;
  if (n >= 1 && r < d / 2.0f) {
    count = n;
    margin = (L - static_cast<float>(n - 1) * d) / 2.0f;
  }
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) out.push_back(margin + static_cast<float>(k) * d);
  return out;
}

void NoodlesShowBehavior::OnEnable() {
  engine::Ref<NoodlesShowBehavior> self(this);
  // The body's ends are set by its note after it is enabled.
  engine::Tweens::DelayedCall(0.0f, [self] {
    if (NoodlesShowBehavior* n = self.Get()) n->PlaceToppings();
  }).SetTarget(this);
}

void NoodlesShowBehavior::OnDisable() {
  // Stops a placement still waiting when the body is hidden at once.
  engine::Tweens::KillTarget(this);
  for (const auto& child : gameObject()->children()) engine::Tweens::KillTarget(child.get());
}

void NoodlesShowBehavior::PlaceToppings() {
  LongCandy* candy = _longCandy.Get();
  if (!candy || _listTopping.empty()) return;
  // Collected first, so the walk over the children does not depend on what Destroy does to that
  // list.
  std::vector<engine::GameObject*> old;
  for (const auto& child : gameObject()->children()) {
    if (child->GetComponent<NoodlesTopping>()) old.push_back(child.get());
  }
  for (engine::GameObject* o : old) engine::GameObject::Destroy(o);
  const float endY = candy->LocalEndPos().y;
  _lengthLine = std::abs(endY - candy->LocalStartPos().y);
  const std::vector<float> margins = ToppingMargins(_lengthLine);
  for (std::size_t k = 0; k < margins.size(); ++k) {
    const engine::Prefabs::Builder& make = _listTopping[k % _listTopping.size()];
    engine::GameObject* topping = make ? make(gameObject()) : nullptr;
    if (!topping) continue;
    const float y = endY - margins[k];
    topping->transform().SetLocalPosition({0.0f, y, 0.0f});
    if (NoodlesTopping* t = topping->GetComponent<NoodlesTopping>()) t->Init(candy, y);
    topping->SetActive(true);
  }
}

void NoodlesTopping::Init(LongCandy* candy, float pos) {
  longCandy = engine::Ref<LongCandy>(candy);
  posInLine = pos;
}

void NoodlesTopping::Update() {
  const LongCandy* candy = longCandy.Get();
  if (candy && posInLine < candy->LocalStartPos().y) gameObject()->SetActive(false);
}

void NoodlesTopping::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag("Logic Body")) return;
  // A body without a parent yields no effect, but the topping still goes.
  engine::Transform* holder = other->transform().parent();
  BeenEaten(holder, other->transform().position());
}

void NoodlesTopping::BeenEaten(engine::Transform* vfxHolder, engine::Vector3 eatPosition) {
  if (particleSystemPrefab && vfxHolder) {
    if (engine::GameObject* fx = particleSystemPrefab(vfxHolder->gameObject()))
      fx->transform().SetPosition(eatPosition);
  }
  engine::Tweens::KillTarget(this);
  gameObject()->SetActive(false);
}
