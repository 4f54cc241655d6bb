/*
 * Drives the play guide from three sources: game state changes, spotlight tutorials opening and
 * closing, and hints for one hand. They end in GuideShow, GuideHide or the four hand methods,
 * which switch the same text boxes, dialogs and per-cat objects. The subscriptions last from
 * OnEnable to OnDisable, so the guide is hidden through its child root and not by turning off the
 * component's own object.
 */
#include "run/screens/GuideUI.h"

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/services/DeviceInfo.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/ResultScreen.h"
#include "ui/AnimatedUI.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedText.h"

using GameState = StatesManager::GameState;

namespace {

void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
  }
}

void AnimateIn(const engine::Ref<AnimatedUI>& element) {
  if (AnimatedUI* a = element.Get()) a->Appear();
}

void Gone(const engine::Ref<AnimatedUI>& element) {
  if (AnimatedUI* a = element.Get()) a->SetDisappear();
}

}  // namespace

// The lambdas hold a bare this pointer. Each event added here needs its RemoveOwner in OnDisable,
// or it could call a component that is gone.
void GuideUI::OnEnable() {
  StatesManager::OnGameStateChanged.Add([this](GameState state) { OnGameStateChanged(state); }, this);
  TutorialUI::OnTutorialShow->Add([this] { OnTutorialShow(); }, this);
  TutorialUI::OnTutorialHide->Add([this] { OnTutorialHide(); }, this);
  GameplaySceneManager::OnHandTutorial->Add([this](bool left, bool show) { OnHandTutorial(left, show); }, this);
}

void GuideUI::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  TutorialUI::OnTutorialShow->RemoveOwner(this);
  TutorialUI::OnTutorialHide->RemoveOwner(this);
  GameplaySceneManager::OnHandTutorial->RemoveOwner(this);
}

// The design is chosen once. Later calls switch the hands of both designs together, and the
// inactive group keeps the other design's hands out of sight.
void GuideUI::Start() {
  if (engine::FrameAnimator* a = animator.Get()) a->keepAnimatorStateOnDisable = true;
  olderGuide_ = UsesOlderGuide(engine::DeviceInfo::deviceModel());
  SetAllActive(oldGuideUIs, olderGuide_);
  SetAllActive(newGuideUIs, !olderGuide_);
}

bool GuideUI::UsesOlderGuide(const std::string& deviceModel) {
  // A case-sensitive search anywhere in the name: "iPad8,1" gives true, "iPhone12,1" and an empty
  // name give false.
  return deviceModel.find("iPad") != std::string::npos;
}

// States not listed leave the guide as it is. The texts are set again each time because the left
// line's key depends on the home layout in use.
void GuideUI::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::ActionPhase:
    case GameState::Revive:
    case GameState::Restart:
      SetGuideTexts();
      GuideShow();
      break;
    case GameState::Playing:
    case GameState::Paused:
      SetGuideTexts();
      GuideHide();
      break;
    default: break;
  }
}

void GuideUI::OnTutorialShow() {
  GuideHide();
  // Set even when the guide was not showing, which is why OnTutorialHide checks the state before
  // bringing it back.
  hiddenByTutorial = true;
}

void GuideUI::OnTutorialHide() {
  if (!hiddenByTutorial) return;
  // Only the menus before play take the guide back; a spotlight closing elsewhere leaves it off.
  if (StatesManager::IsMenuState()) GuideShow();
  // Cleared whether or not the guide came back, so a second hide event without a new show does
  // nothing.
  hiddenByTutorial = false;
}

void GuideUI::OnHandTutorial(bool left, bool show) {
  if (left) {
    show ? ShowLeftHandTutorial() : HideLeftHandTutorial();
  } else {
    show ? ShowRightHandTutorial() : HideRightHandTutorial();
  }
}

void GuideUI::SetGuideTexts() {
  InitGuideMessage();
  if (LocalizedText* right = textGuideRight.Get()) right->ChangeTranslationKey("message_guide_subtitle");
}

void GuideUI::InitGuideMessage() {
  if (LocalizedText* left = textGuideLeft.Get())
    left->ChangeTranslationKey(ResultScreen::NewHomeLayout() ? "message_guide_play_new" : "message_guide_title");
}

void GuideUI::TextBoxesIn() {
  for (const auto& box : textBox) AnimateIn(box);
}

void GuideUI::TextBoxesGone() {
  for (const auto& box : textBox) Gone(box);
}

// Turns both cats' objects on again because a hand hint may have left one side off.
void GuideUI::GuideShow() {
  showing_ = true;
  TextBoxesIn();
  if (engine::GameObject* root = guideGO.Get()) root->SetActive(true);
  SetAllActive(leftCatGuideUIs, true);
  SetAllActive(rightCatGuideUIs, true);
}

void GuideUI::GuideHide() {
  showing_ = false;
  TextBoxesGone();
  if (engine::GameObject* root = guideGO.Get()) root->SetActive(false);
  Gone(leftDialogTutorial);
  Gone(rightDialogTutorial);
}

void GuideUI::ShowLeftHandTutorial() {
  TextBoxesIn();
  Gone(rightDialogTutorial);
  SetAllActive(leftCatGuideUIs, true);
}

// The sides cross here: when the left hand goes, the text boxes give way to the right dialog, and
// ShowLeftHandTutorial removes that same dialog. The right-hand pair mirrors this.
void GuideUI::HideLeftHandTutorial() {
  TextBoxesGone();
  AnimateIn(rightDialogTutorial);
  SetAllActive(leftCatGuideUIs, false);
}

void GuideUI::ShowRightHandTutorial() {
  TextBoxesIn();
  Gone(leftDialogTutorial);
  SetAllActive(rightCatGuideUIs, true);
}

void GuideUI::HideRightHandTutorial() {
  TextBoxesGone();
  AnimateIn(leftDialogTutorial);
  SetAllActive(rightCatGuideUIs, false);
}

void GuideUI::ShowUI() {
  TextBoxesIn();
}

void GuideUI::HideUI() {
  for (const auto& box : textBox) {
    if (AnimatedUI* a = box.Get()) a->Disappear();
  }
}

void GuideUI::PlayAnimatorState(const char* state) {
  if (engine::FrameAnimator* a = animator.Get()) a->Play(state);
}

// Show, Hide and Guide only pick an animator state; they change neither the root's activity nor
// what IsShowing returns.
void GuideUI::Show() {
  PlayAnimatorState("tutorial_show");
}

void GuideUI::Hide() {
  PlayAnimatorState("tutorial_start");
}

void GuideUI::Guide() {
  PlayAnimatorState("guide");
}
