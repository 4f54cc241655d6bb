/*
 * Arranges a scene's objects from one boolean setting, read once by a routine that Start launches;
 * a later change of the setting shows only when Apply is called again.
 */
#include "economy/themed/WeddingThemeSetting.h"

#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "run/scene/ShelfScreenPositionPercentage.h"
#include "shell/SettingManager.h"

void WeddingThemeSetting::Start() {
  engine::StartRoutine(this, ApplyLater());
}

engine::Routine WeddingThemeSetting::ApplyLater() {
  co_await engine::WaitForSecondsRealtime(kApplyDelay);
  Apply();
}

void WeddingThemeSetting::Apply() {
  const bool wedding = SettingManager::GetBool(SettingManager::SettingName::WeddingTheme);
  for (const auto& object : enableOnWedding) {
    engine::GameObject* o = object.Get();
    if (!o) continue;
    o->SetActive(wedding);
    // Runs for either value of the setting, and after SetActive, so the shelf is placed with its
    // object's new state already set.
    if (auto* shelf = o->GetComponent<ShelfScreenPositionPercentage>()) shelf->UpdatePosition();
  }
  for (const auto& object : disableOnWedding) {
    if (engine::GameObject* o = object.Get()) o->SetActive(!wedding);
  }
  for (const auto& object : positionChanged) {
    // One local position serves the whole list, so each object lands on it relative to its own
    // parent.
    if (engine::GameObject* o = object.Get())
      o->transform().SetLocalPosition(wedding ? weddingPosition : orginalPosition);
  }
}
