/*
 * Times and counts what the two result views do: the default view, which counts the score and
 * lights the stars, and the disc view, which also flies coins and stars. Most tests play a run
 * with EndRun, step the host and read the views' own widgets, while the star test calls ShowStars
 * directly to choose the old best freely. Throughout, the animation may only display what the run
 * earned, never pay it a second time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/effects/EffectManager.h"
#include "engine/ui/Text.h"
#include "run/ResultFlowFixture.h"
#include "run/screens/ResultViews.h"
#include "ui/StarWidgets.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"

namespace {

using Variant = EResultAdsImprovement;

// Scores up to 5 fly one coin a point. Above that the number is fixed by range: 7 and 10 give 5
// coins, 11 and 5000 give 10.
TEST(ResultViewsCoins, CoinsThatFlyForAScore) {
  struct Case {
    int score, coins;
  };
  for (const Case c : {Case{0, 0}, Case{4, 4}, Case{5, 5}, Case{7, 5}, Case{10, 5}, Case{11, 10}, Case{5000, 10}}) {
    EXPECT_EQ(VERAddDisc::CalcCoinNumber(c.score), c.coins) << c.score;
  }
}

class ResultViewsTest : public ResultFlowTest {
 protected:
  // The cast is unchecked and relies on the built screen holding a VERAddDisc in this slot.
  VERAddDisc* Disc() const { return static_cast<VERAddDisc*>(result->verCaseAddDisc.Get()); }
  // The number a view's counter shows now.
  engine::Text* Counter(Variant v) const {
    return v == Variant::Off ? result->scoreText.Get() : Disc()->_txtPoint.Get();
  }
};

TEST_F(ResultViewsTest, TheCountLastsByTheScoreInBothViews) {
  struct Case {
    int score;
    double seconds;
  };
  int finished = 0;
  ResultScreen::OnShowResultCompleted.Add([&] { ++finished; }, this);
  for (const Variant v : {Variant::Off, Variant::Varian_1}) {
    for (const Case c : {Case{0, 0.5}, Case{150, 1.5}, Case{1000, 2.5}}) {
      SCOPED_TRACE(ToText(v) + " score " + std::to_string(c.score));
      SetVariant(v);
      finished = 0;
      EndRun(true, c.score, 0);
      // The count waits 0.5 s, then runs; the gate answers a frame after the result shows.
      host->StepSeconds(0.5 + c.seconds - 0.08);
      // A zero score may already show its final text before the count ends, so it is left out
      // here.
      if (c.score > 0) {
        EXPECT_NE(Counter(v)->text(), CurrencyManager::FormatN0(c.score));
      }
      // The default view's count is the whole view: its end is the end of the count.
      if (v == Variant::Off) {
        EXPECT_EQ(finished, 0);
      }
      host->StepSeconds(0.12);
      EXPECT_EQ(Counter(v)->text(), CurrencyManager::FormatN0(c.score));
      if (v == Variant::Off) {
        EXPECT_EQ(finished, 1);
      }
      host->StepSeconds(3.0);
      result->Hide();
    }
  }
  ResultScreen::OnShowResultCompleted.RemoveOwner(this);
}

TEST_F(ResultViewsTest, TheAddDiscViewFliesCoinsByTheScoreAndTheWalletGainsTheScoreOnce) {
  SetVariant(Variant::Varian_1);
  for (const bool completed : {true, false}) {
    for (const int score : {0, 7, 11}) {
      SCOPED_TRACE((completed ? "completed " : "failed ") + std::to_string(score));
      const int before = Coins();
      EndRun(completed, score, 0);
      EXPECT_EQ(Coins(), before + score);
      // The coins are in the air for only part of the time, so the peak over 400 frames is kept.
      // It equals the expected number only if all the coins fly together at some moment and no
      // extra one is launched.
      int most = 0;
      for (int i = 0; i < 400; ++i) {
        host->Step();
        most = std::max(most, EffectManager::instance->FlyingIconCount());
      }
      EXPECT_EQ(most, VERAddDisc::CalcCoinNumber(score));
      EXPECT_EQ(Coins(), before + score);
      result->Hide();
      host->StepSeconds(0.5);
    }
  }
}

TEST_F(ResultViewsTest, TheAddDiscViewTitlesFollowHowTheRunEnded) {
  struct Case {
    bool completed;
    int stars;
  };
  SetVariant(Variant::Varian_1);
  // A failed run with 3 stars still needs the failed titles, which shows that the ending decides
  // and not the stars.
  for (const Case c : {Case{true, 2}, Case{true, 3}, Case{false, 3}, Case{false, 0}}) {
    SCOPED_TRACE((c.completed ? "completed, stars " : "failed, stars ") + std::to_string(c.stars));
    EndRun(c.completed, 30, c.stars);
    host->Step(2);
    VERAddDisc* disc = Disc();
    const std::string title = c.completed ? "message_complete_title" : "message_failed_title";
    EXPECT_EQ(disc->_mainMessenger->translationKey(), title);
    EXPECT_EQ(disc->_endGameMessenger->translationKey(), title);
    EXPECT_EQ(disc->_subMess->translationKey(), c.completed ? "message_complete_subtitle" : "message_failed_subtitle");
    EXPECT_EQ(disc->_bubbleWin->activeSelf(), c.completed);
    EXPECT_EQ(disc->_bubbleFail->activeSelf(), !c.completed);
    host->StepSeconds(5.0);
    result->Hide();
  }
}

TEST_F(ResultViewsTest, TheDiscStarsLightFromTheOldBestAndOnlyNewOnesFly) {
  struct Case {
    int oldBest, stars;
    std::vector<bool> litAtStart;
    int flights;
  };
  // Old best 1 and run 3: the first star stands lit and two fly. Old best 3 and run 2: no record,
  // so the row starts dark and both stars light up without a flight.
  const Case cases[] = {
      {1, 3, {true, false, false}, 2}, {3, 2, {false, false, false}, 0}, {0, 0, {false, false, false}, 0}};
  SetVariant(Variant::Varian_1);
  for (const Case& c : cases) {
    SCOPED_TRACE("old best " + std::to_string(c.oldBest) + ", run " + std::to_string(c.stars));
    // No run is played here, so the keeper's stars and the pending new ones are set by hand, as is
    // the disc's activation below.
    scores->starScore = c.stars;
    ScoresManager::tempRecordedStar = std::max(0, c.stars - c.oldBest);
    VERAddDisc* disc = Disc();
    disc->gameObject()->SetActive(true);
    for (size_t i = 0; i < disc->_listStarUsed.size(); ++i) {
      disc->_listStarUsed[i]->SetActive(c.oldBest < c.stars && static_cast<int>(i) < c.oldBest);
      EXPECT_EQ(disc->_listStarUsed[i]->IsActive(), c.litAtStart[i]) << i;
    }
    bool done = false;
    disc->ShowStars([&] { done = true; }, c.oldBest);
    // One star a 0.3 s step, the stars that stood lit or stay unlit cost no time.
    const int newStars = c.oldBest < c.stars ? c.stars - c.oldBest : c.stars;
    for (int k = 0; k < newStars; ++k) {
      EXPECT_FALSE(done);
      host->StepSeconds(0.3);
    }
    host->Step(2);
    EXPECT_TRUE(done);
    for (size_t i = 0; i < disc->_listStarUsed.size(); ++i) {
      EXPECT_EQ(disc->_listStarUsed[i]->IsActive(), static_cast<int>(i) < c.stars) << i;
    }
    // Leaves the flights time to land, since done comes when the stars are lit and not when they
    // arrive.
    host->StepSeconds(2.0);
    // Every flight that landed took one pending star off the score keeper.
    EXPECT_EQ(ScoresManager::tempRecordedStar, std::max(0, c.stars - c.oldBest) - c.flights);
  }
}

TEST_F(ResultViewsTest, ASecondRunOfASongStartsTheDiscFromTheBestOfTheFirst) {
  SetVariant(Variant::Varian_1);
  EndRun(true, 30, 1);
  host->StepSeconds(8.0);
  result->Hide();
  // No total is negative, so a -1 left at the end would mean that the update never came.
  int totalShown = -1;
  ScoresManager::OnValueUpdated.Add([&](int v) { totalShown = v; }, this);
  // The second run beats the first by two stars.
  EndRun(true, 30, 3);
  host->Step(2);
  VERAddDisc* disc = Disc();
  EXPECT_TRUE(disc->_listStarUsed[0]->IsActive());
  EXPECT_FALSE(disc->_listStarUsed[1]->IsActive());
  EXPECT_FALSE(disc->_listStarUsed[2]->IsActive());
  EXPECT_EQ(ScoresManager::tempRecordedStar.value(), 2);
  host->StepSeconds(8.0);
  for (auto& star : disc->_listStarUsed) EXPECT_TRUE(star->IsActive());
  // Both new stars flew and landed on the home total.
  EXPECT_EQ(ScoresManager::tempRecordedStar.value(), 0);
  EXPECT_EQ(totalShown, ScoresManager::GetTotalStar());
  ScoresManager::OnValueUpdated.RemoveOwner(this);
}

// The score is zero so that the count has a fixed length and only the stars move the moment when
// the buttons appear.
TEST_F(ResultViewsTest, TheDefaultViewLightsTheRunsStarsAndGoesOnAtOnceWithNone) {
  for (const int stars : {0, 2, 3}) {
    SCOPED_TRACE(stars);
    int layoutShownAt = -1;
    EndRun(true, 0, stars);
    // Gives up after 240 frames, or 4 s. The -1 then remains and fails the timing check below.
    for (int frame = 0; frame < 240 && layoutShownAt < 0; ++frame) {
      host->Step();
      if (AnyVisible(result->resultUI) || result->resultUI[0]->isAppeared) layoutShownAt = frame;
    }
    int lit = 0;
    for (auto& s : result->_stars) lit += s->IsActive() ? 1 : 0;
    EXPECT_EQ(lit, stars);
    // The count of a zero score is 0.5 s after a 0.5 s wait; each star adds 0.3 s.
    EXPECT_NEAR(layoutShownAt / 60.0, 1.0 + 0.3 * stars, 0.1);
    result->Hide();
  }
}

}  // namespace
