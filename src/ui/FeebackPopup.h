#pragma once

#include "engine/Object.h"
#include "ui/Popup.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine
class LocalizedText;

// The feedback form: a line of text and a send button that closes it. The text starts empty on
// every showing.
class FeebackPopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> btnSend;
  // Feedback is a sentence or two, not a letter.
  static constexpr int kCharacterLimit = 200;

  void Start() override;
  void OnDestroy() override;
  void OnAppeared() override;
  void OnDisappeared() override;
  void SendFeedback();

 private:
  void ClearInput();
  void UpdateSendButton();
};
