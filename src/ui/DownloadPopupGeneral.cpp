/*
 * Shows a caller's title, message and progress in a popup. SetData fills the texts and resets the
 * progress, which the caller then drives through SetProgress. Show and Hide wrap the base versions
 * to raise and drop IgnoreUpdateTranslation on the title around the time it is open.
 */
#include "ui/DownloadPopupGeneral.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/localization/LocalizedText.h"

void DownloadPopupGeneral::SetData(const std::string& titleText, const std::string& messageText) {
  // An empty title keeps the one already there, while an empty message also hides its holder.
  if (!titleText.empty()) {
    if (LocalizedText* t = title.Get()) t->SetTextLocalized(titleText);
  }
  if (LocalizedText* m = message.Get()) m->SetTextLocalized(messageText);
  if (engine::GameObject* holder = messageHolder.Get()) holder->SetActive(!messageText.empty());
  SetProgress(0.0f);
  // Comes after the holder is switched on or off, so the new size takes account of it.
  if (engine::RectTransform* rect = popupRect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void DownloadPopupGeneral::SetProgress(float progress) {
  progress_ = progress;
  const int percent = static_cast<int>(std::floor(progress * 100.0f + 1e-4f));
  if (LocalizedText* t = _percentageText.Get()) t->SetTextLocalized(std::to_string(percent) + "%");
  if (engine::Image* circle = _percentageCircle.Get()) circle->SetFillAmount(progress);
}

void DownloadPopupGeneral::Show(std::function<void()> onShown, std::function<void()> onClosed) {
  // Copied for the callback, which then does not need the popup itself to reach the title.
  engine::Ref<LocalizedPopupDownloadGeneral> titleRef = localizedPopupTitle;
  Popup::Show(
      [onShown, titleRef] {
        if (onShown) onShown();
        if (LocalizedPopupDownloadGeneral* t = titleRef.Get()) t->IgnoreUpdateTranslation = true;
      },
      std::move(onClosed));
}

void DownloadPopupGeneral::Hide() {
  engine::Ref<LocalizedPopupDownloadGeneral> titleRef = localizedPopupTitle;
  // Taken now so that it runs once even when the popup is shown again before it has gone.
  std::function<void()> closed = std::move(hideCallback);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  hideCallback = nullptr;
  // The caller's callback runs first, while the title still ignores translation updates.
  Popup::Hide([closed, titleRef] {
    if (closed) closed();
    if (LocalizedPopupDownloadGeneral* t = titleRef.Get()) t->IgnoreUpdateTranslation = false;
  });
}
