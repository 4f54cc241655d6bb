#include "ui/FeebackPopup.h"

#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

void FeebackPopup::Start() {
  if (engine::InputField* field = inputField.Get()) {
    field->onValueChanged.Add([this](const std::string&) { UpdateSendButton(); }, this);
  }
  UpdateSendButton();
}

void FeebackPopup::OnDestroy() {
  if (engine::InputField* field = inputField.Get()) field->onValueChanged.RemoveOwner(this);
  Popup::OnDestroy();
}

void FeebackPopup::OnAppeared() {
  Popup::OnAppeared();
  ClearInput();
}

void FeebackPopup::OnDisappeared() {
  Popup::OnDisappeared();
  ClearInput();
}

void FeebackPopup::SendFeedback() {
  const engine::InputField* field = inputField.Get();
  if (!field || field->text().empty()) return;
  Hide();
}

void FeebackPopup::ClearInput() {
  if (engine::InputField* field = inputField.Get()) field->SetText("");
  UpdateSendButton();
}

void FeebackPopup::UpdateSendButton() {
  const engine::InputField* field = inputField.Get();
  if (engine::Button* send = btnSend.Get()) send->SetInteractable(field && !field->text().empty());
}
