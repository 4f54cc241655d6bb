#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

class SongInfo;
struct SongAudioClip;

// The popup shown while a song's files download: chart progress weighted 0.2 and audio 0.8 when
// the chart downloads too, else the audio progress alone.
class DownloadPopup : public engine::Component {
 public:
  static constexpr float kDataWeight = 0.2f;
  static constexpr float kAudioWeight = 0.8f;
  // After a completed audio download the popup stays this long (real time) at full progress.
  static constexpr float kCloseDelay = 0.1f;

  bool downloadData = false;

  void SetSong(std::shared_ptr<SongInfo> song, std::function<void()> onClosed);
  void SetDataDownloadProgress(float progress);
  void Show();
  void Hide();

  bool isShown() const { return shown_; }
  float progress() const { return progress_; }
  const std::string& songId() const { return songId_; }

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void Redraw();
  void OnAudioProgress(const std::string& requestId, float progress);
  void OnAudioComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>& clip);

  std::string songId_;
  std::function<void()> onClosed_;
  float dataProgress_ = 0.0f;
  float audioProgress_ = 0.0f;
  float progress_ = 0.0f;
  bool shown_ = false;
  engine::EventHandle progressHandle_ = 0;
  engine::EventHandle completeHandle_ = 0;
};
