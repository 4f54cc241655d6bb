/*
 * Checks when the start-of-run guide is visible, which texts, hands and dialogs it shows, and
 * which design it picks for a device. Each test builds a GuideUI through Make, drives it by
 * entering game states, raising the tutorial or pointer events or calling its hand methods, then
 * reads its public fields. The device model has to be set before the guide is built, and the
 * layout answer before the state that refreshes the texts is entered. The layout hook, device
 * model and settings are static, so a test sets the values it depends on itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "run/CatSwipeControl.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/GuideUI.h"
#include "run/screens/ResultScreen.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "ui/AnimatedUI.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedText.h"

using GameState = StatesManager::GameState;

namespace {

// The home menu's guide on a canvas of its own over the real state machine.
class GuideUITest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    canvas = uitest::MakeCanvas();
  }

  // The model is set before Build, and the default empty string replaces one left by an earlier
  // Make. The single step gives the new guide a frame before a test looks at it.
  GuideUI* Make(const std::string& deviceModel = "") {
    engine::DeviceInfo::SetDeviceModel(deviceModel);
    GuideUI* guide = GuideUI::Build(canvas->gameObject());
    host->Step();
    return guide;
  }

  // A null reference counts as inactive. Only the object's own flag is read, so a switched-off
  // parent does not show here.
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  static bool Appeared(const engine::Ref<AnimatedUI>& element) {
    return element && element->isAppeared && element->gameObject()->activeSelf();
  }
  static std::string Key(const engine::Ref<LocalizedText>& text) { return text ? text->translationKey() : ""; }

  bool Shown(GuideUI* guide) const { return guide->IsShowing() && Active(guide->guideGO); }
  // An empty list fails both this and HandsHidden, so a guide without hands cannot pass either
  // check by accident. A list with some hands on and some off fails both as well, which makes the
  // two stricter than each other's negation.
  static bool HandsShown(const std::vector<engine::Ref<engine::GameObject>>& hands) {
    for (const auto& hand : hands) {
      if (!Active(hand)) return false;
    }
    return !hands.empty();
  }
  static bool HandsHidden(const std::vector<engine::Ref<engine::GameObject>>& hands) {
    for (const auto& hand : hands) {
      if (Active(hand)) return false;
    }
    return !hands.empty();
  }

  // The hub answers the layout question while it lives.
  static void NewHomeLayout(bool on) {
    // The value is copied into the lambda because the hook outlives this call.
    ResultScreen::hooks->newHomeLayout = [on] { return on; };
  }

  engine::Canvas* canvas = nullptr;
};

TEST_F(GuideUITest, TheDesktopHasNoDeviceModel) {
  EXPECT_EQ(engine::DeviceInfo::deviceModel(), "");
}

TEST_F(GuideUITest, ATabletModelKeepsTheOlderDesignAndEveryOtherTheCurrentOne) {
  struct Case {
    const char* model;
    bool older;
  };
  // The lower-case "ipad" expects the current design, so the match on the model is case-sensitive.
  // "iPad" with no number after it still counts as a tablet.
  const Case cases[] = {{"", false},           {"iPad13,1", true}, {"iPad", true},
                        {"iPhone14,2", false}, {"Pixel 7", false}, {"ipad", false}};
  for (const Case& c : cases) {
    GuideUI* guide = Make(c.model);
    EXPECT_EQ(guide->ShowsOlderGuide(), c.older) << c.model;
    for (const auto& o : guide->oldGuideUIs) EXPECT_EQ(Active(o), c.older) << c.model;
    for (const auto& o : guide->newGuideUIs) EXPECT_EQ(Active(o), !c.older) << c.model;
    // Each case gets a guide of its own. The old one is destroyed and a frame run before the next
    // is built, so two guides never react side by side.
    engine::GameObject::Destroy(guide->gameObject());
    host->Step();
  }
}

TEST_F(GuideUITest, ShowsBeforePlayAndHidesInPlayWithTheTextsOfTheLayout) {
  struct Case {
    GameState state;
    bool newLayout;
    bool shown;
    const char* left;
  };
  // The left text follows the layout even where the guide ends up hidden: Paused with the new
  // layout expects the new text although nothing is shown. The right text is the same in every
  // case.
  const Case cases[] = {
      {GameState::ActionPhase, true, true, "message_guide_play_new"},
      {GameState::Revive, false, true, "message_guide_title"},
      {GameState::Restart, true, true, "message_guide_play_new"},
      {GameState::Playing, false, false, "message_guide_title"},
      {GameState::Paused, true, false, "message_guide_play_new"},
  };
  GuideUI* guide = Make();
  for (const Case& c : cases) {
    // The layout must be answered before Enter, because the text is chosen while the state change
    // is handled.
    NewHomeLayout(c.newLayout);
    Enter(c.state);
    host->StepSeconds(0.6);
    EXPECT_EQ(Shown(guide), c.shown) << ToText(c.state);
    EXPECT_EQ(Key(guide->textGuideLeft), c.left) << ToText(c.state);
    EXPECT_EQ(Key(guide->textGuideRight), "message_guide_subtitle") << ToText(c.state);
    for (const auto& box : guide->textBox) EXPECT_EQ(box->isAppeared, c.shown) << ToText(c.state);
  }
}

TEST_F(GuideUITest, OtherStatesLeaveTheGuideAsItWas) {
  GuideUI* guide = Make();
  NewHomeLayout(true);
  Enter(GameState::ActionPhase);
  for (GameState s : {GameState::Continue, GameState::Resume, GameState::Home, GameState::ShowRevive}) {
    // The layout is flipped to the older one on purpose. Had one of these states refreshed the
    // texts, the key would turn into message_guide_title, so the unchanged key proves the guide
    // did not react.
    NewHomeLayout(false);
    Enter(s);
    EXPECT_TRUE(Shown(guide)) << ToText(s);
    EXPECT_EQ(Key(guide->textGuideLeft), "message_guide_play_new") << ToText(s);
  }
  // The same idea from the other side: once Playing has hidden the guide, none of the following
  // states may bring it back.
  Enter(GameState::Playing);
  for (GameState s : {GameState::Complete, GameState::Failed, GameState::Shop}) {
    Enter(s);
    EXPECT_FALSE(Shown(guide)) << ToText(s);
  }
}

TEST_F(GuideUITest, PlayingHidesTheGuideAndBothDialogs) {
  SettingManager::SetInt(SettingManager::SettingName::TutorialConfigVariant, 1);
  GuideUI* guide = Make();
  Enter(GameState::ActionPhase);
  // Hiding the left hand raises the right dialog and hiding the right hand raises the left one, so
  // both calls are needed to have both dialogs up.
  guide->HideLeftHandTutorial();
  guide->HideRightHandTutorial();
  host->StepSeconds(0.6);
  // These are assertions because the later checks for hidden dialogs would prove nothing if the
  // dialogs had never appeared.
  ASSERT_TRUE(Appeared(guide->leftDialogTutorial));
  ASSERT_TRUE(Appeared(guide->rightDialogTutorial));
  Enter(GameState::Playing);
  EXPECT_FALSE(Shown(guide));
  EXPECT_FALSE(Appeared(guide->leftDialogTutorial));
  EXPECT_FALSE(Appeared(guide->rightDialogTutorial));
  for (const auto& box : guide->textBox) EXPECT_FALSE(box->isAppeared);
}

TEST_F(GuideUITest, ASpotlightInTheActionPhaseHidesTheGuideUntilItCloses) {
  GuideUI* guide = Make();
  Enter(GameState::ActionPhase);
  ASSERT_TRUE(Shown(guide));
  // Showing the spotlight also sets hiddenByTutorial, which is how the guide remembers on the hide
  // event that it was the spotlight that took it away.
  TutorialUI::OnTutorialShow->Invoke();
  EXPECT_FALSE(Shown(guide));
  EXPECT_TRUE(guide->hiddenByTutorial);
  TutorialUI::OnTutorialHide->Invoke();
  EXPECT_TRUE(Shown(guide));
  EXPECT_FALSE(guide->hiddenByTutorial);
}

TEST_F(GuideUITest, ASpotlightClosingOutsideTheMenusLeavesTheGuideOff) {
  GuideUI* guide = Make();
  Enter(GameState::ActionPhase);
  TutorialUI::OnTutorialShow->Invoke();
  // The state is written directly instead of through Enter, so the guide's reaction to the closing
  // spotlight is tested and not its reaction to a state change.
  machine->gameState = GameState::Shop;
  TutorialUI::OnTutorialHide->Invoke();
  EXPECT_FALSE(Shown(guide));
  EXPECT_FALSE(guide->hiddenByTutorial);
  // A close with no spotlight of its own does not bring the guide either.
  machine->gameState = GameState::ActionPhase;
  // The first close already cleared hiddenByTutorial, so this one finds nothing to restore,
  // although ActionPhase is a state in which the guide may show.
  TutorialUI::OnTutorialHide->Invoke();
  EXPECT_FALSE(Shown(guide));
}

TEST_F(GuideUITest, LiftingAFingerShowsThatCatsHandAndPuttingItBackTheOtherDialog) {
  GuideUI* guide = Make();
  Enter(GameState::ActionPhase);
  // Hands and dialogs work crosswise: hiding the left hands leaves the right ones on, raises the
  // right dialog and takes the text boxes away. Showing the left hands undoes all three.
  guide->HideLeftHandTutorial();
  EXPECT_TRUE(HandsHidden(guide->leftCatGuideUIs));
  EXPECT_TRUE(HandsShown(guide->rightCatGuideUIs));
  EXPECT_TRUE(Appeared(guide->rightDialogTutorial));
  for (const auto& box : guide->textBox) EXPECT_FALSE(box->isAppeared);

  guide->ShowLeftHandTutorial();
  EXPECT_TRUE(HandsShown(guide->leftCatGuideUIs));
  EXPECT_FALSE(Appeared(guide->rightDialogTutorial));
  for (const auto& box : guide->textBox) EXPECT_TRUE(box->isAppeared);

  guide->HideRightHandTutorial();
  EXPECT_TRUE(HandsHidden(guide->rightCatGuideUIs));
  EXPECT_TRUE(Appeared(guide->leftDialogTutorial));
  guide->ShowRightHandTutorial();
  EXPECT_TRUE(HandsShown(guide->rightCatGuideUIs));
  EXPECT_FALSE(Appeared(guide->leftDialogTutorial));
}

TEST_F(GuideUITest, TheRunRulesMoveTheHandsOnlyInTheFirstTutorialVariantBeforePlay) {
  struct Case {
    int variant;
    bool checkingInput;
    bool handsMove;
  };
  // Both conditions must hold. Variant 1 with input checking moves the hands; variants 0 and 2
  // fail on the variant, and the last case fails on the checking alone.
  const Case cases[] = {{1, true, true}, {0, true, false}, {2, true, false}, {1, false, false}};
  for (const Case& c : cases) {
    SettingManager::SetInt(SettingManager::SettingName::TutorialConfigVariant, c.variant);
    auto* run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    GuideUI* guide = Make();
    Enter(GameState::ActionPhase);
    host->Step();
    // Checking is switched after the state change and its frame, so this is the setting in force
    // when the pointer events arrive.
    c.checkingInput ? run->EnableCheckingInput() : run->DisableCheckingInput();
    CatSwipeControl::OnPointerLeftDown->Invoke();
    EXPECT_EQ(HandsHidden(guide->leftCatGuideUIs), c.handsMove) << c.variant;
    CatSwipeControl::OnPointerLeftUp->Invoke();
    // This holds in every case: the hands were either put back by the release or never moved.
    EXPECT_TRUE(HandsShown(guide->leftCatGuideUIs)) << c.variant;
    CatSwipeControl::OnPointerRightDown->Invoke();
    EXPECT_EQ(HandsHidden(guide->rightCatGuideUIs), c.handsMove) << c.variant;
    // The left dialog answers to the right pointer, so it appears with the right hands going and
    // stays away when the rules leave the hands alone.
    EXPECT_EQ(Appeared(guide->leftDialogTutorial), c.handsMove) << c.variant;
    engine::GameObject::Destroy(guide->gameObject());
    engine::GameObject::Destroy(run->gameObject());
    host->Step();
  }
}

}  // namespace
