#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "run/CatFigures.h"
#include "services/ButtonID.h"

class ButtonExtended;
class ButtonManager;
class LiveOpsEvent;
class LocalizedText;
class ResponsiveLayoutHome;
namespace engine {
class RectTransform;
class GameObject;
class Image;
class Text;
class UIWindow;
}  // namespace engine

// The offer after the last life is lost: watch a rewarded video to revive, or decline. A countdown
// on real time declines for the player when it runs out, so it also runs while the game is paused.
class ReviveScreen : public engine::Component {
 public:
  static constexpr float kDefaultCountDown = 5.0f;
  // How long the gateway may wait for a video to load, when remote configuration lets it wait.
  static constexpr float kAdWaitingTime = 10.0f;
  // Canvas units: where the cats' heads are on a phone screen, and the panel's middle above them.
  static constexpr float kDefaultCatTop = -110.0f;
  static constexpr float kPanelOverCatTop = 460.0f;

  engine::Ref<engine::UIWindow> reviveWindow;
  float countDownDuration = kDefaultCountDown;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Image> timerBar;
  engine::Ref<ButtonManager> buttonManager;
  engine::Ref<LocalizedText> leftMessage;
  engine::Ref<LocalizedText> rightMessage;
  CharacterDialogs characterDialogData;
  engine::Ref<ButtonExtended> buttonRevive;
  bool countDownStarted = false;
  float remainingTime = 0.0f;
  engine::Ref<ResponsiveLayoutHome> responsiveLayout;
  // The offer's panel, shrunk about its lower edge on screens too short for it above the cats.
  engine::Ref<engine::RectTransform> panel;
  static constexpr float kTopMargin = 24.0f;
  static constexpr float kSmallestPanelScale = 0.6f;
  void FitPanelOnScreen();

  // The screen on its own full-screen object under the canvas, its window hidden.
  static ReviveScreen* Build(engine::GameObject* canvasParent);

  void OnEnable() override;
  void OnDisable() override;
  // The countdown, on real time.
  void Update() override;
  virtual void Show();
  // The event's screen keeps its event; the normal one has none.
  virtual void SetEventInstance(LiveOpsEvent* event);

  void Hide();
  void ButtonClicked(ButtonID id);
  void ContinuePlaying();
  void Skip();
  void PauseCountdown();
  void ResumeCountdown();
  void ShowLoading(bool isLoading);
  void SetResponsiveLayoutParams(const ResponsiveLayoutHome& layout);

  // The revive line drawn by the last Show, -1 when there were none.
  int drawnDialogIndex() const { return drawnDialogIndex_; }

 private:
  void OnRewardVideoFinished(bool success);
  void ShowRemaining();

  engine::EventHandle clickHandle_ = 0;
  int drawnDialogIndex_ = -1;
};
