/*
 * Shows a notice only when a font load outlasts a delay. The start event sets textEnabled and
 * starts a timed wait; the end event clears the flag and hides the text, and the wait checks the
 * flag before showing anything.
 */
#include "ui/localization/UpdateFileText.h"

#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Text.h"
#include "ui/localization/LocalizationManager.h"

void UpdateFileText::OnEnable() {
  startHandle_ = LocalizationManager::OnLoadingFontWithoutPopupStart.Add([this] { EnableText(); }, this);
  endHandle_ = LocalizationManager::OnLoadingFontWithoutPopupEnd.Add([this] { DisableText(); }, this);
}

void UpdateFileText::OnDisable() {
  LocalizationManager::OnLoadingFontWithoutPopupStart.Remove(startHandle_);
  LocalizationManager::OnLoadingFontWithoutPopupEnd.Remove(endHandle_);
  startHandle_ = endHandle_ = 0;
}

void UpdateFileText::OnDestroy() {
  engine::StopRoutine(waitRoutine_);
}

void UpdateFileText::EnableText() {
  textEnabled = true;
  // Each start begins the wait afresh: starts at 0 s and 2 s show the notice at 5 s, not at 3 s.
  engine::StopRoutine(waitRoutine_);
  waitRoutine_ = engine::StartRoutine(this, WaitThenShow());
}

void UpdateFileText::DisableText() {
  textEnabled = false;
  ShowText(false);
}

void UpdateFileText::ShowText(bool shown) {
  if (engine::Text* t = text.Get()) t->gameObject()->SetActive(shown);
}

engine::Routine UpdateFileText::WaitThenShow() {
  co_await engine::WaitForSecondsRealtime(EnableTextDelay);
  if (textEnabled) ShowText(true);
}
