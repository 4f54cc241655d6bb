/*
 * Checks how the run's HUD appears and vanishes, using the HUD that GameplayHud builds. Show, Hide
 * and SetDisappear act on the whole set and keep the appeared flag, which stops a repeated Show
 * from running again. The tutorial and revive calls touch only some elements and leave that flag
 * alone, and the extra heart is driven separately from both. Visibility is judged by alpha and
 * hierarchy after real time has passed, because appearing runs as a tween.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/GameplayUI.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "ui/AnimatedUI.h"

namespace {

class GameplayUITest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hud = GameplayHud::Build();
    host->Step();
    ui = hud.gameplayUI.Get();
    ASSERT_NE(ui, nullptr);
    // The listeners go on before any Show, so appearedCount covers each element's appearances from
    // the start.
    for (const auto& element : ElementsAndExtra()) {
      element->OnAppeared.Add([this, e = element](AnimatedUI*) { ++appearedCount[e]; }, this);
    }
    // The hub starts the HUD hidden.
    ui->SetDisappear();
  }
  std::vector<AnimatedUI*> ElementsAndExtra() const {
    std::vector<AnimatedUI*> out;
    for (const auto& e : ui->gameplayUI) out.push_back(e.Get());
    // The heart is put last on purpose: the first test leaves it out by searching up to end() - 1.
    out.push_back(ui->extraHeartAnimatedUI.Get());
    return out;
  }
  // Long enough for every appear and disappear tween to end, on real time.
  void Settle() {
    // 20 steps of 0.1 make 2 seconds, with a frame after each so that the tweens move along
    // gradually.
    for (int i = 0; i < 20; ++i) {
      host->AdvanceRealTime(0.1);
      host->Step();
    }
  }
  static bool Shown(const AnimatedUI* e) {
    const engine::CanvasGroup* group = e->GetComponent<engine::CanvasGroup>();
    return e->gameObject()->activeInHierarchy() && group && group->alpha > 0.99f;
  }
  // Not the opposite of Shown: in the middle of a tween, with alpha between 0.01 and 0.99, both
  // are false. An inactive element counts as hidden whatever its alpha.
  static bool Hidden(const AnimatedUI* e) {
    const engine::CanvasGroup* group = e->GetComponent<engine::CanvasGroup>();
    return !e->gameObject()->activeInHierarchy() || (group && group->alpha < 0.01f);
  }

  GameplayHud hud;
  GameplayUI* ui = nullptr;
  std::map<AnimatedUI*, int> appearedCount;
};

TEST_F(GameplayUITest, HoldsScoreBarPauseAndLivesButNotTheExtraHeart) {
  const std::vector<AnimatedUI*> elements = ElementsAndExtra();
  for (AnimatedUI* wanted : {ui->scoreTextAnimatedUI.Get(), ui->progressionBar.Get(), ui->pauseAnimatedUI.Get()}) {
    ASSERT_NE(wanted, nullptr);
    // Here end() - 1 is both the end of the search and the answer for not found, so a hit on the
    // heart itself cannot count.
    EXPECT_NE(std::find(elements.begin(), elements.end() - 1, wanted), elements.end() - 1);
  }
  EXPECT_EQ(std::find(elements.begin(), elements.end() - 1, ui->extraHeartAnimatedUI.Get()), elements.end() - 1);
  EXPECT_EQ(ui->scoreText, hud.score);
}

TEST_F(GameplayUITest, ShowTwiceRunsTheAppearAnimationsOnce) {
  ui->Show();
  host->Step();
  // The second Show comes one frame after the first, before the tweens have had time to finish,
  // and must not start them over.
  ui->Show();
  Settle();
  EXPECT_TRUE(ui->appeared);
  for (const auto& e : ui->gameplayUI) {
    EXPECT_EQ(appearedCount[e.Get()], 1) << e->gameObject()->name();
    EXPECT_TRUE(Shown(e.Get())) << e->gameObject()->name();
  }
  EXPECT_TRUE(Hidden(ui->extraHeartAnimatedUI.Get()));

  // While appeared, a further Show neither reads the score nor brings back what a revive hid.
  hud.score->tmp->SetText("stale");
  // The revive hides score and pause but leaves appeared set, so the Show after it does nothing.
  // The text proves it, as a Show that ran would replace it with the real score.
  ui->OnShowRevive();
  ui->Show();
  Settle();
  EXPECT_EQ(hud.score->tmp->text(), "stale");
  EXPECT_TRUE(Hidden(ui->pauseAnimatedUI.Get()));
  EXPECT_TRUE(Hidden(ui->scoreTextAnimatedUI.Get()));
  for (const auto& e : ui->gameplayUI) EXPECT_EQ(appearedCount[e.Get()], 1) << e->gameObject()->name();

  // After a hide the next segment appears again.
  ui->Hide();
  // The flag drops as soon as Hide is called, before the elements have faded.
  EXPECT_FALSE(ui->appeared);
  Settle();
  for (const auto& e : ui->gameplayUI) EXPECT_TRUE(Hidden(e.Get())) << e->gameObject()->name();
  ui->Show();
  Settle();
  for (const auto& e : ui->gameplayUI) EXPECT_EQ(appearedCount[e.Get()], 2) << e->gameObject()->name();
}

TEST_F(GameplayUITest, ShowReadsTheScoreAndSwitchesTheBarOn) {
  hud.score->tmp->SetText("stale");
  // Switched off beforehand, so that the check below can only pass if Show turns it on.
  ui->progressionBar->SetEnabled(false);
  ui->Show();
  Settle();
  EXPECT_EQ(hud.score->tmp->text(), "0");
  EXPECT_TRUE(ui->progressionBar->isEnabled);
  EXPECT_TRUE(Shown(ui->progressionBar.Get()));
}

TEST_F(GameplayUITest, SetDisappearHidesEveryElementAtOnce) {
  ui->Show();
  Settle();
  ui->SetDisappear();
  EXPECT_FALSE(ui->appeared);
  // No Settle before this: SetDisappear takes effect at once, where Hide needs time to fade.
  for (const auto& e : ui->gameplayUI) EXPECT_TRUE(Hidden(e.Get())) << e->gameObject()->name();
}

TEST_F(GameplayUITest, PartialShowsTouchOnlyTheirElements) {
  struct Case {
    const char* name;
    bool startShown;
    std::function<void(GameplayUI&)> call;
    bool showScore;
    std::vector<std::string> shownAfter;  // by element, once settled
  };
  const std::string score = "Score", bar = "SongProgressionBar", pause = "PauseButton", lives = "Lives",
                    stars = "StarPill";
  const Case cases[] = {
      {"tutorial", false, [](GameplayUI& u) { u.OnShowGamePlayUITutorial(); }, true, {score, bar}},
      {"tutorial without score", false, [](GameplayUI& u) { u.OnShowGamePlayUITutorial(); }, false, {bar}},
      {"revive", true, [](GameplayUI& u) { u.OnShowRevive(); }, true, {bar, lives, stars}},
      {"revive without score", true, [](GameplayUI& u) { u.OnShowRevive(); }, false, {score, bar, lives, stars}},
      {"after rewind", false, [](GameplayUI& u) { u.OnReviveShowUIAfterRewind(); }, true, {score, pause}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag means that the call leaves the score alone, not that the score is hidden. In the
    // revive case without it, the score was already on screen and stays there.
    ui->showScore = c.showScore;
    if (c.startShown) {
      ui->Show();
      Settle();
    } else {
      ui->SetDisappear();
    }
    // Kept for comparison: a partial show that set the flag would make the next full Show do
    // nothing.
    const bool appearedBefore = ui->appeared;
    c.call(*ui);
    // Vanishing is at once; appearing takes its tween.
    if (!c.startShown) Settle();
    for (const auto& e : ui->gameplayUI) {
      const std::string name = e->gameObject()->name();
      const bool wanted = std::find(c.shownAfter.begin(), c.shownAfter.end(), name) != c.shownAfter.end();
      EXPECT_EQ(Shown(e.Get()), wanted) << name;
    }
    EXPECT_EQ(ui->appeared, appearedBefore);
    // Back to hidden, so that the next case starts from a known state.
    ui->SetDisappear();
  }
}

TEST_F(GameplayUITest, ExtraHeartShowsAndHidesOnItsOwn) {
  AnimatedUI* heart = ui->extraHeartAnimatedUI.Get();
  ui->ShowExtraHeart();
  Settle();
  EXPECT_TRUE(Shown(heart));
  // The heart must not mark the HUD as appeared, or the Show that follows would be skipped.
  EXPECT_FALSE(ui->appeared);
  ui->Show();
  Settle();
  ui->SetDisappear();
  EXPECT_TRUE(Shown(heart)) << "the HUD's own hide leaves the booster's marker";
  ui->HideExtraHeart();
  Settle();
  EXPECT_TRUE(Hidden(heart));
}

TEST_F(GameplayUITest, PauseButtonCallsThePauseActionWhenOneIsSet) {
  ui->Show();
  Settle();
  // The button's middle: the overlay canvas's world units are screen pixels.
  engine::Vector3 corners[4];
  ui->pauseAnimatedUI->gameObject()->GetTransform<engine::RectTransform>()->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their average is the button's centre.
  const engine::Vector2 onScreen{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // Top left, in the row under the progress bar.
  EXPECT_LT(onScreen.x, 200.0f);
  // Screen y grows upwards, so on a height of 1920 the button must lie above 1620.
  EXPECT_GT(onScreen.y, 1920.0f - 300.0f);
  // No action is set yet, so this tap has to pass without effect. The count of 1 further down
  // comes from the later tap alone.
  host->Tap(onScreen);
  host->Step();
  int clicks = 0;
  ui->OnPauseClick = [&] { ++clicks; };
  host->AdvanceRealTime(1.0);
  host->Step();
  host->Tap(onScreen);
  host->Step();
  EXPECT_EQ(clicks, 1);
  // Hidden, it takes no taps.
  ui->SetDisappear();
  host->AdvanceRealTime(1.0);
  host->Step();
  host->Tap(onScreen);
  host->Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(GameplayUITest, CanvasAlphaFollowsTheShowGameUISettingWhenCreated) {
  EXPECT_FLOAT_EQ(hud.canvas->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
  SettingManager::SetBool(SettingManager::SettingName::ShowGameUI, false);
  // The setting is read while the HUD is built, so a second HUD is needed to see the change.
  const GameplayHud hidden = GameplayHud::Build();
  host->Step();
  EXPECT_FLOAT_EQ(hidden.canvas->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
}

}  // namespace
