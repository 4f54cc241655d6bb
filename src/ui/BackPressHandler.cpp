/*
 * Keeps a shared stack of back-key listeners and lets one handler pass an Escape press to the top
 * entry.
 */
#include "ui/BackPressHandler.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/input/Input.h"

// The stack stores bare pointers and owns nothing, so a listener must be removed before it is
// destroyed.
void BackPressHandler::AddListener(IBackPressListener* listener) {
  if (!listener || Contains(listener)) return;
  listeners.push_back(listener);
}

void BackPressHandler::RemoveListener(IBackPressListener* listener) {
  auto& list = listeners.value();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

bool BackPressHandler::Contains(const IBackPressListener* listener) {
  const auto& list = listeners.value();
  return std::find(list.begin(), list.end(), listener) != list.end();
}

void BackPressHandler::Awake() {
  if (instance.Get() && instance.Get() != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  instance = engine::Ref<BackPressHandler>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void BackPressHandler::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void BackPressHandler::Update() {
  // A rejected copy could still be updated before its removal takes effect.
  if (instance.Get() != this) return;
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || listeners.empty()) return;
  // The listener may change the stack during the call, and pop_back on an empty vector is
  // undefined, hence the second test.
  if (listeners.back()->OnBackPress() && !listeners.empty()) listeners.value().pop_back();
}
