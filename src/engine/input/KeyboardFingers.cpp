/*
 * Drives two virtual touches from six keys, one touch per half of the screen. Each input phase it
 * updates the press order of the held keys, picks the latest one's lane, and injects a down, move
 * or up where the finger's state differs. The lane and position stored per half are what the next
 * frame is compared with.
 */
#include "engine/input/KeyboardFingers.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

KeyboardFingers::KeyboardFingers(Engine& engine)
    : engine_(engine),
      halves_{{{KeyCode::A, KeyCode::S, KeyCode::D}, kLeftPointerId, {}, -1, {}},
              {{KeyCode::J, KeyCode::K, KeyCode::L}, kRightPointerId, {}, -1, {}}} {
  // The input service's own hook must run first, so the keys of this frame are applied.
  engine_.Get<Input>();
  hook_ = engine_.AddHook(FramePhase::Input, [this] { Apply(); });
}

KeyboardFingers::~KeyboardFingers() {
  engine_.RemoveHook(hook_);
}

KeyboardFingers& KeyboardFingers::Instance() {
  return Engine::Current().Get<KeyboardFingers>();
}

Vector2 KeyboardFingers::LanePosition(int half, int lane) {
  const auto& s = Engine::Current().screen();
  float column = s.width / 6.0f;
  // On a screen 1200 wide a column is 200, so half 1, lane 0 gives (3 + 0 + 0.5) * 200 = 700.
  float x = ((half & 1) * 3 + std::clamp(lane, 0, 2) + 0.5f) * column;
  return {x, s.height * kHeightFraction};
}

void KeyboardFingers::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    for (Half& h : halves_) {
      // Forgetting the keys means one still held when this is enabled again needs a new press.
      h.held.clear();
      Lift(h);
    }
  }
}

void KeyboardFingers::Lift(Half& half) {
  // Already lifted, so no second up is sent.
  if (half.lane < 0) return;
  engine_.Get<Input>().InjectPointer(half.pointerId, PointerAction::Up, half.position);
  half.lane = -1;
}

void KeyboardFingers::Apply() {
  if (!enabled_) return;
  Input& input = engine_.Get<Input>();
  for (int h = 0; h < 2; ++h) {
    Half& half = halves_[h];
    for (KeyCode key : half.keys) {
      // A key pressed and released within one frame still holds its lane for that frame.
      bool held = Input::GetKey(key) || Input::GetKeyDown(key);
      auto it = std::find(half.held.begin(), half.held.end(), key);
      if (Input::GetKeyDown(key)) {
        // A key pressed again moves to the end, keeping the list free of duplicates and the newest
        // key last.
        if (it != half.held.end()) half.held.erase(it);
        half.held.push_back(key);
      } else if (!held && it != half.held.end()) {
        half.held.erase(it);
      }
    }
    // Keys of the frame before that were only tapped are gone now.
    half.held.erase(std::remove_if(half.held.begin(), half.held.end(),
                                   [](KeyCode k) { return !Input::GetKey(k) && !Input::GetKeyDown(k); }),
                    half.held.end());
    if (half.held.empty()) {
      Lift(half);
      continue;
    }
    // Releasing the newest key falls back to the one pressed before it, so the finger slides there
    // without lifting.
    int lane = static_cast<int>(std::find(std::begin(half.keys), std::end(half.keys), half.held.back()) -
                                std::begin(half.keys));
    Vector2 position = LanePosition(h, lane);
    if (half.lane < 0) {
      input.InjectPointer(half.pointerId, PointerAction::Down, position);
    } else if (half.lane != lane || !(position == half.position)) {
      input.InjectPointer(half.pointerId, PointerAction::Move, position);
    }
    half.lane = lane;
    half.position = position;
  }
}

}  // namespace engine
