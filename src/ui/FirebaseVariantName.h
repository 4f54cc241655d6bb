#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The remote-configuration variant on a label that ten taps on a hidden button reveal or hide;
// the choice is stored, so it lasts across launches.
class FirebaseVariantName : public engine::Component {
 public:
  static inline const std::string KEY_SHOW_VARIANT_NAME = "show_variant_name";
  static inline const std::string kNoVariant = "No AB test";
  static constexpr int kTapsToFlip = 10;

  engine::Ref<engine::GameObject> button;
  engine::Ref<engine::Text> label;
  // Set in the scene: the label shows whatever showVariantName says.
  bool isEnabled = false;
  int count = 0;
  bool showVariantName = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void OnButtonClick();

  // A transparent button at position under parent with the label below it.
  static FirebaseVariantName* Build(engine::GameObject* parent, engine::Vector2 position);

 private:
  void UpdateVariantName();
  void ShowLabel(bool shown);
  engine::EventHandle readyHandle_ = 0;
};
