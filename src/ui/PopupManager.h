#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Shared.h"

enum class SceneName;
class DownloadPopup;
class SongInfo;

// The loading screen shown over scene changes.
class LoadingScreen : public engine::Component {
 public:
  // How long the screen takes to appear and to go, in real time.
  static constexpr float kFadeSeconds = 0.2f;

  void SetImage(SceneName scene);
  void SetTip(const std::string& tip) { tip_ = tip; }
  void SetProgress(float progress) { progress_ = progress; }
  // Disappears, then runs the action handed over by the scene loader.
  void Hide(std::function<void()> onHidden);

  float progress() const { return progress_; }
  const std::string& tip() const { return tip_; }
  SceneName image() const { return image_; }

 private:
  friend class PopupManager;
  std::string tip_;
  float progress_ = 0.0f;
  SceneName image_{};
};

// Opens the shared popups.
class PopupManager {
 public:
  // The shared notice popup as last shown.
  struct Notice {
    std::string title;
    std::string message;
    bool isError = false;
    bool translated = false;
  };

  // Shows the loading screen; onAppear runs once it has appeared.
  static LoadingScreen* ShowLoadingScreen(std::function<void()> onAppear, bool isGoBuilding);

  // The notice popup in error or notice style, by translation keys or with literal texts.
  static void ShowErrorWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                       std::function<void()> onClosed = nullptr);
  static void ShowErrorWithoutTranslation(const std::string& title, const std::string& message,
                                          std::function<void()> onClosed = nullptr);
  static void ShowNoticeWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                        std::function<void()> onClosed = nullptr);
  static void ShowNoticeWithoutTranslation(const std::string& title, const std::string& message,
                                           std::function<void()> onClosed = nullptr);
  // The player closes the notice popup.
  static void CloseNotice();
  static const std::optional<Notice>& shownNotice() { return notice_; }

  // The download popup filled with the song and shown.
  static DownloadPopup* ShowDownloadSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed = nullptr);
  static void HideDownload();
  // The download popup, shown or not; null before the first download.
  static DownloadPopup* downloadPopup();
  // How many times a download popup was opened (the play path opens one per play at most).
  static int downloadPopupOpenCount() { return downloadOpenCount_; }

 private:
  static void ShowNotice(Notice notice, std::function<void()> onClosed);

 private:
  struct State {
    std::optional<Notice> notice_;
    int downloadOpenCount_ = 0;
    std::function<void()> noticeClosed_;
    engine::Ref<DownloadPopup> downloadPopup_;
  };

 private:
  static constexpr engine::Shared<&State::notice_> notice_{};
  static constexpr engine::Shared<&State::noticeClosed_> noticeClosed_{};
  static constexpr engine::Shared<&State::downloadOpenCount_> downloadOpenCount_{};
  static constexpr engine::Shared<&State::downloadPopup_> downloadPopup_{};
};
