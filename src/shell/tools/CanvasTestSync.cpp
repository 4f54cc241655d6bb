/*
 * Counts the measurements that GameplayTestManager passes on and paints them. The manager's
 * testing flag decides whether a note counts; switching the test off hides the panel but keeps the
 * counts.
 */
#include "shell/tools/CanvasTestSync.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/ui/Text.h"
#include "shell/tools/GameplayTestManager.h"
#include "track/EatableMove.h"

void CanvasTestSync::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void CanvasTestSync::OnDestroy() {
  // A duplicate being destroyed must not clear the slot of the live instance.
  if (instance.Get() == this) instance.Reset();
}

void CanvasTestSync::UpdateTexts(float delta, bool missed) {
  const GameplayTestManager* manager = GameplayTestManager::instance.Get();
  if (!manager || !manager->isTestingNoteSync) return;
  // Counted before any label is touched, so an unset label loses no note.
  ++totalCount;
  if (missed) ++missCount;
  if (engine::Text* text = deltaText.Get()) {
    text->SetText(engine::FormatNumber(delta, "0.0000"));
    text->SetColor(missed ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1});
  }
  if (engine::Text* text = missText.Get()) text->SetText(engine::Format("Miss: {0}", missCount));
  if (engine::Text* text = totalText.Get()) text->SetText(engine::Format("Total: {0}", totalCount));
  if (engine::Text* text = percentageText.Get()) {
    // The total is at least 1 here. One miss in eight notes shows 12.5%.
    const double percentage = static_cast<double>(missCount) * 100.0 / totalCount;
    text->SetText(engine::FormatNumber(percentage, "0.0") + "%");
  }
  if (engine::Text* text = totalResyntCount.Get())
    text->SetText(engine::Format("Total Resync Count = {0}", EatableMove::resync_count.value()));
}

void CanvasTestSync::OnTestSyncStateSwitched(bool testing) {
  if (engine::GameObject* panel = infoPanel.Get()) panel->SetActive(testing);
}
