/*
 * Declares a label that shows the pressed state of the side chosen by _type, driven by shared
 * pointer events instead of a per-frame update.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "run/CatSwipeControl.h"

namespace engine {
class Text;
}

// A tester label: whether its side of the screen is held.
class CatSwipeText : public engine::Component {
 public:
  CatSwipeControl::SwipeType _type = CatSwipeControl::SwipeType::LEFT;
  engine::Ref<engine::Text> _text;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void OnPointerLeftDown();
  void OnPointerLeftUp();
  void OnPointerRightDown();
  void OnPointerRightUp();

 private:
  void Show(bool held);

  // One handle per event, in the order OnEnable adds them.
  engine::EventHandle handles_[4] = {};
};
