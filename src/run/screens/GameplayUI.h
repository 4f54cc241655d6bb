#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class AnimatedUI;
class ScoreText;
namespace engine {
class CanvasGroup;
}

// The HUD of a run: score, song progress bar, pause button, lives and the extra-heart marker, all
// animated elements. The hub shows and hides it by game state; it appears once per run segment.
class GameplayUI : public engine::Component {
 public:
  bool showScore = true;
  engine::Ref<ScoreText> scoreText;
  engine::Ref<AnimatedUI> scoreTextAnimatedUI;
  // Every element that appears and disappears with the HUD (the extra-heart marker is not one:
  // it shows only while the booster is active).
  std::vector<engine::Ref<AnimatedUI>> gameplayUI;
  engine::Ref<AnimatedUI> progressionBar;
  engine::Ref<AnimatedUI> extraHeartAnimatedUI;
  engine::Ref<AnimatedUI> pauseAnimatedUI;
  // The HUD's opacity group; its alpha follows the ShowGameUI setting.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // What the pause button does; the hub sets it.
  std::function<void()> OnPauseClick;
  bool appeared = false;

  // The opacity group is the one on the HUD's object when none was given.
  void Awake() override;
  bool WantsUpdate() const override { return false; }

  // isSettingOn is not used.
  void Show(bool isSettingOn = false);
  void Hide();
  void SetDisappear();
  void OnShowGamePlayUITutorial();
  void OnShowRevive();
  void OnReviveShowUIAfterRewind();
  void ShowExtraHeart();
  void HideExtraHeart();
  void OnPauseButtonClick();
};
