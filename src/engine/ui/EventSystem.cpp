/*
 * Turns the pointer changes that the input service applied this frame into handler calls on UI
 * objects. Process runs from the Input-phase hook, takes the changes in order and gives each to
 * Down, Move or Up, which raycast the position and update that pointer's event data as they call
 * handlers. Down picks the press and drag targets, Move turns a press into a drag once it has gone
 * far enough, and Up ends both and decides whether there was a click. Handlers may destroy
 * objects, which is why the pointer's state holds its targets as Ref.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

namespace engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // The input service must apply the frame's changes first.
  engine_.Get<Input>();
  hook_ = engine_.AddHook(FramePhase::Input, [this] { Process(); });
}

EventSystem::~EventSystem() {
  // The hook's lambda captures this, so it must not outlive the object.
  engine_.RemoveHook(hook_);
}

EventSystem& EventSystem::current() {
  return Engine::Current().Get<EventSystem>();
}

void EventSystem::SetEnabled(bool value) {
  if (enabled_ == value) return;
  if (!value) {
    // Process returns early while disabled, so a later release would not reach the pressed
    // objects. Their up and end-drag handlers run now, at the last known position and without a
    // click.
    for (auto& [id, p] : pointers_) {
      if (p.pressed) Up(p, p.data.position, true);
    }
  }
  enabled_ = value;
}

RaycastResult EventSystem::Raycast(Vector2 screenPoint) const {
  // Borrowed for the walk, so a nested raycast gets a list of its own.
  std::vector<Canvas*> canvases;
  canvases.swap(raycastCanvases_);
  Canvas::ActiveCanvases(canvases);
  RaycastResult hit{};
  // Walked from the back, so of the canvases that report a hit the last in the list wins.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    RaycastResult r;
    if ((*it)->Raycast(screenPoint, r)) {
      hit = r;
      break;
    }
  }
  // clear keeps the capacity, and the swap hands it back for the next raycast.
  canvases.clear();
  canvases.swap(raycastCanvases_);
  return hit;
}

// Answers from the raycast stored with the pointer's last change, without making a new one; false
// for a pointer never seen.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.data.pointerCurrentRaycast;
}

// Entries are not erased from the map and its nodes do not move, so the result stays valid as
// other pointers appear.
const PointerEventData* EventSystem::PointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

GameObject* EventSystem::HitAt(Vector2 position, Camera** camera) {
  RaycastResult r = Raycast(position);
  *camera = r.canvas ? r.canvas->eventCamera() : nullptr;
  return r.gameObject;
}

void EventSystem::Process() {
  if (!enabled_) return;
  Canvas::ForceUpdateCanvases();
  for (auto& [id, p] : pointers_) {
    // A lifted finger is over nothing once its frame is over.
    if (id != Input::kMousePointerId && !p.pressed) p.data.pointerCurrentRaycast.Reset();
  }
  // Copied, into a buffer borrowed for the walk: handlers may queue new input while they run.
  std::vector<Input::PointerChange> changes;
  changes.swap(changesBuffer_);
  const auto& applied = Input::Instance().pointerChanges();
  changes.assign(applied.begin(), applied.end());
  for (const auto& change : changes) {
    PointerState& p = pointers_[change.pointerId];
    p.data.pointerId = change.pointerId;
    // Reset for each change, so a Use() during one event does not carry over to the next.
    p.data.used = false;
    switch (change.action) {
      case PointerAction::Down:
        // A second press without a release between them first ends the old one as cancelled,
        // before Down overwrites its targets.
        if (p.pressed) Up(p, change.position, true);
        Down(p, change.position);
        break;
      case PointerAction::Move: Move(p, change.position); break;
      case PointerAction::Up: Up(p, change.position, false); break;
      case PointerAction::Cancel: Up(p, change.position, true); break;
    }
  }
  changes.clear();
  changes.swap(changesBuffer_);
}

// Finds the nearest common ancestor of the old and new object; it and its parents get no event.
// Moving from one button to its sibling in a panel exits the first and enters the second, while
// the panel hears nothing. With a null hit there is no common ancestor, so the whole old chain is
// exited.
void EventSystem::UpdateHover(PointerState& p, GameObject* hit, Camera* camera) {
  PointerEventData& d = p.data;
  GameObject* old = d.pointerEnter.Get();
  d.enterEventCamera = camera;
  if (old == hit) return;
  GameObject* common = nullptr;
  for (GameObject* a = old; a && !common; a = a->parent()) {
    for (GameObject* b = hit; b; b = b->parent()) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  // Buffers borrowed for the walk, so a tap costs no allocation and a handler's nested call gets
  // buffers of its own.
  std::vector<Ref<GameObject>> exits, enters;
  exits.swap(hoverExits_);
  enters.swap(hoverEnters_);
  for (GameObject* a = old; a && a != common; a = a->parent()) exits.emplace_back(a);
  for (GameObject* b = hit; b && b != common; b = b->parent()) enters.emplace_back(b);
  // Stored before the handlers run, so they already see the new object in pointerEnter.
  d.pointerEnter = hit;
  for (auto& r : exits) {
    if (GameObject* g = r.Get()) Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  }
  for (auto& r : enters) {
    if (GameObject* g = r.Get())
      Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
  exits.clear();
  enters.clear();
  exits.swap(hoverExits_);
  enters.swap(hoverEnters_);
}

void EventSystem::Down(PointerState& p, Vector2 position) {
  PointerEventData& d = p.data;
  Camera* camera = nullptr;
  GameObject* hit = HitAt(position, &camera);
  d.delta = {};
  d.position = position;
  d.pressPosition = position;
  d.pointerCurrentRaycast = hit;
  UpdateHover(p, hit, camera);
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressEventCamera = camera;
  d.rawPointerPress = hit;
  p.pressed = true;
  Ref<GameObject> hitRef(hit);
  GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // The down handler may have destroyed the hit object, so it is read again through the Ref.
  hit = hitRef.Get();
  // When nothing in the chain takes the press itself, the object that would take the click becomes
  // the press target, so that Up can match it.
  if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
  double now = Time::unscaledTime();
  if (press && d.pointerPress == press && now - d.clickTime < 0.3) {
    ++d.clickCount;
  } else {
    d.clickCount = 1;
  }
  d.clickTime = now;
  d.pointerPress = press;
  // Looked up apart from the press target: a button in a scroll view takes the press while the
  // scroll view waits for a drag.
  d.pointerDrag = GetEventHandler<IDragHandler>(hit);
  if (GameObject* drag = d.pointerDrag.Get()) {
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  }
}

void EventSystem::Move(PointerState& p, Vector2 position) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  Camera* camera = nullptr;
  GameObject* hit = HitAt(position, &camera);
  d.pointerCurrentRaycast = hit;
  // A finger hovers only while it is down; the mouse hovers with or without a press.
  if (p.pressed || d.pointerId == Input::kMousePointerId) UpdateHover(p, hit, camera);
  if (!p.pressed) return;
  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  if (!d.dragging) {
    // Straight distance from the press point, not the path travelled. With a threshold of 10,
    // going from (100, 100) to (106, 108) is exactly 10 and starts the drag.
    float moved = (position - d.pressPosition).Length();
    if (d.useDragThreshold && moved < static_cast<float>(pixelDragThreshold)) return;
    d.dragging = true;
    d.eligibleForClick = false;
    // A press taken by another object (a button inside a scroll view) lets go.
    if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.pointerPress.Reset();
      d.rawPointerPress.Reset();
    }
    // Read again because the up handler above may have destroyed the drag target. The begin and
    // the first drag event come from the same Move.
    if ((drag = d.pointerDrag.Get()) != nullptr) {
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
  }
  if ((drag = d.pointerDrag.Get()) != nullptr) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Up(PointerState& p, Vector2 position, bool cancelled) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  Camera* camera = nullptr;
  GameObject* hit = HitAt(position, &camera);
  d.pointerCurrentRaycast = hit;
  // The press may have ended already, for example when SetEnabled cancelled it; then just the
  // mouse's hover is left to update.
  if (!p.pressed) {
    if (d.pointerId == Input::kMousePointerId) UpdateHover(p, hit, camera);
    return;
  }
  // Cleared before any handler runs, so one that disables the event system does not end this press
  // a second time.
  p.pressed = false;
  Ref<GameObject> hitRef(hit);
  if (GameObject* press = d.pointerPress.Get()) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  }
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hitRef.Get());
  GameObject* press = d.pointerPress.Get();
  // A click needs the release to resolve to the same object as the press. Pressing a button's
  // label and letting go on its icon still clicks when both lead up to the button.
  if (!cancelled && press && press == clickHandler && d.eligibleForClick && !d.dragging) {
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  // Sent for a cancelled press too, so a begun drag gets its end.
  if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging) {
    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  }
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress.Reset();
  d.rawPointerPress.Reset();
  d.pointerDrag.Reset();
  // A finger that lifts leaves whatever it was over; the mouse stays where it is.
  UpdateHover(p, d.pointerId == Input::kMousePointerId ? hitRef.Get() : nullptr, camera);
}

}  // namespace engine
