/*
 * Turns queued key and pointer changes into one consistent input state per frame. Backends queue
 * at any point of a frame; the hook in the input phase then drains both queues in order, and the
 * static getters read the result from the engine's current instance. One-frame flags and ended
 * touches last until the next drain. Injected pointers skip the queue but go through the same
 * code, so they must come after that frame's drain or it would age them.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::Input, [this] { BeginFrame(); });
}

Input::~Input() {
  engine_.RemoveHook(hook_);
}

Input& Input::Instance() {
  return Engine::Current().Get<Input>();
}

void Input::QueueKey(KeyCode key, bool down) {
  queuedKeys_.push_back({key, down});
}

void Input::QueuePointer(int pointerId, PointerAction action, Vector2 position) {
  queuedPointers_.push_back({pointerId, action, position});
}

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_ = mouseUp_ = false;
  for (const KeyChange& k : queuedKeys_) {
    auto i = static_cast<size_t>(k.key);
    // Drops key codes outside the state arrays, which would otherwise be written out of bounds.
    if (i >= held_.size()) continue;
    // Edges are judged against the state left by the previous change. A repeated press of a held
    // key sets no new down flag, while a press and release in one frame set both flags and leave
    // the key not held.
    if (k.down && !held_[i]) down_[i] = true;
    if (!k.down && held_[i]) up_[i] = true;
    held_[i] = k.down;
  }
  queuedKeys_.clear();

  // Touches that ended last frame leave the list; the rest become stationary until moved.
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Cleared before the queue is applied, so the list holds this frame's queued changes followed by
  // injected ones.
  appliedPointers_.clear();
  for (const PointerChange& p : queuedPointers_) ApplyPointer(p);
  queuedPointers_.clear();
}

void Input::ApplyPointer(const PointerChange& p) {
  appliedPointers_.push_back(p);
  if (p.pointerId == kMousePointerId) {
    mousePosition_ = p.position;
    if (p.action == PointerAction::Down) {
      mouseHeld_ = true;
      mouseDown_ = true;
    } else if (p.action == PointerAction::Up || p.action == PointerAction::Cancel) {
      // A release without a press before it gives no up flag.
      if (mouseHeld_) mouseUp_ = true;
      mouseHeld_ = false;
    }
    return;
  }
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == p.pointerId; });
  switch (p.action) {
    case PointerAction::Down:
      if (it == touches_.end()) {
        touches_.push_back({p.pointerId, p.position, {}, TouchPhase::Began});
      } else {
        // The delta adds up over the frame: moves from 10 to 14 and then to 20 give 4 + 6 = 10.
        it->deltaPosition += p.position - it->position;
        it->position = p.position;
        it->phase = TouchPhase::Began;
      }
      break;
    case PointerAction::Move:
      if (it != touches_.end()) {
        it->deltaPosition += p.position - it->position;
        it->position = p.position;
        // A touch that began this frame keeps that phase, or readers would miss its start.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      }
      break;
    case PointerAction::Up:
    case PointerAction::Cancel:
      if (it != touches_.end()) {
        it->deltaPosition += p.position - it->position;
        it->position = p.position;
        it->phase = p.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      }
      break;
  }
}

void Input::InjectPointer(int pointerId, PointerAction action, Vector2 position) {
  ApplyPointer({pointerId, action, position});
}

bool Input::IsPointerDown(int pointerId) const {
  if (pointerId == kMousePointerId) return mouseHeld_;
  // An ended touch stays listed until the next frame, so its phase has to be checked as well; its
  // position can still be read meanwhile.
  return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
    return t.fingerId == pointerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
}

Vector2 Input::PointerPosition(int pointerId) const {
  if (pointerId == kMousePointerId) return mousePosition_;
  for (const Touch& t : touches_) {
    if (t.fingerId == pointerId) return t.position;
  }
  return {};
}

bool Input::GetKey(KeyCode key) {
  return Instance().held_[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return Instance().down_[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  return Instance().up_[static_cast<size_t>(key)];
}
int Input::touchCount() {
  return static_cast<int>(Instance().touches_.size());
}
Touch Input::GetTouch(int index) {
  auto& t = Instance().touches_;
  // An index outside the list gives a default touch rather than reading past the end.
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() {
  return Instance().touches_;
}
Vector2 Input::mousePosition() {
  return Instance().mousePosition_;
}
// Just button 0 is tracked; other buttons read as not pressed.
bool Input::GetMouseButton(int button) {
  return button == 0 && Instance().mouseHeld_;
}
bool Input::GetMouseButtonDown(int button) {
  return button == 0 && Instance().mouseDown_;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && Instance().mouseUp_;
}

}  // namespace engine
