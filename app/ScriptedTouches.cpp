/*
 * Turns each scripted touch into pointer events on the shared input, at most one per touch per
 * call, so BeforeStep has to run once before every frame step.
 */
#include "ScriptedTouches.h"

#include <utility>

#include "engine/Math.h"
#include "engine/input/Input.h"

ScriptedTouches::ScriptedTouches(std::vector<ScriptedTouch> touches) {
  for (ScriptedTouch& t : touches) touches_.push_back({std::move(t)});
}

void ScriptedTouches::BeforeStep(double gameTime, int screenHeight) {
  engine::Input& input = engine::Input::Instance();
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    Playing& p = touches_[i];
    // The tolerance lets a touch due at 0.5 s start on a frame whose summed time came to
    // 0.4999999999.
    if (p.finished || gameTime + 1e-9 < p.touch.atSeconds) continue;
    const ScriptedTouch& t = p.touch;
    const bool drag = t.fromX != t.toX || t.fromY != t.toY;
    // Taking the id from the index keeps overlapping touches apart.
    const int id = kFirstPointerId + static_cast<int>(i);
    // Screen pixels from the top-left, as pictures are read; the input counts y up from the bottom.
    auto at = [&](float f) {
      const float x = t.fromX + (t.toX - t.fromX) * f;
      const float y = t.fromY + (t.toY - t.fromY) * f;
      return engine::Vector2{x, static_cast<float>(screenHeight) - y};
    };
    ++p.step;
    if (p.step == 0) {
      input.QueuePointer(id, engine::PointerAction::Down, at(0.0f));
    } else if (drag && p.step <= kDragSteps) {
      // A drag from x 100 to 200 moves to 120, 140, 160, 180 and 200, then lifts at 200 on the
      // seventh call.
      input.QueuePointer(id, engine::PointerAction::Move, at(static_cast<float>(p.step) / kDragSteps));
    } else {
      input.QueuePointer(id, engine::PointerAction::Up, at(1.0f));
      p.finished = true;
    }
  }
}

bool ScriptedTouches::done() const {
  for (const Playing& p : touches_) {
    if (!p.finished) return false;
  }
  return true;
}
