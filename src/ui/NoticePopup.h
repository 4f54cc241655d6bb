#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Popup.h"

class LocalizedText;

// A notice, an error or a confirmation. The error style shows the negative button group only,
// the notice and confirm styles the positive group only.
class NoticePopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  std::vector<engine::Ref<engine::GameObject>> positive;
  std::vector<engine::Ref<engine::GameObject>> negative;
  // Runs in place of the close callback when the player confirms.
  std::function<void()> onConfirm;

  void SetData(const std::string& titleTranslationName, const std::string& messageTranslationName, bool isError);
  void SetDataWithoutTranslation(const std::string& titleText, const std::string& messageText, bool isError);
  void SetConfirmCallback(std::function<void()> confirm) { onConfirm = std::move(confirm); }
  void SetTitle(const std::string& literal);
  void OnConfirm();
  void OnCancel();

 private:
  void SetStyle(bool isError);
};
