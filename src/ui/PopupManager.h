#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"

class Popup;
class RatePopup;
class FeebackPopup;
class NoticePopup;
class DownloadPopup;
class DailyRewardPopup;
class LoadingScreen;
class DownloadPopupGeneral;
class LoadingPopup;
class NavigationPopup;
class SongInfo;

// The shared popups, once for the whole game, on their own canvas above everything else. Every
// static call does nothing (and gives null) while there is no manager.
class PopupManager : public engine::Component {
 public:
  // The template built at start-up.
  static constexpr const char* kPrefabPath = "GameManagers/PopupManager";
  // Registers the template with the engine's prefabs (again is harmless).
  static void RegisterPrefab();
  // Builds the manager from the template unless one exists; the existing or new manager.
  static PopupManager* Create();

  engine::Ref<RatePopup> ratePopup;
  engine::Ref<FeebackPopup> feebackPopup;
  engine::Ref<NoticePopup> noticePopup;
  engine::Ref<NoticePopup> confirmPopup;
  // The song download popup (reached from outside through downloadPopup()).
  engine::Ref<DownloadPopup> downloadSongPopup;
  engine::Ref<DailyRewardPopup> dailyRewardPopup;
  engine::Ref<LoadingScreen> loadingScreen;
  engine::Ref<engine::GameObject> incomingAds;
  engine::Ref<DownloadPopupGeneral> downloadPopupGeneral;
  engine::Ref<Popup> tutorialEnding;
  engine::Ref<LoadingPopup> loadingPopup;
  engine::Ref<NavigationPopup> navigationPopup;

  static void ShowPopup(Popup* popup, std::function<void()> onShown = nullptr,
                        std::function<void()> onClosed = nullptr);

  // Yes runs onConfirm only; no, the back key and the background run onClosed only.
  static void ShowConfirmWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                         std::function<void()> onConfirm, std::function<void()> onClosed = nullptr);
  static void ShowConfirmWithoutTranslation(const std::string& title, const std::string& message,
                                            std::function<void()> onConfirm, std::function<void()> onClosed = nullptr);
  // Notices and errors share one popup: one shown while another is open waits for it to close,
  // so every caller's onClosed runs once.
  static void ShowErrorWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                       std::function<void()> onClosed = nullptr);
  static void ShowErrorWithoutTranslation(const std::string& title, const std::string& message,
                                          std::function<void()> onClosed = nullptr);
  static NoticePopup* ShowNoticeWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                                std::function<void()> onClosed = nullptr);
  static void ShowNoticeWithoutTranslation(const std::string& title, const std::string& message,
                                           std::function<void()> onClosed = nullptr);
  static void ShowRate(std::function<void()> onStart, std::function<void()> onClosed = nullptr);
  static void ShowFeedback(std::function<void()> onClosed = nullptr);
  static LoadingPopup* ShowLoadingPopup(const std::string& messageKey);
  static void HideLoadingPopup();
  // The flag is kept for callers; the picture is chosen through the screen's SetImage.
  static LoadingScreen* ShowLoadingScreen(std::function<void()> onAppear, bool isGoBuilding = false);
  static void SetLoadingScreenProgress(float progress);
  static void HideLoadingScreen();
  static DownloadPopup* ShowDownloadSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed = nullptr);
  static void HideDownload();
  static DownloadPopupGeneral* ShowDownloadGeneral(const std::string& title, const std::string& message,
                                                   std::function<void()> onStart = nullptr);
  static void SetDownloadGeneralProgress(float progress);
  static void HideDownloadGeneralPopup(std::function<void()> onHideFinish);
  static void ShowDailyReward(std::function<void()> onClosed = nullptr);
  static void HideDailyReward();
  // The advertisement notice, for "ads_notice_duration" seconds (up to 5) of real time.
  static void ShowIncomingAds(std::function<void()> onComplete);
  static void ShowTutorialEnding(std::function<void()> onComplete);
  static void ShowPopupNavigationToSongScreen(std::function<void()> onClosed = nullptr);

  // The download popup, shown or not; null without a manager.
  static DownloadPopup* downloadPopup();
  // How many times a song download popup was opened (the play path opens one per play at most).
  static int downloadPopupOpenCount() { return downloadOpenCount_; }
  // Notices and errors waiting for the open one to close.
  static int pendingNoticeCount();

  static constexpr float kIncomingAdsMinSeconds = 1.0f;
  static constexpr float kIncomingAdsMaxSeconds = 5.0f;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  struct Notice {
    std::string title;
    std::string message;
    bool isError = false;
    bool translated = false;
    std::function<void()> onClosed;
  };

  struct State {
    engine::Ref<PopupManager> instance;
    int downloadOpenCount_ = 0;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

 private:
  static constexpr engine::Shared<&State::downloadOpenCount_> downloadOpenCount_{};

  static void ShowNotice(Notice notice);
  void ShowNextNotice();
  engine::Routine IncomingAds(float seconds, std::function<void()> onComplete);

  std::deque<Notice> pendingNotices_;
  engine::WaitForSecondsRealtime _waitShowIncomingAds{1.0f};
  engine::EventHandle noticeGone_ = 0;
};
