/*
 * Shows one song's download as a percentage and a filled circle, then closes itself. SetData picks
 * the song and resets the state, so it comes before any progress. Audio progress arrives through
 * DownloadManager events and chart progress through SetDataDownloadProgress; both pass through
 * UpdateProgress to SetProgress. A finished clip leads to a delayed Hide, a missing one to an
 * immediate Hide.
 */
#include "ui/DownloadPopup.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "songs/DownloadManager.h"
#include "songs/SongInfo.h"
#include "track/SongPlayer.h"
#include "ui/localization/LocalizedText.h"

namespace {
constexpr const char* kCloseTweenId = "DownloadPopup.Close";
}

void DownloadPopup::SetData(std::shared_ptr<SongInfo> songInfo) {
  _songInfo = std::move(songInfo);
  songId_ = _songInfo ? _songInfo->id : std::string();
  failed_ = false;
  // A delayed close left from the previous song would otherwise hide the popup while it shows the
  // new one.
  engine::Tweens::Kill(kCloseTweenId);
  if (LocalizedText* m = message.Get()) m->SetTextLocalized(_songInfo ? _songInfo->name : std::string());
  dataProgress = audioProgress = 0.0f;
  SetProgress(0.0f);
  if (engine::RectTransform* rect = popupRect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// The 1e-4 added before rounding down absorbs float error, so a product of 56.99995 still reads
// 57%.
void DownloadPopup::SetProgress(float progress) {
  progress_ = progress;
  // Whole per cent only: 0.999 is still 99%.
  const int percent = static_cast<int>(std::floor(progress * 100.0f + 1e-4f));
  if (LocalizedText* t = _percentageText.Get()) t->SetTextLocalized(std::to_string(percent) + "%");
  if (engine::Image* circle = _percentageCircle.Get()) circle->SetFillAmount(progress);
}

void DownloadPopup::SetDataDownloadProgress(float progress) {
  dataProgress = progress;
  UpdateProgress();
}

void DownloadPopup::UpdateProgress() {
  // With a finished chart and half the audio the result is 0.2 + 0.4 = 0.6. Without downloadData
  // the chart value is ignored.
  SetProgress(downloadData ? dataProgress * kDataWeight + audioProgress * kAudioWeight : audioProgress);
}

void DownloadPopup::OnEnable() {
  // Both handlers capture this directly, so OnDisable has to remove them.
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

bool DownloadPopup::IsOurs(const std::string& requestId) const {
  // The events carry a request id and may concern other downloads. Without a song nothing matches.
  return _songInfo && requestId == SongPlayer::GetDownloadId(songId_);
}

void DownloadPopup::OnAudioProgress(const std::string& requestId, float progress) {
  if (!IsOurs(requestId)) return;
  audioProgress = progress;
  UpdateProgress();
}

void DownloadPopup::OnAudioComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>& clip) {
  if (!IsOurs(requestId)) return;
  if (!clip) {
    // The catalogue shows the error to the player; the flag tells whoever reads the popup.
    failed_ = true;
    Hide();
    return;
  }
  // Set directly, so the popup reads 100% even if the last progress report was below 1.
  SetProgress(1.0f);
  // The popup may be gone when the timer fires, so the call goes through a checked reference.
  engine::Ref<DownloadPopup> self(this);
  engine::Tweens::DelayedCall(
      kCloseDelay,
      [self] {
        if (DownloadPopup* popup = self.Get()) popup->Hide();
      },
      true)
      .SetId(kCloseTweenId);
}
