/*
 * Times how long a long note overlaps a bar. The generator spawns the notes under itself and
 * slides its own transform down; the bar's trigger callbacks start and stop a clock that its
 * Update advances and shows.
 */
#include "shell/tools/LongNoteTestRig.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"

void LongNoteGenerator::Start() {
  // The tuning facade wins when there is one, else the stored setting is used. The speed is read
  // here once, so later tuning does not reach a rig that is already falling.
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  moveSpeed = tuning ? tuning->NotesMoveSpeed() : SettingManager::GetFloat(SettingManager::SettingName::MoveSpeed);
  for (int i = 0; i < longNoteCount; ++i) {
    engine::GameObject* note = engine::Prefabs::Instantiate(longNoteTemplate, gameObject());
    if (!note) {
      engine::Log::Error("LongNoteGenerator: no template " + longNoteTemplate);
      return;
    }
    note->transform().SetPosition(transform().position());
    note->transform().SetRotation(0.0f);
  }
}

void LongNoteGenerator::Update() {
  engine::Vector3 at = transform().position();
  at.y -= moveSpeed * engine::Time::deltaTime();
  transform().SetPosition(at);
}

void LongNoteTestBar::Update() {
  if (!counting) return;
  timeSinceCounting += engine::Time::deltaTime();
  if (engine::Text* text = tmp.Get()) text->SetText(engine::ToText(timeSinceCounting));
}

void LongNoteTestBar::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag(kEatableTag)) return;
  engine::Log::Info("start counting");
  timeSinceCounting = 0.0f;
  counting = true;
}

void LongNoteTestBar::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag(kEatableTag)) return;
  counting = false;
  // Logged before the reset. The label keeps the last time drawn, because Update returns early
  // once counting is off.
  engine::Log::Info(engine::ToText(timeSinceCounting));
  timeSinceCounting = 0.0f;
}
