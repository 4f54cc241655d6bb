/*
 * Keeps one list of listeners and ticks them through a single tween. StartCounting ticks at once,
 * and that first tick sets up the repeating call that runs the later ones.
 */
#include "economy/CountdownManager.h"

#include <algorithm>

#include "engine/tween/Tweens.h"

void CountdownManager::AddListener(CountdownListener* listener) {
  if (!listener || IsListening(listener)) return;
  _listeners->push_back(listener);
}

void CountdownManager::RemoveListener(CountdownListener* listener) {
  std::vector<CountdownListener*>& list = _listeners;
  auto it = std::find(list.begin(), list.end(), listener);
  if (it == list.end()) return;
  // During a tick the slot is emptied instead, so the positions of the others stay put.
  if (ticking > 0) {
    *it = nullptr;
  } else {
    list.erase(it);
  }
}

bool CountdownManager::IsListening(const CountdownListener* listener) {
  const std::vector<CountdownListener*>& list = _listeners;
  return listener && std::find(list.begin(), list.end(), listener) != list.end();
}

void CountdownManager::StartCounting() {
  if (isCounting) return;
  isCounting = true;
  OnTick();
}

void CountdownManager::OnTick() {
  ++ticking.value();
  std::vector<CountdownListener*>& list = _listeners;
  // Indexing and reading the size anew keep the loop valid when a listener adds another and the
  // vector reallocates; the newcomer is called in this same tick.
  for (size_t i = 0; i < list.size(); ++i) {
    if (CountdownListener* listener = list[i]) listener->OnTick();
  }
  // Ticks can nest, so emptied slots are erased only when the outermost one ends.
  if (--ticking.value() == 0) std::erase(list, nullptr);
  // A listener may have stopped the counting during the loop.
  if (!isCounting || tickCall->IsActive()) return;
  // One repeating call brings every later tick, so a tick allocates nothing.
  tickCall = engine::Tweens::RepeatingCall(
                 kTickSeconds, [] { OnTick(); }, true)
                 .SetId(kTweenId)
                 .Handle();
}

void CountdownManager::StopCounting() {
  isCounting = false;
  engine::Tweens::Kill(kTweenId);
}
