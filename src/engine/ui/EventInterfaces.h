#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Camera;
class GameObject;

// One pointer's state as the handlers see it. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  // Movement since the last event of this pointer.
  Vector2 delta;
  Vector2 pressPosition;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0.0;
  // The camera of the canvas hit when the pointer went down (null for screen-space overlay),
  // and of the canvas under it now.
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;
  // What the pointer hit when pressed, the object that took the press, the drag and the hover.
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerEnter;
  // The object under the pointer now (null over nothing).
  Ref<GameObject> pointerCurrentRaycast;
  // A handler sets it to stop the event going on (drag handlers that give the drag up).
  bool used = false;
  void Use() { used = true; }
};

// Components implement these to receive pointer events. An event goes to the first object, from
// the one hit up through its parents, that has an enabled component implementing the handler,
// and to every such component on that object.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Enter and exit go to every object of the chain the pointer entered or left.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
// Sent on press to the object that would take a drag (scroll views stop their inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
