#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

class AnimatedUI;
class LocalizedText;
namespace engine {
class FrameAnimator;
class GameObject;
}  // namespace engine

// The play guide over the cats before every start of play: a hand over each cat and the two
// lines of how to play. It follows the game state itself and steps aside while a spotlight
// tutorial is on screen.
class GuideUI : public engine::Component {
 public:
  engine::Ref<engine::FrameAnimator> animator;
  // The overlay's root: a child, so that turning it off leaves this component listening.
  engine::Ref<engine::GameObject> guideGO;
  std::vector<engine::Ref<AnimatedUI>> textBox;
  std::vector<engine::Ref<engine::GameObject>> newGuideUIs;
  std::vector<engine::Ref<engine::GameObject>> oldGuideUIs;
  engine::Ref<LocalizedText> textGuideLeft;
  engine::Ref<LocalizedText> textGuideRight;
  std::vector<engine::Ref<engine::GameObject>> leftCatGuideUIs;
  std::vector<engine::Ref<engine::GameObject>> rightCatGuideUIs;
  engine::Ref<AnimatedUI> leftDialogTutorial;
  engine::Ref<AnimatedUI> rightDialogTutorial;
  bool hiddenByTutorial = false;

  // Builds the guide of the home menu under its root, anchored on the cupboard below the cats, and
  // puts it out of view until the first state that shows it.
  static GuideUI* Build(engine::GameObject* menuRoot);

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Whether the older design suits this device model (the larger tablets keep it).
  static bool UsesOlderGuide(const std::string& deviceModel);

  void GuideShow();
  void GuideHide();
  void InitGuideMessage();
  void ShowLeftHandTutorial();
  void HideLeftHandTutorial();
  void ShowRightHandTutorial();
  void HideRightHandTutorial();
  void ShowUI();
  void HideUI();
  void Show();
  void Hide();
  void Guide();

  bool IsShowing() const { return showing_; }
  // Which design the first frame chose.
  bool ShowsOlderGuide() const { return olderGuide_; }

 private:
  void OnGameStateChanged(StatesManager::GameState state);
  void OnTutorialShow();
  void OnTutorialHide();
  void OnHandTutorial(bool left, bool show);
  void SetGuideTexts();
  void TextBoxesIn();
  void TextBoxesGone();
  void PlayAnimatorState(const char* state);

  bool showing_ = false;
  bool olderGuide_ = false;
};
