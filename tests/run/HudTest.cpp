/*
 * Checks the in-run display: the life row, the score and star labels, and the words that pop up
 * beside the cats. SetUp builds one GameplayHud and runs a frame; the tests then invoke the
 * managers' static events or call the widgets directly and read back texts, colours and
 * transforms. The word tests record the look of an animation frame by frame and compare whole
 * recordings, since the animations are replayed and must not carry anything over from an
 * interrupted run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "run/CatVFX.h"
#include "run/LifeManager.h"
#include "run/screens/GameplayHud.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;

namespace {

class HudTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hud = GameplayHud::Build();
    host->Step();
  }
  LifeManager& lives() { return *hud.lives.Get(); }
  struct Shown {
    bool visible, full, extra;
  };
  // Visibility is read through the hierarchy, so a hidden row hides its icons, while the full and
  // extra marks are read from their own flags. That keeps the marks checkable on icons that cannot
  // be seen.
  static Shown Look(const LifeIcon& icon) {
    return {icon.gameObject()->activeInHierarchy(), icon.active->activeSelf(), icon.extra->activeSelf()};
  }
  GameplayHud hud;
};

TEST_F(HudTest, LifeRowFollowsTheCountAndTheLivesLeft) {
  struct Case {
    int maxLife;
    int life;  // -1: right after Initialize
    std::vector<bool> full;
    bool visible;
  };
  // A single life still gets an icon, but the row stays hidden; zero lives give no icon at all.
  // With 2 of 3 lives left, the icons at index 0 and 1 are full and the one at index 2 is empty.
  const Case cases[] = {
      {1, -1, {true}, false},
      {0, -1, {}, false},
      {3, -1, {true, true, true}, true},
      {3, 0, {false, false, false}, true},
      {3, 2, {true, true, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maxLife << " lives, " << c.life << " left");
    lives().Initialize(c.maxLife);
    if (c.life >= 0) lives().SetLife(c.life);
    host->Step();
    // The size is asserted because the loop indexes by it. It also shows that calling Initialize
    // again replaces the row: the three cases with 3 lives run on the same manager and never find
    // 6 icons.
    ASSERT_EQ(lives().listLifes.size(), c.full.size());
    // The icon the manager holds in lifeIcon is not part of the row and must stay switched off.
    EXPECT_FALSE(lives().lifeIcon->gameObject()->activeSelf());
    for (std::size_t i = 0; i < c.full.size(); ++i) {
      const Shown s = Look(*lives().listLifes[i]);
      EXPECT_EQ(s.visible, c.visible) << i;
      EXPECT_EQ(s.full, c.full[i]) << i;
      // The first heart is the plain one; every further one carries the extra mark, full or empty.
      EXPECT_EQ(s.extra, i != 0) << i;
    }
  }
  EXPECT_TRUE(LifeManager::isInitialized);
}

TEST_F(HudTest, ScoreIsGroupedInThousandsAndResetsOnRestart) {
  auto* scores = engine::GameObject::Create("Scores")->AddComponent<ScoresManager>();
  struct Case {
    int score;
    const char* shown;
  };
  // The values sit around the grouping limit: 999 has no separator, 12345 gets one and 1234567
  // gets two.
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{12345, "12,345"}, Case{1234567, "1,234,567"}}) {
    ScoresManager::OnPlayerScoreThisSongChanged.Invoke(c.score);
    EXPECT_EQ(hud.score->tmp->text(), c.shown);
  }
  (void)scores;
  StatesManager::OnGameStateChanged.Invoke(GameState::Restart);
  // The reset is read after a frame, whereas score changes above show at once.
  host->Step();
  EXPECT_EQ(hud.score->tmp->text(), "0");
}

TEST_F(HudTest, StarLabelCountsTheSongsStars) {
  ScoresManager::OnPlayerStarScoreThisSongChanged.Invoke(2);
  EXPECT_EQ(hud.stars->tmp->text(), "Star: 2");
  StatesManager::OnGameStateChanged.Invoke(GameState::Home);
  host->Step();
  EXPECT_EQ(hud.stars->tmp->text(), "Star: 0");
}

TEST_F(HudTest, TotalStarsAreGroupedInThousands) {
  auto* counter = engine::GameObject::Create("TotalStars")->AddComponent<TotalStarText>();
  auto* label = engine::GameObject::Create("Number")->AddComponent<engine::Text>();
  // The counter is not part of the built display, so its label is wired by hand before SetValue
  // writes to it.
  counter->number = engine::Ref<engine::Text>(label);
  counter->SetValue(12345);
  EXPECT_EQ(label->text(), "12,345");
}

TEST_F(HudTest, PopWordStopsAPulseAtOnceAndFades) {
  RandomText& word = *hud.leftWord.Get();
  word.ZoomAndLoop();
  host->AdvanceRealTime(0.5);
  host->Step(30);
  // Still pulsing after half a second and 30 frames: the pulse does not end by itself.
  EXPECT_TRUE(word.IsPulsing());
  word.ShowThenFadeOut();
  // Checked without a step in between, because the pulse has to stop within the call and not in a
  // later frame.
  EXPECT_FALSE(word.IsPulsing());
  // The word is picked from the widget's own list, so the test only asks that it is one of them.
  const std::string shown = word.text->text();
  EXPECT_NE(std::find(word.words.begin(), word.words.end(), shown), word.words.end());
  // After 10 frames the word is still more than half opaque; after 50 in all it has practically
  // faded out.
  host->Step(10);
  EXPECT_GT(word.text->color().a, 0.5f);
  host->Step(40);
  EXPECT_LT(word.text->color().a, 0.05f);
}

TEST_F(HudTest, EveryPopWordPlaysTheSameShowEvenWhenTheLastOneIsCutShort) {
  RandomText& word = *hud.leftWord.Get();
  engine::Text& text = *word.text.Get();
  struct Look {
    float alpha, scale, y;
  };
  // The look of the word over a whole show, frame by frame, after one cut short after that many
  // frames (none for the first show).
  const auto show = [&](int cutAfter) {
    if (cutAfter >= 0) {
      word.ShowThenFadeOut();
      host->Step(cutAfter);
    }
    std::vector<Look> looks;
    word.ShowThenFadeOut();
    for (int frame = 0; frame < 40; ++frame) {
      host->Step();
      looks.push_back({text.color().a, text.transform().localScale().x, text.transform().localPosition().y});
    }
    return looks;
  };
  const std::vector<Look> first = show(-1);
  // The earlier show is cut at its start, in its middle and, with 40, only after the full recorded
  // length. The recordings must match in every frame, so a restart has to reset alpha, scale and
  // height, not just the timing.
  for (int cut : {3, 20, 40}) {
    SCOPED_TRACE(cut);
    const std::vector<Look> again = show(cut);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_FLOAT_EQ(again[i].alpha, first[i].alpha) << i;
      EXPECT_FLOAT_EQ(again[i].scale, first[i].scale) << i;
      EXPECT_FLOAT_EQ(again[i].y, first[i].y) << i;
    }
  }
  EXPECT_FLOAT_EQ(first.back().scale, word.scaleMin);
  EXPECT_LT(first.back().alpha, 0.05f);
}

// The long-note word plays kept tweens again: each pulse, after a hide or cut short by another
// pulse, looks as the first one did, fade-in, pulse and fade-out alike.
TEST_F(HudTest, EveryLongNoteWordPulsesAndHidesAsTheFirstOneDid) {
  RandomText& word = *hud.leftWord.Get();
  engine::Text& text = *word.text.Get();
  const auto pulseThenHide = [&](int cutAfter) {
    if (cutAfter >= 0) {
      word.ZoomAndLoop();
      host->Step(cutAfter);
    }
    std::vector<std::pair<float, float>> looks;
    word.ZoomAndLoop();
    for (int frame = 0; frame < 45; ++frame) {
      // Hide is called before the step of frame 30, so entries 0 to 29 show the fade-in and pulse
      // and entries 30 to 44 the fade-out.
      if (frame == 30) word.Hide();
      host->Step();
      looks.emplace_back(text.color().a, text.transform().localScale().x);
    }
    return looks;
  };
  const auto first = pulseThenHide(-1);
  // Entry 29 is the last one before the hide, where the word is nearly opaque; the last entry
  // comes 15 frames into the fade-out.
  EXPECT_GT(first[29].first, 0.95f);
  EXPECT_LT(first.back().first, 0.05f);
  // A cut of 0 starts two pulses with no frame between them, 4 interrupts one just begun and 25
  // one that has been running. Every recording also follows the Hide of the one before it.
  for (int cut : {0, 4, 25}) {
    SCOPED_TRACE(cut);
    const auto again = pulseThenHide(cut);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_FLOAT_EQ(again[i].first, first[i].first) << i;
      EXPECT_FLOAT_EQ(again[i].second, first[i].second) << i;
    }
  }
}

}  // namespace
