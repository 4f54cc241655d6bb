#include "ui/DownloadPopup.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "songs/DownloadManager.h"
#include "songs/SongInfo.h"

namespace {
std::string DownloadIdOf(const std::string& songId) {
  return "songDownload." + songId;
}
}  // namespace

void DownloadPopup::SetSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed) {
  songId_ = song ? song->id : std::string();
  onClosed_ = std::move(onClosed);
  dataProgress_ = audioProgress_ = 0.0f;
  Redraw();
}

void DownloadPopup::SetDataDownloadProgress(float progress) {
  dataProgress_ = progress;
  Redraw();
}

void DownloadPopup::Show() {
  shown_ = true;
  gameObject()->SetActive(true);
}

void DownloadPopup::Hide() {
  if (!shown_) return;
  shown_ = false;
  engine::Tweens::Kill("DownloadPopup.Close");
  gameObject()->SetActive(false);
  if (auto closed = std::move(onClosed_)) closed();
}

void DownloadPopup::OnEnable() {
  progressHandle_ = DownloadManager::OnDownloadProgress.Add(
      [this](const std::string& requestId, float progress) { OnAudioProgress(requestId, progress); });
  completeHandle_ = DownloadManager::OnAudioDownloadComplete.Add(
      [this](const std::string& requestId, const SongAudioClipPtr& clip) { OnAudioComplete(requestId, clip); });
}

void DownloadPopup::OnDisable() {
  DownloadManager::OnDownloadProgress.Remove(progressHandle_);
  DownloadManager::OnAudioDownloadComplete.Remove(completeHandle_);
  progressHandle_ = completeHandle_ = 0;
}

void DownloadPopup::Redraw() {
  progress_ = downloadData ? dataProgress_ * kDataWeight + audioProgress_ * kAudioWeight : audioProgress_;
}

void DownloadPopup::OnAudioProgress(const std::string& requestId, float progress) {
  if (requestId != DownloadIdOf(songId_)) return;
  audioProgress_ = progress;
  Redraw();
}

void DownloadPopup::OnAudioComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>& clip) {
  if (requestId != DownloadIdOf(songId_)) return;
  if (!clip) {
    Hide();
    return;
  }
  dataProgress_ = audioProgress_ = 1.0f;
  Redraw();
  engine::Ref<DownloadPopup> self(this);
  engine::Tweens::DelayedCall(
      kCloseDelay,
      [self] {
        if (DownloadPopup* popup = self.Get()) popup->Hide();
      },
      true)
      .SetId("DownloadPopup.Close");
}
