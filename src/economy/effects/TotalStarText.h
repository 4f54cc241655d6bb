#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class AnimatedUI;

// The counter of all stars earned. While enabled it follows the score keeper's display value and
// starts from the total less the stars still to fly in.
class TotalStarText : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> number;
  engine::Ref<AnimatedUI> animatedUI;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void SetValue(int value);
  void SetEnable(bool enabled);
  int CurrentValue() const { return currentValue_; }
  // Where flying stars land: the world position of the icon's rectangle.
  engine::Vector3 IconPos() const;

 private:
  engine::EventHandle valueHandle_ = 0;
  int currentValue_ = 0;
};
