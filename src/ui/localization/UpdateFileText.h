#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
class Routine;
class Text;
}  // namespace engine

// A notice shown while a font loads without a blocking popup, once the load has run a while.
class UpdateFileText : public engine::Component {
 public:
  static constexpr float EnableTextDelay = 3.0f;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void EnableText();
  void DisableText();

  engine::Ref<engine::Text> text;
  bool textEnabled = false;

 private:
  engine::Routine WaitThenShow();
  void ShowText(bool shown);

  engine::RoutineHandle waitRoutine_;
  engine::EventHandle startHandle_ = 0;
  engine::EventHandle endHandle_ = 0;
};
