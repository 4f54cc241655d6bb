/*
 * Keeps one tab of a fixed list selected. A player's choice comes in through the tab's onSelected
 * and goes out as OnSelectedChange, while a choice from code stays silent; both give the chosen
 * tab the active height and reset the rest.
 */
#include "ui/TabButtonManager.h"

#include "ui/TabButton.h"

void TabButtonManager::Start() {
  for (size_t i = 0; i < listButtons.size(); ++i) {
    TabButton* tab = listButtons[i].Get();
    if (!tab) continue;
    tab->UnSelect();
    tab->onSelected.Add([this](TabButton* selected) { OnTabSelected(selected); }, this);
    // Empty entries keep their place, so an index always fits listButtons.
    tab->index = static_cast<int>(i);
  }
}

void TabButtonManager::OnDestroy() {
  for (const auto& ref : listButtons) {
    if (TabButton* tab = ref.Get()) tab->onSelected.RemoveOwner(this);
  }
}

void TabButtonManager::OnTabSelected(TabButton* tab) {
  if (!tab) return;
  SelectOnly(*tab);
  OnSelectedChange.Invoke(tab->index, true);
}

void TabButtonManager::SelectButton(int index) {
  if (index < 0 || index >= static_cast<int>(listButtons.size())) return;
  TabButton* tab = listButtons[static_cast<size_t>(index)].Get();
  if (!tab) return;
  tab->Select(false);
  // Called directly, because Select(false) does not raise the event that leads to OnTabSelected.
  SelectOnly(*tab);
}

void TabButtonManager::SelectOnly(TabButton& tab) {
  tab.UpdateSize(sizeActive);
  for (const auto& ref : listButtons) {
    TabButton* other = ref.Get();
    if (!other || other == &tab) continue;
    other->UnSelect();
    other->UpdateSize(sizeNormal);
  }
}
