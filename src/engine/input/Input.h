#pragma once

#include <array>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;

enum class KeyCode {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Pause,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class PointerAction { Down, Move, Up, Cancel };

// Screen positions are in pixels with the origin at the bottom-left corner, y up.
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Input state for the current frame. Backends (the window, the headless host, the autoplay
// fingers) queue raw changes; they are applied at the start of the next frame.
class Input {
 public:
  // The mouse's left button is pointer -1, as in the UI's pointer events; touches are 0 and up.
  static constexpr int kMousePointerId = -1;

  explicit Input(Engine& engine);
  ~Input();

  static Input& Instance();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  void QueueKey(KeyCode key, bool down);
  void QueuePointer(int pointerId, PointerAction action, Vector2 position);
  // Applies a pointer change to this frame's state at once; for virtual fingers that run in the
  // input phase after the queued changes.
  void InjectPointer(int pointerId, PointerAction action, Vector2 position);

  struct PointerChange {
    int pointerId;
    PointerAction action;
    Vector2 position;
  };
  // The pointer changes applied this frame, in order (the UI event system reads them).
  const std::vector<PointerChange>& pointerChanges() const { return appliedPointers_; }
  bool IsPointerDown(int pointerId) const;
  Vector2 PointerPosition(int pointerId) const;

 private:
  void BeginFrame();
  void ApplyPointer(const PointerChange& p);

  struct KeyChange {
    KeyCode key;
    bool down;
  };

  Engine& engine_;
  int hook_ = 0;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> held_{};
  std::array<bool, static_cast<size_t>(KeyCode::Count)> down_{};
  std::array<bool, static_cast<size_t>(KeyCode::Count)> up_{};
  std::vector<KeyChange> queuedKeys_;
  std::vector<PointerChange> queuedPointers_;
  std::vector<PointerChange> appliedPointers_;
  std::vector<Touch> touches_;
  Vector2 mousePosition_;
  bool mouseHeld_ = false;
  bool mouseDown_ = false;
  bool mouseUp_ = false;
};

}  // namespace engine
