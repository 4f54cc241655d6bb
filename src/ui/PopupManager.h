#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"

enum class SceneName;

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
  // Shows the loading screen; onAppear runs once it has appeared.
  static LoadingScreen* ShowLoadingScreen(std::function<void()> onAppear, bool isGoBuilding);
};
