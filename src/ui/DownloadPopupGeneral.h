#pragma once

#include <string>

#include "ui/Popup.h"

class LocalizedText;
class LocalizedPopupDownloadGeneral;
namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// A download progress popup for anything but a song; its title holds its text while it is open.
class DownloadPopupGeneral : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  engine::Ref<engine::GameObject> messageHolder;
  engine::Ref<LocalizedText> _percentageText;
  engine::Ref<engine::Image> _percentageCircle;
  engine::Ref<engine::RectTransform> popupRect;
  engine::Ref<LocalizedPopupDownloadGeneral> localizedPopupTitle;

  void SetData(const std::string& titleText, const std::string& messageText);
  void SetProgress(float progress);
  float progress() const { return progress_; }

  using Popup::Hide;
  void Show(std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr) override;
  void Hide() override;

 private:
  float progress_ = 0.0f;
};
