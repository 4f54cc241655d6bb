#include "ui/PopupManager.h"

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"
#include "ui/DownloadPopup.h"

void LoadingScreen::SetImage(SceneName scene) {
  image_ = scene;
}

void LoadingScreen::Hide(std::function<void()> onHidden) {
  engine::Ref<LoadingScreen> self(this);
  engine::Tweens::DelayedCall(
      kFadeSeconds,
      [self, onHidden] {
        if (onHidden) onHidden();
        if (LoadingScreen* s = self.Get()) engine::GameObject::Destroy(s->gameObject());
      },
      true);
}

LoadingScreen* PopupManager::ShowLoadingScreen(std::function<void()> onAppear, bool) {
  auto* go = engine::GameObject::Create("LoadingScreen");
  engine::GameObject::DontDestroyOnLoad(go);
  auto* screen = go->AddComponent<LoadingScreen>();
  engine::Tweens::DelayedCall(LoadingScreen::kFadeSeconds, std::move(onAppear), true);
  return screen;
}

void PopupManager::ShowNotice(Notice notice, std::function<void()> onClosed) {
  GameSystem::Log("Popup: " + notice.title + " - " + notice.message,
                  notice.isError ? LogLevel::Warning : LogLevel::Debug);
  notice_ = std::move(notice);
  noticeClosed_ = std::move(onClosed);
}

void PopupManager::ShowErrorWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                            std::function<void()> onClosed) {
  ShowNotice({titleKey, messageKey, true, true}, std::move(onClosed));
}

void PopupManager::ShowErrorWithoutTranslation(const std::string& title, const std::string& message,
                                               std::function<void()> onClosed) {
  ShowNotice({title, message, true, false}, std::move(onClosed));
}

void PopupManager::ShowNoticeWithTranslation(const std::string& titleKey, const std::string& messageKey,
                                             std::function<void()> onClosed) {
  ShowNotice({titleKey, messageKey, false, true}, std::move(onClosed));
}

void PopupManager::ShowNoticeWithoutTranslation(const std::string& title, const std::string& message,
                                                std::function<void()> onClosed) {
  ShowNotice({title, message, false, false}, std::move(onClosed));
}

void PopupManager::CloseNotice() {
  notice_.reset();
  if (auto closed = std::move(noticeClosed_)) closed();
}

DownloadPopup* PopupManager::ShowDownloadSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed) {
  DownloadPopup* popup = downloadPopup_.Get();
  if (!popup) {
    auto* go = engine::GameObject::Create("DownloadPopup");
    engine::GameObject::DontDestroyOnLoad(go);
    popup = go->AddComponent<DownloadPopup>();
    downloadPopup_ = engine::Ref<DownloadPopup>(popup);
  }
  popup->downloadData = false;
  popup->SetSong(std::move(song), std::move(onClosed));
  popup->Show();
  ++downloadOpenCount_;
  return popup;
}

void PopupManager::HideDownload() {
  if (DownloadPopup* popup = downloadPopup_.Get()) popup->Hide();
}

DownloadPopup* PopupManager::downloadPopup() {
  return downloadPopup_.Get();
}
