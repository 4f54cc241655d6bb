#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "ui/Popup.h"

class SongInfo;
struct SongAudioClip;
class LocalizedText;
namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The popup shown while a song's files download: chart progress weighted 0.2 and audio 0.8 when
// the chart downloads too, else the audio progress alone.
class DownloadPopup : public Popup {
 public:
  static constexpr float kDataWeight = 0.2f;
  static constexpr float kAudioWeight = 0.8f;
  // After a completed audio download the popup stays this long (real time) at full progress.
  static constexpr float kCloseDelay = 0.1f;

  engine::Ref<LocalizedText> message;
  engine::Ref<LocalizedText> _percentageText;
  engine::Ref<engine::Image> _percentageCircle;
  engine::Ref<engine::RectTransform> popupRect;
  float dataProgress = 0.0f;
  float audioProgress = 0.0f;
  // Set by the caller: the chart downloads before the audio.
  bool downloadData = false;

  void SetData(std::shared_ptr<SongInfo> songInfo);
  void SetProgress(float progress);
  void SetDataDownloadProgress(float progress);
  void UpdateProgress();

  // The shown progress, 0..1.
  float progress() const { return progress_; }
  const std::string& songId() const { return songId_; }
  // The last download ended without an audio clip; cleared by SetData.
  bool failed() const { return failed_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAudioProgress(const std::string& requestId, float progress);
  void OnAudioComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>& clip);
  bool IsOurs(const std::string& requestId) const;

  std::shared_ptr<SongInfo> _songInfo;
  std::string songId_;
  float progress_ = 0.0f;
  bool failed_ = false;
  engine::EventHandle progressHandle_ = 0;
  engine::EventHandle completeHandle_ = 0;
};
