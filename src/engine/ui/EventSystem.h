#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Engine;

// Turns the frame's pointer changes into UI events. It runs in the input phase right after the
// input service, raycasts each pointer to the top-most raycast target over every canvas (higher
// canvases first, then the last-drawn element) and sends down, up, click, enter, exit and drag
// events. Each pointer keeps its own press target, so several fingers work at once.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem& current();

  // Off: pointer changes are ignored (presses in flight are cancelled).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // How far, in pixels, a press must move before it becomes a drag.
  int pixelDragThreshold = 10;

  // The top-most raycast target under a screen point, over every canvas.
  RaycastResult Raycast(Vector2 screenPoint) const;
  bool IsPointerOverUI(Vector2 screenPoint) const { return Raycast(screenPoint).isValid(); }
  // Whether the pointer (the mouse by default) is over a raycast target now.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The state of a pointer seen this session, null if never seen.
  const PointerEventData* PointerData(int pointerId) const;

  // Finds the handler object for an event: the first object from start up with an enabled
  // component implementing Handler.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->parent()) {
      if (HasHandler<Handler>(g)) return g;
    }
    return nullptr;
  }
  template <class Handler>
  static bool HasHandler(const GameObject* g) {
    for (auto& c : g->components()) {
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroying()) return true;
    }
    return false;
  }
  // Calls fn on every enabled Handler of the object; handlers may destroy anything meanwhile.
  template <class Handler>
  static bool Execute(GameObject* target, const std::function<void(Handler&)>& fn) {
    if (!target) return false;
    // An object has one handler of a kind or a few: they wait on the stack, and only more than
    // that costs the frame an allocation.
    constexpr size_t kInline = 4;
    Ref<Component> first[kInline];
    std::vector<Ref<Component>> more;
    size_t found = 0;
    for (auto& c : target->components()) {
      if (!dynamic_cast<Handler*>(c.get()) || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
      if (found < kInline) {
        first[found] = Ref<Component>(c.get());
      } else {
        more.emplace_back(c.get());
      }
      ++found;
    }
    auto call = [&](const Ref<Component>& r) {
      Component* c = r.Get();
      if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
    };
    for (size_t i = 0; i < std::min(found, kInline); ++i) call(first[i]);
    for (const auto& r : more) call(r);
    return found > 0;
  }
  // Execute on the first handler object from start up; returns that object.
  template <class Handler>
  static GameObject* ExecuteHierarchy(GameObject* start, const std::function<void(Handler&)>& fn) {
    GameObject* target = GetEventHandler<Handler>(start);
    Execute<Handler>(target, fn);
    return target;
  }

  // Runs one frame of events; the input hook calls it.
  void Process();

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool over = false;
  };

  void Down(PointerState& p, Vector2 position);
  void Move(PointerState& p, Vector2 position);
  void Up(PointerState& p, Vector2 position, bool cancelled);
  void UpdateHover(PointerState& p, GameObject* hit, Camera* camera);
  GameObject* HitAt(Vector2 position, Camera** camera);

  Engine& engine_;
  int hook_ = 0;
  bool enabled_ = true;
  std::map<int, PointerState> pointers_;
  std::vector<Input::PointerChange> changesBuffer_;
  std::vector<Ref<GameObject>> hoverExits_, hoverEnters_;
  // The raycast's canvas list, kept between calls.
  mutable std::vector<Canvas*> raycastCanvases_;
};

}  // namespace engine
