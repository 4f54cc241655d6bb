/*
 * Publishes the first hub to awake as the shared instance and counts requests to open songs and
 * shop.
 */
#include "ui/CanvasMenuGameplay.h"

void CanvasMenuGameplay::Awake() {
  if (!instance) instance = engine::Ref<CanvasMenuGameplay>(this);
}

void CanvasMenuGameplay::OnDestroy() {
  // A second hub must not clear the registered one.
  if (instance.Get() == this) instance.Reset();
}

void CanvasMenuGameplay::OpenSongs() {
  ++songsOpened;
}
void CanvasMenuGameplay::OpenShop() {
  ++shopOpened;
}
