/*
 * Gives the whole game one set of popups through static calls. Most calls look up the instance,
 * fill the popup they need and pass it to ShowPopup, which moves it behind its last sibling in
 * order and shows it. Notices and errors share one popup, so ShowNotice queues what arrives while
 * it is active, and its disappeared event brings up the next. Create has to run first, since
 * without an instance there is nothing to show.
 */
#include "ui/PopupManager.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/routine/Routine.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "songs/SongInfo.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DownloadPopup.h"
#include "ui/DownloadPopupGeneral.h"
#include "ui/FeebackPopup.h"
#include "ui/LoadingScreen.h"
#include "ui/NavigationPopup.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManagerPrefab.h"
#include "ui/RatePopup.h"

namespace {

void PutLast(engine::GameObject* object) {
  // With 12 children the object goes to index 11. An object without a parent stays where it is.
  if (object && object->parent()) object->SetSiblingIndex(object->parent()->childCount() - 1);
}

}  // namespace

void PopupManager::RegisterPrefab() {
  if (!engine::Prefabs::Has(kPrefabPath)) engine::Prefabs::Register(kPrefabPath, BuildPopupManagerPrefab);
}

PopupManager* PopupManager::Create() {
  if (PopupManager* existing = instance.Get()) return existing;
  RegisterPrefab();
  engine::GameObject* root = engine::Prefabs::Instantiate(kPrefabPath);
  return root ? root->GetComponent<PopupManager>() : nullptr;
}

void PopupManager::Awake() {
  // A second manager destroys itself before it takes the instance or subscribes to the notice
  // popup.
  if (instance.Get() && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<PopupManager>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
  if (NoticePopup* notice = noticePopup.Get()) {
    // The handler captures this, so its handle is kept for OnDestroy to remove it.
    noticeGone_ = notice->onDisappearedEvent.Add([this] { ShowNextNotice(); });
  }
}

void PopupManager::OnDestroy() {
  if (NoticePopup* notice = noticePopup.Get()) notice->onDisappearedEvent.Remove(noticeGone_);
  // A destroyed duplicate must not clear the reference to the manager in use.
  if (instance.Get() == this) instance.Reset();
}

void PopupManager::ShowPopup(Popup* popup, std::function<void()> onShown, std::function<void()> onClosed) {
  // On a null popup neither callback runs; the error in the log is the only sign.
  if (!popup) {
    engine::Log::Error("ShowPopup: target is null");
    return;
  }
  GameSystem::Log(engine::Format("ShowPopup:{0}:{1}", popup->name(), popup->gameObject()->name()), LogLevel::Debug);
  PutLast(popup->gameObject());
  popup->Show(std::move(onShown), std::move(onClosed));
}

void PopupManager::ShowConfirmWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                              std::function<void()> onConfirm, std::function<void()> onClosed) {
  PopupManager* m = instance.Get();
  NoticePopup* popup = m ? m->confirmPopup.Get() : nullptr;
  if (!m) return;
  // A missing popup still goes on to ShowPopup, which logs it, while a missing manager returns
  // silently.
  if (popup) {
    popup->SetData(titleKey, messageKey, false);
    popup->SetConfirmCallback(std::move(onConfirm));
  }
  ShowPopup(popup, nullptr, std::move(onClosed));
}

void PopupManager::ShowConfirmWithoutTranslation(const std::string& title, const std::string& message,
                                                 std::function<void()> onConfirm, std::function<void()> onClosed) {
  PopupManager* m = instance.Get();
  NoticePopup* popup = m ? m->confirmPopup.Get() : nullptr;
  if (!m) return;
  if (popup) {
    popup->SetDataWithoutTranslation(title, message, false);
    // Replaces the action of the previous confirmation, since both confirm calls share this popup.
    popup->SetConfirmCallback(std::move(onConfirm));
  }
  ShowPopup(popup, nullptr, std::move(onClosed));
}

void PopupManager::ShowNotice(Notice notice) {
  PopupManager* m = instance.Get();
  if (!m) return;
  NoticePopup* popup = m->noticePopup.Get();
  // Passing null only gets the missing popup logged; the notice is dropped and its onClosed does
  // not run.
  if (!popup) {
    ShowPopup(nullptr);
    return;
  }
  // Logged before the queue check, so a notice that has to wait is logged again when its turn
  // comes.
  GameSystem::Log("Popup: " + notice.title + " - " + notice.message,
                  notice.isError ? LogLevel::Warning : LogLevel::Debug);
  // Open or still closing: this one waits its turn.
  if (popup->gameObject()->activeSelf()) {
    m->pendingNotices_.push_back(std::move(notice));
    return;
  }
  if (notice.translated) {
    popup->SetData(notice.title, notice.message, notice.isError);
  } else {
    popup->SetDataWithoutTranslation(notice.title, notice.message, notice.isError);
  }
  ShowPopup(popup, nullptr, std::move(notice.onClosed));
}

// Runs from the disappeared event, when the root is already inactive, so ShowNotice can show the
// entry instead of queueing it again. Each close brings up one notice, in the order they arrived.
void PopupManager::ShowNextNotice() {
  if (pendingNotices_.empty()) return;
  // Moved out first, because pop_front destroys the entry.
  Notice next = std::move(pendingNotices_.front());
  pendingNotices_.pop_front();
  ShowNotice(std::move(next));
}

int PopupManager::pendingNoticeCount() {
  PopupManager* m = instance.Get();
  return m ? static_cast<int>(m->pendingNotices_.size()) : 0;
}

void PopupManager::ShowErrorWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                            std::function<void()> onClosed) {
  // The two flags are isError, then translated.
  ShowNotice({titleKey, messageKey, true, true, std::move(onClosed)});
}

void PopupManager::ShowErrorWithoutTranslation(const std::string& title, const std::string& message,
                                               std::function<void()> onClosed) {
  ShowNotice({title, message, true, false, std::move(onClosed)});
}

NoticePopup* PopupManager::ShowNoticeWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                                     std::function<void()> onClosed) {
  ShowNotice({titleKey, messageKey, false, true, std::move(onClosed)});
  PopupManager* m = instance.Get();
  // If this notice had to wait, the popup returned still shows the earlier one, so changing its
  // title would alter the wrong notice.
  return m ? m->noticePopup.Get() : nullptr;
}

void PopupManager::ShowNoticeWithoutTranslation(const std::string& title, const std::string& message,
                                                std::function<void()> onClosed) {
  ShowNotice({title, message, false, false, std::move(onClosed)});
}

void PopupManager::ShowRate(std::function<void()> onStart, std::function<void()> onClosed) {
  // onStart is the shown callback: it runs after the appear wait, not at the call.
  if (PopupManager* m = instance.Get()) ShowPopup(m->ratePopup.Get(), std::move(onStart), std::move(onClosed));
}

void PopupManager::ShowFeedback(std::function<void()> onClosed) {
  if (PopupManager* m = instance.Get()) ShowPopup(m->feebackPopup.Get(), nullptr, std::move(onClosed));
}

LoadingPopup* PopupManager::ShowLoadingPopup(const std::string& messageKey) {
  PopupManager* m = instance.Get();
  LoadingPopup* popup = m ? m->loadingPopup.Get() : nullptr;
  // Checked before ShowPopup, so a missing loading popup gives null without an error in the log.
  if (!popup) return nullptr;
  popup->SetMessage(messageKey);
  ShowPopup(popup);
  return popup;
}

void PopupManager::HideLoadingPopup() {
  PopupManager* m = instance.Get();
  if (LoadingPopup* popup = m ? m->loadingPopup.Get() : nullptr) popup->Hide();
}

LoadingScreen* PopupManager::ShowLoadingScreen(std::function<void()> onAppear, bool) {
  PopupManager* m = instance.Get();
  if (!m) return nullptr;
  LoadingScreen* screen = m->loadingScreen.Get();
  // Called even with a null screen so that the absence is logged; onAppear does not run then.
  ShowPopup(screen, std::move(onAppear), nullptr);
  if (!screen) return nullptr;
  // The screen is reused, so the bar would otherwise open at the value of the last load.
  screen->SetProgress(0.0f);
  // Repeated after Show, whose event handlers may have moved another popup to the end.
  PutLast(screen->gameObject());
  return screen;
}

void PopupManager::SetLoadingScreenProgress(float progress) {
  PopupManager* m = instance.Get();
  if (LoadingScreen* screen = m ? m->loadingScreen.Get() : nullptr) screen->SetProgress(progress);
}

void PopupManager::HideLoadingScreen() {
  PopupManager* m = instance.Get();
  if (LoadingScreen* screen = m ? m->loadingScreen.Get() : nullptr) screen->Hide();
}

DownloadPopup* PopupManager::ShowDownloadSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed) {
  PopupManager* m = instance.Get();
  if (!m) return nullptr;
  DownloadPopup* popup = m->downloadSongPopup.Get();
  if (popup) popup->SetData(std::move(song));
  ShowPopup(popup, nullptr, std::move(onClosed));
  // Counts opens only when there is a popup to show, and counts again if it was already open.
  if (popup) ++downloadOpenCount_;
  return popup;
}

void PopupManager::HideDownload() {
  if (DownloadPopup* popup = downloadPopup()) popup->Hide();
}

DownloadPopup* PopupManager::downloadPopup() {
  PopupManager* m = instance.Get();
  return m ? m->downloadSongPopup.Get() : nullptr;
}

DownloadPopupGeneral* PopupManager::ShowDownloadGeneral(const std::string& title, const std::string& message,
                                                        std::function<void()>) {
  PopupManager* m = instance.Get();
  if (!m) return nullptr;
  DownloadPopupGeneral* popup = m->downloadPopupGeneral.Get();
  if (popup) popup->SetData(title, message);
  // Shown without callbacks, which also clears a hideCallback left by an earlier
  // HideDownloadGeneralPopup.
  ShowPopup(popup);
  return popup;
}

void PopupManager::SetDownloadGeneralProgress(float progress) {
  PopupManager* m = instance.Get();
  if (DownloadPopupGeneral* popup = m ? m->downloadPopupGeneral.Get() : nullptr) popup->SetProgress(progress);
}

void PopupManager::HideDownloadGeneralPopup(std::function<void()> onHideFinish) {
  PopupManager* m = instance.Get();
  DownloadPopupGeneral* popup = m ? m->downloadPopupGeneral.Get() : nullptr;
  // With no manager there is nothing to wait for, so the caller's next step runs at once.
  if (!m) {
    if (onHideFinish) onHideFinish();
    return;
  }
  if (!popup) return;
  // Hide reads hideCallback, so it must be set first; it then runs once the disappear wait is
  // over.
  popup->hideCallback = std::move(onHideFinish);
  popup->Hide();
}

void PopupManager::ShowDailyReward(std::function<void()> onClosed) {
  PopupManager* m = instance.Get();
  if (!m) {
    engine::Log::Warning("Instance is null");
    return;
  }
  ShowPopup(m->dailyRewardPopup.Get(), nullptr, std::move(onClosed));
}

void PopupManager::HideDailyReward() {
  PopupManager* m = instance.Get();
  if (!m) {
    engine::Log::Error("Instance is null");
    return;
  }
  DailyRewardPopup* popup = m->dailyRewardPopup.Get();
  // A popup with a window stops being visible when Hide starts, so a repeated call does not
  // restart its disappear wait.
  if (popup && popup->IsVisible()) popup->Hide();
}

void PopupManager::ShowIncomingAds(std::function<void()> onComplete) {
  PopupManager* m = instance.Get();
  if (!m) return;
  const float seconds = RemoteConfig::GetFloatConfig("ads_notice_duration");
  // Written as a negated comparison so that NaN also skips the notice. A setting of 0.5 completes
  // at once, 3 waits 3 seconds and 8 is cut to 5.
  if (!(seconds >= kIncomingAdsMinSeconds)) {
    if (onComplete) onComplete();
    return;
  }
  engine::StartRoutine(m, m->IncomingAds(std::min(seconds, kIncomingAdsMaxSeconds), std::move(onComplete)));
}

engine::Routine PopupManager::IncomingAds(float seconds, std::function<void()> onComplete) {
  engine::GameObject* overlay = incomingAds.Get();
  // Without an overlay the waits still run, so onComplete comes at the same time either way.
  if (overlay) {
    overlay->SetActive(true);
    PutLast(overlay);
  }
  co_await engine::WaitForSecondsRealtime(seconds);
  if (onComplete) onComplete();
  // The overlay stays up for one more second after onComplete, covering the start of whatever that
  // launches. With 3 seconds set, the callback runs at 3 and the overlay goes at 4.
  co_await _waitShowIncomingAds;
  // The reference is read again because the overlay may have been destroyed during the waits.
  if (engine::GameObject* o = incomingAds.Get()) o->SetActive(false);
}

void PopupManager::ShowTutorialEnding(std::function<void()> onComplete) {
  // onComplete is the close callback, so it runs when the ending popup is dismissed, not when it
  // appears.
  if (PopupManager* m = instance.Get()) ShowPopup(m->tutorialEnding.Get(), nullptr, std::move(onComplete));
}

void PopupManager::ShowPopupNavigationToSongScreen(std::function<void()> onClosed) {
  PopupManager* m = instance.Get();
  if (!m) return;
  NavigationPopup* popup = m->navigationPopup.Get();
  // The target starts as None, with which the navigate button would only close the popup.
  if (popup) popup->SetData(NavigationToScreen::SongScreen);
  ShowPopup(popup, nullptr, std::move(onClosed));
}
