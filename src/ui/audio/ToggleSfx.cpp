/*
 * Start subscribes a handler that plays soundFx when the toggle reports on; OnDestroy removes it,
 * because the handler captures this component.
 */
#include "ui/audio/ToggleSfx.h"

#include "engine/ui/Toggle.h"
#include "ui/audio/SoundManager.h"

void ToggleSfx::Start() {
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  if (!toggle) return;
  toggle_ = toggle;
  handle_ = toggle->onValueChanged.Add([this](bool on) {
    if (on) SoundManager::PlaySound(soundFx);
  });
}

void ToggleSfx::OnDestroy() {
  if (engine::Toggle* toggle = toggle_.Get()) toggle->onValueChanged.Remove(handle_);
}
