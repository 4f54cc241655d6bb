#pragma once

#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off control; its graphic (the check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  Event<bool> onValueChanged;

  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

// At most one of its toggles is on; with allowSwitchOff false, the one on cannot be turned off.
class ToggleGroup : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  bool allowSwitchOff = false;

  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  void SetAllTogglesOff(bool notify = true);
  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
