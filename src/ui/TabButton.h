#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine
class NotificationCount;
class SpriteStates;

// One tab of a tab bar: a toggle with a label, an optional icon, two-state sprites and a badge.
// A selected tab grows, takes its active look and cannot be tapped again until unselected.
class TabButton : public engine::Component {
 public:
  static constexpr int SIZE_IMAGE_UNSELECTED = 110;
  static constexpr int SIZE_IMAGE_SELECTED = 130;
  static constexpr int SIZE_TEXT_UNSELECTED = 40;
  static constexpr int SIZE_TEXT_SELECTED = 50;
  static constexpr float kResizeSeconds = 0.1f;

  // Scene data.
  std::vector<engine::Ref<SpriteStates>> spriteStates;
  engine::Ref<engine::Text> tmpLabel;
  int index = 0;
  std::string category;
  engine::Ref<engine::Image> icon;
  // Raised when the player selects the tab, or Select is asked to.
  engine::Event<TabButton*> onSelected;
  // The toggle on this object unless set.
  engine::Ref<engine::Toggle> _toggle;
  // This object's rect, looked up on first use.
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<NotificationCount> notificationCount;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // From code: no click sound.
  void Select(bool invokeEvent);
  void UnSelect();
  // Tweens the tab's height, keeping its width.
  void UpdateSize(float height);
  // The selected or the unselected look.
  void UpdateView(bool isSelected);
  void SetImage(const engine::SpriteRegion& sprite);
  void SetLabelName(const std::string& text);
  void SetEnabled(bool enabled);

  engine::Toggle* toggle();
  engine::RectTransform* Rect();

 private:
  void OnValueChanged(bool isOn);
};
