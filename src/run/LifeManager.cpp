/*
 * Builds a row of life icons and switches each between full and empty. Initialize discards the old
 * icons and makes new ones, and must run before SetLife has an effect. madeList_ guards this one
 * row, while isInitialized is shared and tells others that a row has been made.
 */
#include "run/LifeManager.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"

void LifeIcon::SetState(bool isActive, bool isActiveExtra) {
  if (engine::GameObject* g = active.Get()) g->SetActive(isActive);
  if (engine::GameObject* g = inActive.Get()) g->SetActive(!isActive);
  if (engine::GameObject* g = extra.Get()) g->SetActive(isActiveExtra);
}

void LifeManager::Initialize(int maxLife) {
  GameSystem::Log(engine::Format("Init Life max = {0}", maxLife), LogLevel::Debug);
  if (!listLifes.empty()) {
    for (const engine::Ref<LifeIcon>& icon : listLifes) {
      LifeIcon* i = icon.Get();
      if (!i) continue;
      GameSystem::Log("Life = " + i->gameObject()->name(), LogLevel::Debug);
      engine::GameObject::Destroy(i->gameObject());
    }
  }
  listLifes.clear();
  madeList_ = true;
  for (int i = 0; i < maxLife; ++i) {
    engine::GameObject* copy = lifeIconPrefab ? lifeIconPrefab(gameObject()) : nullptr;
    LifeIcon* icon = copy ? copy->GetComponent<LifeIcon>() : nullptr;
    if (!icon) continue;
    // With three lives, icon 0 is plain and icons 1 and 2 carry the extra mark.
    icon->SetState(true, i != 0);
    // A single life needs no row: losing it ends the run.
    copy->SetActive(maxLife != 1);
    listLifes.emplace_back(icon);
  }
  if (LifeIcon* t = lifeIcon.Get()) t->gameObject()->SetActive(false);
  // Done last, so the layout counts the new icons and leaves out the hidden template.
  if (auto* rect = gameObject()->GetTransform<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  isInitialized = true;
}

void LifeManager::SetLife(int life) {
  if (!madeList_) return;
  for (std::size_t i = 0; i < listLifes.size(); ++i) {
    // A life of 1 in a row of three leaves icon 0 full and empties 1 and 2.
    if (LifeIcon* icon = listLifes[i].Get()) icon->SetState(static_cast<int>(i) < life, i != 0);
  }
}

void LifeManager::ResetToMax() {
  Initialize(GameplaySceneTesterSetting::LifeCount());
}

int LifeManager::ActiveCount() const {
  int n = 0;
  for (const engine::Ref<LifeIcon>& icon : listLifes) {
    const LifeIcon* i = icon.Get();
    // An icon inside a hidden parent is not counted, so a row made for a single life gives 0.
    if (i && i->gameObject()->activeInHierarchy() && i->active && i->active->activeSelf()) ++n;
  }
  return n;
}
