/*
 * Connects the rows of a sound panel to GeneralSFXManager and to each other. A click plays the
 * row's sound and calls OnClickAction, which the panel's Awake sets so that the clicked row is
 * marked and the others unmarked. A loaded file ends in the same click, through the callback given
 * to PickSound.
 */
#include "ui/SFXAudioSettings.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/services/FilePickerService.h"
#include "engine/ui/Text.h"
#include "ui/StateWidgets.h"

void LoadSFXItemView::Awake() {
  if (engine::Text* t = varName.Get()) t->SetText(ToText(sfx));
}

void LoadSFXItemView::OnEnable() {
  GeneralSFXManager::OnAllAudioReset.Add([this] { ShowStatus(kDefaultStatus); }, this);
}

void LoadSFXItemView::OnDisable() {
  GeneralSFXManager::OnAllAudioReset.RemoveOwner(this);
}

void LoadSFXItemView::ShowStatus(const std::string& text) {
  if (engine::Text* t = status.Get()) t->SetText(text);
}

void LoadSFXItemView::OnLoadButtonClick() {
  // The row may be destroyed while the picker is open, so the callbacks hold a Ref and look it up
  // again instead of keeping this.
  engine::Ref<LoadSFXItemView> self(this);
  engine::FilePickerService::PickFiles({kMimeType}, [self](std::vector<std::string> paths) {
    LoadSFXItemView* row = self.Get();
    // A cancelled pick leaves the row as it was.
    if (!row || paths.empty() || paths.front().empty()) return;
    const std::string path = paths.front();
    GeneralSFXManager::PickSound(path, row->sfx, [self] {
      if (LoadSFXItemView* r = self.Get()) r->OnClick();
    });
    row->ShowStatus(std::filesystem::path(path).filename().string());
  });
}

void LoadSFXItemView::OnResetButtonClick() {
  engine::Log::Debug(GeneralSFXManager::logIdentifier + " reset " + ToText(sfx));
  if (GeneralSFXManager* manager = GeneralSFXManager::instance.Get()) manager->Reset(sfx);
  ShowStatus(kDefaultStatus);
}

void LoadSFXItemView::OnClick() {
  if (GeneralSFXManager* manager = GeneralSFXManager::instance.Get()) {
    // Stopped first, so the chosen sound is not heard over one started earlier.
    manager->StopAllSounds();
    manager->PlaySound(sfx);
  }
  if (OnClickAction) OnClickAction(sfx);
}

void LoadSFXItemView::SetSelected(bool selected) {
  for (const engine::Ref<ColorState>& state : colorStates) {
    if (ColorState* s = state.Get()) s->SetState(selected);
  }
}

void SFXAudioSettings::Awake() {
  for (const engine::Ref<LoadSFXItemView>& item : items) {
    LoadSFXItemView* row = item.Get();
    if (!row) continue;
    row->OnClickAction = [this](GeneralSFXManager::SFX clicked) {
      for (const engine::Ref<LoadSFXItemView>& other : items) {
        // Rows are matched by sfx and not by identity, so two rows with the same sfx would be
        // marked together.
        if (LoadSFXItemView* r = other.Get()) r->SetSelected(r->sfx == clicked);
      }
    };
  }
}
