#pragma once

#include <functional>
#include <random>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "engine/render/Sprite.h"

namespace engine {
class Collider2D;
class Transform;
}  // namespace engine

class EatableObject;
class LongNote;

// The floor line below the cats: food that sinks through it uneaten breaks there and is reported
// once as a miss. The run rules listen to OnObjectHitFloor, play the impact, call the object's
// OnCollidingWithFLoor and take a life.
class VFXFloor : public engine::Component {
 public:
  static constexpr float contactPointY = -3.5f;

 private:
  struct State {
    engine::Ref<VFXFloor> instance;
    engine::Event<EatableObject&> OnObjectHitFloor;
    engine::Prefabs::Builder swimmingPoolEffect;
    std::function<bool()> isSwimmingPoolTheme;
    engine::Event<> OnFoodChanged;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::OnObjectHitFloor> OnObjectHitFloor{};
  // Set by the scenery: is the swimming-pool theme current, and its splash template.
  static constexpr engine::Shared<&State::isSwimmingPoolTheme> isSwimmingPoolTheme{};
  static constexpr engine::Shared<&State::swimmingPoolEffect> swimmingPoolEffect{};
  // Raised from above when the shop or an event changes the current food; the floor re-dresses.
  static constexpr engine::Shared<&State::OnFoodChanged> OnFoodChanged{};

  engine::Ref<engine::Transform> contactPosition;
  engine::Prefabs::Builder shortAnim;
  engine::Prefabs::Builder heavyAnim;
  engine::Prefabs::Builder longAnim;
  engine::Prefabs::Builder starBroken;
  std::vector<int> rotate{0, 180};
  int randomRotate = 0;
  std::vector<engine::SpritePtr> brokenSprite;
  float noteScale = 1.0f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void EatableCollisionEnter(EatableObject& object);
  // A long note that stops touching the floor line forgets its floor contact.
  void OnTriggerExit2D(engine::Collider2D* other) override;
  void OnLongNoteHitFloor(LongNote& note, engine::Vector3 position);
  // Reads the current food's broken pictures again (the shop calls it when a food is chosen).
  void RefreshTheme();
  engine::Transform* GetContactPostion() const;
  // The effect made last, for the scene's inspection.
  engine::GameObject* LastEffect() const { return lastEffect_.Get(); }

 private:
  float ContactY() const;
  engine::GameObject* MakeEffect(const engine::Prefabs::Builder& builder, engine::Vector3 at, float scale,
                                 const engine::SpritePtr& picture);
  engine::SpritePtr Broken(std::size_t index) const;

  std::minstd_rand random_{12345u};
  engine::Ref<engine::GameObject> lastEffect_;
};
