#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class AudioClip;
}

// Turns the pointer events over its area into a drag, a flick to either side or a tap. One
// pointer is tracked at a time; a flick is measured by the length of the last move step.
class SwipeControl : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IDragHandler {
 public:
  static constexpr int noPointerId = -999;

  // A last step at least this long to the right is a right flick; below minus it, a left one.
  float maxSpeed = 50.0f;
  // A release closer than this (horizontally) to the down point is a tap.
  float minDeltaX = 5.0f;
  std::shared_ptr<engine::AudioClip> clickSound;
  std::shared_ptr<engine::AudioClip> swipeSound;

  // Horizontal distance of the pointer from where it went down.
  engine::Event<float> onMove;
  engine::Event<> onSwipeLeft;
  engine::Event<> onSwipeRight;
  // The point where the pointer went down.
  engine::Event<engine::Vector2> onClick;
  engine::Event<> onStart;
  // A release that is neither a flick nor a tap.
  engine::Event<> onStop;

  int pointerId = noPointerId;
  engine::Vector2 poiterPosition{0, 0};
  engine::Vector2 lastPosition{0, 0};
  engine::Vector2 startPosition{0, 0};

  bool WantsUpdate() const override { return false; }

  bool isEnabled() const { return enabled_; }
  // Turning it off drops a tracked pointer, so the next touch starts afresh.
  void SetEnabled(bool value);
  bool IsTracking() const { return pointerId != noPointerId; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerMove(engine::PointerEventData& eventData);

  // The engine reports moves of a pressed pointer as drags; every step counts, from the first pixel.
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override { OnPointerMove(eventData); }

 private:
  bool enabled_ = false;
};
