#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"
#include "services/ButtonID.h"
#include "shell/StatesManager.h"
#include "ui/BackPressHandler.h"

class AnimatedUI;
class ButtonManager;
class LiveOpsEvent;
class SongInfo;
class UISizeEqualizer;
enum class DeeplinkScreen;
namespace engine {
class Button;
class GameObject;
class UIWindow;
}  // namespace engine

// The pause dialog: Resume or Home. While shown it is the latest back-key listener, so the back
// key resumes; a deep-linked song arriving while paused becomes current and the game goes home.
class PauseScreen : public engine::Component, public IBackPressListener {
 public:
  engine::Ref<engine::UIWindow> window;
  engine::Ref<ButtonManager> buttonManager;
  engine::Ref<UISizeEqualizer> uiSizeEqualizer;

  // The screen on its own full-screen object under the canvas, its window hidden.
  static PauseScreen* Build(engine::GameObject* canvasParent);

  // Resumes like the Resume button; the dialog leaves the back-key stack itself.
  bool OnBackPress() override;
  void OnEnable() override;
  void OnDisable() override;
  // The event's screen keeps its event; the normal one has none.
  virtual void SetEventInstance(LiveOpsEvent* event);

  void Show();
  void Hide();
  void ButtonClicked(ButtonID id);
  void OnResumeClick();
  void OnHomeClick();
  void GoHome();
  void OnDeepLinkSong(const std::shared_ptr<SongInfo>& song);
  void OnDeepLinkNavigate(DeeplinkScreen target);

  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

 private:
  engine::EventHandle clickHandle_ = 0;
  engine::EventHandle songHandle_ = 0;
  engine::EventHandle navigateHandle_ = 0;
};

// A pause button with a window of its own: it asks for the pause itself, follows the game state
// to show or hide its elements, and stops taking taps once the song has ended.
class PauseBtn : public engine::Component {
 public:
  static constexpr float kLoseHealthBlockSeconds = 3.0f;

  engine::Ref<engine::Button> btn;
  engine::Ref<engine::UIWindow> PauseWindow;
  std::vector<engine::Ref<AnimatedUI>> pauseUI;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void OnPauseButtonClicked();
  void OnPlayerReadyBtnClickable();
  void OnPlayerStartPlaying();
  void OnPlayerLoseHealth();
  // Blocks the button for a while, on real time.
  engine::Routine loseHealth();

 private:
  void OnSongEnd();
  void OnGameStateChanged(StatesManager::GameState state);
  void SetInteractable(bool value);
};
