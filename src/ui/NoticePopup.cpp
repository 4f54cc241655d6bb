/*
 * Fills a notice by translation key or by literal text, sets its button groups to match the style,
 * and closes it. Confirm and cancel differ only in the callback handed to the hide: onConfirm or
 * the one kept from Show.
 */
#include "ui/NoticePopup.h"

#include "engine/GameObject.h"
#include "shell/GameSystem.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedText.h"

void NoticePopup::SetData(const std::string& titleTranslationName, const std::string& messageTranslationName,
                          bool isError) {
  if (LocalizedText* t = title.Get()) t->ChangeTranslationKey(titleTranslationName);
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey(messageTranslationName);
  SetStyle(isError);
}

void NoticePopup::SetDataWithoutTranslation(const std::string& titleText, const std::string& messageText,
                                            bool isError) {
  if (LocalizedText* t = title.Get()) t->SetTextLocalized(titleText);
  if (LocalizedText* m = message.Get()) m->SetTextLocalized(messageText);
  SetStyle(isError);
  GameSystem::Log(gameObject()->name() + " set text localized", LogLevel::Debug);
}

void NoticePopup::SetTitle(const std::string& literal) {
  if (LocalizedText* t = title.Get()) t->SetTextLocalized(literal);
}

// Sets both groups on every call, because the same popup is reused: a notice after an error must
// also switch the negative group off.
void NoticePopup::SetStyle(bool isError) {
  for (auto& group : negative) {
    if (engine::GameObject* g = group.Get()) g->SetActive(isError);
  }
  for (auto& group : positive) {
    if (engine::GameObject* g = group.Get()) g->SetActive(!isError);
  }
}

void NoticePopup::OnConfirm() {
  SoundManager::PlayClickSfx();
  // The argument replaces hideCallback for this close, and it runs after the disappear wait. An
  // empty onConfirm closes without any callback.
  Popup::Hide(onConfirm);
}

void NoticePopup::OnCancel() {
  SoundManager::PlayClickSfx();
  Hide();
}
