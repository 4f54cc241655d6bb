#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class LongCandy;
class LongNoteMidLayer;

// The noodles body's toppings: laid along the line one frame after the body shows, evenly
// spaced and centred, each gone once the eaten part of the body passes it.
class NoodlesShowBehavior : public engine::Component {
 public:
  static constexpr float _distanceTopping = 1.103f;

  engine::Ref<LongCandy> _longCandy;
  engine::Ref<engine::LineRenderer> _line;
  engine::Ref<LongNoteMidLayer> _midLayer;
  std::vector<engine::Prefabs::Builder> _listTopping;
  float _lengthLine = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  // Distances from the body's end of the toppings on a body of that length.
  static std::vector<float> ToppingMargins(float length);
  void PlaceToppings();
};

// One topping on a noodles body.
class NoodlesTopping : public engine::Component {
 public:
  static constexpr float _lamda = 0.75f;

  float posInLine = 0.0f;
  engine::Ref<LongCandy> longCandy;
  engine::Prefabs::Builder particleSystemPrefab;

  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  void Init(LongCandy* candy, float pos);
  // The eaten effect springs at the mouth under the cat's effect holder.
  void BeenEaten(engine::Transform* vfxHolder, engine::Vector3 eatPosition);
};
