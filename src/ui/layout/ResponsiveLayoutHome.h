#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

// The home screen's areas placed from the cat and its speech bubble: the middle area at the cat
// top's screen height, the top area from the bubble top up. Re-run on ResponsiveLayout's
// broadcast.
class ResponsiveLayoutHome : public engine::Component {
 public:
  engine::Ref<engine::Camera> worldCamera;
  engine::Ref<engine::Transform> catTop;
  engine::Ref<engine::Transform> bubbleTop;
  engine::Ref<engine::RectTransform> midArea;
  engine::Ref<engine::RectTransform> topArea;
  bool autoUpdate = true;

  void UpdateLayout();
  // Takes the other layout's camera and cat top (its bubble stays its own).
  void SetData(const ResponsiveLayoutHome& other);

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventHandle layoutHandle_ = 0;
};
