/*
 * Drives two kinds of settings row and a delete button. A settings button forwards clicks of its
 * control to a callback and titles itself from a translation key or from its name. A group header
 * stores its open state under a key built from its label text, restores it when enabled and tells
 * listeners after a change. Control listeners are added in Start and removed in OnDestroy; a
 * handle of 0 means none is registered.
 */
#include "ui/SettingButton.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/SettingManager.h"
#include "songs/DownloadManager2.h"
#include "ui/SettingItemData.h"
#include "ui/localization/LocalizedText.h"

// --- SettingButton

void SettingButton::Start() {
  if (engine::Button* b = button.Get(); b && !clickHandle_) {
    clickHandle_ = b->onClick.Add(
        [this] {
          // OnClick is read at click time, so it may be assigned after Start.
          if (OnClick) OnClick(*this);
        },
        this);
  }
}

void SettingButton::OnEnable() {
  if (localizedLabel) return;
  if (engine::Text* text = label.Get()) text->SetText(GetTitleFromName());
}

void SettingButton::OnDestroy() {
  if (engine::Button* b = button.Get()) b->onClick.Remove(clickHandle_);
  clickHandle_ = 0;
}

void SettingButton::SetData(std::shared_ptr<ItemBaseData> record) {
  SettingItem::SetData(record);
  auto buttonData = std::dynamic_pointer_cast<SettingButtonData>(record);
  if (!buttonData) return;
  // Set before the title, which GetTitleFromName builds from it.
  buttonName = buttonData->buttonName;
  if (!buttonData->localizedTitle.empty() && localizedLabel) {
    localizedLabel->ChangeTranslationKey(buttonData->localizedTitle);
  } else if (engine::Text* text = label.Get()) {
    text->SetText(GetTitleFromName());
  }
}

std::string SettingButton::GetTitleFromName() const {
  return SettingManager::AddSpacesToSentence(ToText(buttonName));
}

std::string SettingButton::GetTitle() const {
  const engine::Text* text = label.Get();
  return text ? text->text() : std::string();
}

// --- SettingGroup

std::string SettingGroup::VisibleKey() const {
  const engine::Text* text = label.Get();
  return kVisibleKeyPrefix + (text ? text->text() : std::string());
}

void SettingGroup::OnEnable() {
  // With nothing stored the group counts as open. Setting it without notice keeps the restore from
  // being saved again.
  if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(VisibleKey(), 1) == 1);
  UpdateUI();
}

void SettingGroup::Start() {
  if (engine::Toggle* t = toggle.Get(); t && !toggleHandle_)
    toggleHandle_ = t->onValueChanged.Add([this](bool open) { OnStateChanged(open); }, this);
}

void SettingGroup::OnDestroy() {
  if (engine::Toggle* t = toggle.Get()) t->onValueChanged.Remove(toggleHandle_);
  toggleHandle_ = 0;
}

void SettingGroup::OnStateChanged(bool open) {
  // Stored before OnUpdate, so a listener that reads the key finds the new state.
  engine::PlayerPrefs::SetInt(VisibleKey(), open ? 1 : 0);
  engine::PlayerPrefs::Save();
  OnUpdate.Invoke();
  UpdateUI();
}

void SettingGroup::UpdateUI() {
  engine::Transform* arrow = iconArrow.Get();
  if (!arrow) return;
  engine::Vector3 scale = arrow->localScale();
  // The size is taken without its sign, so repeated calls do not flip the arrow: 1 becomes -1 when
  // open and stays -1 on the next call.
  const float size = scale.y < 0 ? -scale.y : scale.y;
  scale.y = IsOn() ? -size : size;
  arrow->SetLocalScale(scale);
}

bool SettingGroup::IsOn() const {
  const engine::Toggle* t = toggle.Get();
  return t && t->isOn();
}

// --- DeleteAllDownloadedSongsButton

void DeleteAllDownloadedSongsButton::DeleteDownloadedSongs() {
  DownloadManager2::DeleteDownloadedSongs();
}
