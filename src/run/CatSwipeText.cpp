/*
 * Prints a green True when one side of the screen is pressed and a red False when it is released.
 * The events of both sides are shared, so the label listens to all four between OnEnable and
 * OnDisable, and each handler ignores the side that is not in _type.
 */
#include "run/CatSwipeText.h"

#include "engine/ui/Text.h"

void CatSwipeText::OnEnable() {
  // Each slot holds one event's handle. OnDisable removes by the same index, so the two orders
  // must match.
  handles_[0] = CatSwipeControl::OnPointerLeftDown.Add([this] { OnPointerLeftDown(); });
  handles_[1] = CatSwipeControl::OnPointerLeftUp.Add([this] { OnPointerLeftUp(); });
  handles_[2] = CatSwipeControl::OnPointerRightDown.Add([this] { OnPointerRightDown(); });
  handles_[3] = CatSwipeControl::OnPointerRightUp.Add([this] { OnPointerRightUp(); });
}

void CatSwipeText::OnDisable() {
  CatSwipeControl::OnPointerLeftDown.Remove(handles_[0]);
  CatSwipeControl::OnPointerLeftUp.Remove(handles_[1]);
  CatSwipeControl::OnPointerRightDown.Remove(handles_[2]);
  CatSwipeControl::OnPointerRightUp.Remove(handles_[3]);
}

void CatSwipeText::OnPointerLeftDown() {
  if (_type == CatSwipeControl::SwipeType::LEFT) Show(true);
}

void CatSwipeText::OnPointerLeftUp() {
  if (_type == CatSwipeControl::SwipeType::LEFT) Show(false);
}

void CatSwipeText::OnPointerRightDown() {
  if (_type == CatSwipeControl::SwipeType::RIGHT) Show(true);
}

void CatSwipeText::OnPointerRightUp() {
  if (_type == CatSwipeControl::SwipeType::RIGHT) Show(false);
}

void CatSwipeText::Show(bool held) {
  engine::Text* text = _text.Get();
  if (!text) return;
  text->SetText(held ? "True" : "False");
  text->SetColor(held ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1});
}
