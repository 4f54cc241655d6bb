#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
class RectTransform;
class Routine;
class Text;
}  // namespace engine

// A marquee label: a text wider than its frame scrolls to and fro so that every part of it is
// read; one that fits stands still with the default alignment. The scroll follows game time.
class AnimatedText : public engine::Component {
 public:
  enum class Alignment { Center = 0, Left = 1, Right = 2 };

  // The text that moves, inside the frame it must fit in.
  engine::Ref<engine::Text> label;
  engine::Ref<engine::RectTransform> rect;
  Alignment defaultAlignment = Alignment::Left;
  // Layout units a second.
  float speed = 50.0f;
  // How far inside the frame's edge each end of the text stops.
  float margin = 20.0f;

  // The one entry point: the label's size is known a frame later, so the check waits for it.
  void SetText(const std::string& text);

  // Kept by the marquee; read them, do not set them.
  // How much wider the text is than the frame.
  float offset = 0.0f;
  // A check is owed for when the marquee becomes active.
  bool checkingOnActive = false;
  // A scroll leg is under way (paused while inactive).
  bool tweenRunning = false;
  engine::RoutineHandle checkingCoroutine;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  void BeginCheck();
  engine::Routine Check();
  void ApplyAlignment(Alignment alignment);
  void ScrollLeft();
  void ScrollRight();
  void KillTweens();
  engine::RectTransform* LabelRect() const;
};
