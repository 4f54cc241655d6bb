#pragma once

#include <string>

#include "ui/Popup.h"

enum class SceneName;
class ProgressBar;
class LocalizedText;

// The full-screen cover of a scene change: a progress bar, a random tip and a cat that fits the
// scene being loaded (working on the tower, listening to music elsewhere).
class LoadingScreen : public Popup {
 public:
  engine::Ref<ProgressBar> progressBarDefault;
  engine::Ref<LocalizedText> txtTips;
  engine::Ref<engine::GameObject> animWorking;
  engine::Ref<engine::GameObject> animListening;

  // Clamped to 0..1.
  virtual void SetProgress(float progress);
  virtual void SetImage(SceneName scene);
  void SetTips(const std::string& key);

  float progress() const;
  // The tip's translation key.
  std::string tip() const;
};

// A small wait with a message.
class LoadingPopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;

  void SetMessage(const std::string& key);
};
