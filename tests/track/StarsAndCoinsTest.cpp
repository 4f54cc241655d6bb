/*
 * Checks where the three stars land among a chart's notes and how a run comes to its end. The
 * placement tests call the generator's static functions on small hand-made charts. The track tests
 * load audio and a chart, start a run and step the host, watching the objects the generator puts
 * on the track. They show that the end signal is still reached with bonus coins on the track and
 * in endless laps, and that all three stars appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "platform/headless/HeadlessHost.h"
#include "run/BonusCoinRewardManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableGenerator2.h"
#include "track/EatableStar.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

std::vector<NoteData> Notes(const std::vector<std::pair<double, double>>& timesAndDurations) {
  std::vector<NoteData> out;
  for (const auto& [t, d] : timesAndDurations) {
    NoteData n;
    // Taken before the note is added, so the index equals its place in the list. Any duration
    // above zero makes the note a long one.
    n.index = static_cast<int>(out.size());
    n.timeSinceMidiPlayed = t;
    n.durationMilliseconds = d;
    n.isLong = d > 0.0;
    out.push_back(n);
  }
  return out;
}

std::vector<int> ChooseStars(const std::vector<NoteData>& notes) {
  std::vector<int> chosen;
  // Each search is given the stars already chosen, so it can avoid them. The positions must
  // therefore be searched in order.
  for (float p : EatableGenerator2::StarPositions) chosen.push_back(EatableGenerator2::FindStarIndex(p, notes, chosen));
  return chosen;
}

TEST(StarPlacement, StarsGoToTheLastShortNotesBeforeThirtyAndSixtyPercentAndTheLastNote) {
  std::vector<std::pair<double, double>> spec;
  // The 700 ms steps stop at 60,500, so the last note is added separately. That makes the span
  // exactly 60,000 ms, from 1,000 to 61,000.
  for (int t = 1000; t <= 61000; t += 700) spec.push_back({t, 0.0});
  spec.push_back({61000, 0.0});
  const std::vector<NoteData> notes = Notes(spec);
  const std::vector<int> stars = ChooseStars(notes);
  ASSERT_EQ(stars.size(), 3u);
  // 19,000 and 37,000 ms are 30% and 60% of the span.
  EXPECT_LE(notes[static_cast<std::size_t>(stars[0])].timeSinceMidiPlayed, 19000.0);
  // The first star is note 25 at 18,500 ms, as the next one at 19,200 is already too late. In the
  // same way the second is note 51 at 36,700, followed by one at 37,400.
  EXPECT_GT(notes[static_cast<std::size_t>(stars[0]) + 1].timeSinceMidiPlayed, 19000.0);
  EXPECT_LE(notes[static_cast<std::size_t>(stars[1])].timeSinceMidiPlayed, 37000.0);
  EXPECT_GT(notes[static_cast<std::size_t>(stars[1]) + 1].timeSinceMidiPlayed, 37000.0);
  EXPECT_EQ(stars[2], static_cast<int>(notes.size()) - 1);
  std::vector<float> at;
  EatableGenerator2::GetStarRelativePositions(stars, notes, at);
  ASSERT_EQ(at.size(), 3u);
  // A star reports the place of its note, not the position asked for: 17,500 of 60,000 ms is about
  // 0.292, and 35,700 is 0.595.
  EXPECT_NEAR(at[0], 0.3f, 0.02f);
  EXPECT_NEAR(at[1], 0.6f, 0.02f);
  EXPECT_FLOAT_EQ(at[2], 1.0f);
}

TEST(StarPlacement, ThreeStarsAreAlwaysThreeDifferentNotes) {
  // Each chart has just three notes for three stars, so every note must be used once and a
  // repeated choice can't go unnoticed.
  const std::vector<std::vector<std::pair<double, double>>> charts = {
      {{1000, 0}, {50000, 0}, {60000, 0}},   // the first note after 30%: the fallback note
      {{1000, 0}, {59000, 0}, {60000, 0}},   // both early stars want the fallback
      {{1000, 0}, {1000, 0}, {1000, 0}},     // one instant: no span at all
      {{1000, 3000}, {2000, 0}, {9000, 0}},  // a long note first
  };
  for (const auto& chart : charts) {
    const std::vector<NoteData> notes = Notes(chart);
    const std::vector<int> stars = ChooseStars(notes);
    SCOPED_TRACE(::testing::PrintToString(stars));
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_NE(stars[0], stars[1]);
    EXPECT_NE(stars[1], stars[2]);
    EXPECT_NE(stars[0], stars[2]);
    std::vector<float> at;
    EatableGenerator2::GetStarRelativePositions(stars, notes, at);
    // When all notes share one instant the span is zero. Dividing zero by it would give NaN, which
    // fails both comparisons.
    for (float f : at) EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;
  }
}

TEST(StarPlacement, PositionOutsideTheSongIsRefused) {
  platform::HeadlessHost host;  // the game's state lives in an engine
  const std::vector<NoteData> notes = Notes({{1000, 0}, {2000, 0}});
  // Zero is outside the accepted range too, not only values above 1.
  EXPECT_EQ(EatableGenerator2::FindStarIndex(0.0f, notes, {}), -1);
  EXPECT_EQ(EatableGenerator2::FindStarIndex(1.5f, notes, {}), -1);
  std::vector<float> at;
  EatableGenerator2::GetStarRelativePositions({0, -1, 1}, notes, at);
  // One position comes out, not two, so the -1 ends the list instead of being skipped.
  EXPECT_EQ(at.size(), 1u);
}

class TrackEndTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
    SettingManager::SetFloat(SettingManager::SettingName::Latency, 0.0f);
    rig.tuning->ReadGameplaySettings();
    // Raised after both settings are written and read, so listeners update with no start delay and
    // no latency.
    GameplaySceneTesterSetting::OnSettingUpdate.Invoke();
    SongPlayer::OnSongEnd.Add([this] { ++ends; });
  }
  void TearDown() override {
    SongManager::SetEndlessMode(false);
    TrackTest::TearDown();
  }
  int ends = 0;
};

TEST_F(TrackEndTest, RunWithBonusCoinsStillEndsBehindTheLastCoin) {
  // Builds three coins one unit apart in height, one in each of the lanes 0 to 2, under a root
  // that carries the pattern component.
  rig.generator->coinPatternPrefab = [](engine::GameObject* parent) {
    auto* root = engine::GameObject::Create("Coins", parent);
    for (int i = 0; i < 3; ++i) {
      auto* coinObject = engine::GameObject::Create("Coin", root);
      coinObject->transform().SetLocalPosition({0.0f, static_cast<float>(i), 0.0f});
      coinObject->AddComponent<BonusCoin>()->lane = static_cast<HelperNoteFormat::LaneType>(i);
    }
    root->AddComponent<BonusCoinPattern>()->_leftSide = engine::Ref<engine::Transform>(&root->transform());
    return root;
  };
  ASSERT_TRUE(LoadAudio(MakeSong("a", 12.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 3000, 500))));
  StartRun();
  host->Step(2);
  engine::GameObject* pattern = rig.generator->CoinPattern();
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(rig.generator->CountNote(), 3);
  ASSERT_NE(rig.generator->EndSongBar(), nullptr);
  // Starts below any height on the track, so the first coin always replaces it.
  float topCoin = -1e9f;
  for (const auto& coin : pattern->GetComponent<BonusCoinPattern>()->GetCoins()) {
    topCoin = std::max(topCoin, coin->transform().position().y);
  }
  // The bar carries the signal that ends the song. It lies above the highest coin, so it is
  // reached only after the coins.
  EXPECT_GT(rig.generator->EndSongBar()->transform().position().y, topCoin);
  EXPECT_NE(rig.generator->EndSongBar()->GetComponent<LastNoteHitSignifier>(), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return ends > 0; }, 60 * 12));
}

TEST_F(TrackEndTest, EveryEndlessLapEndsEvenWhenItsLastNoteComesAfterTheBreak) {
  // Endless mode is offered once the tutorial is passed.
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  SongManager::SetEndlessMode(true);
  int laps = 0;
  SongPlayer::OnEndlessModeCoroutineStarted.Add([&] { ++laps; });
  // The last note lies far beyond the look-ahead and the break.
  ASSERT_TRUE(LoadAudio(MakeSong("a", 14.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 11000, 2000))));
  StartRun();
  // The count goes up when a finished song is about to be replayed. A second lap therefore needs
  // the replay to reach its own last note, not just the first run.
  ASSERT_TRUE(host->StepUntil([&] { return laps >= 2; }, 60 * 40));
  EXPECT_EQ(ends, 0);
}

}  // namespace

namespace {

TEST_F(TrackEndTest, ThreeStarsRideTheTrackInPlaceOfTheirNotes) {
  std::vector<float> announced;
  EatableGenerator2::OnStarRelativePositionUpdated.Add([&](const std::vector<float>& at) { announced = at; });
  ASSERT_TRUE(LoadAudio(MakeSong("a", 12.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 9000, 500))));
  StartRun();
  // A star stays active over many frames, and the set keeps each star's index once.
  std::set<int> seen;
  for (int f = 0; f < 60 * 10; ++f) {
    host->Step();
    for (const auto& ref : rig.generator->ActiveNoteObjects()) {
      // The active objects include ordinary notes; the cast gives null for those and they are
      // passed over.
      if (auto* star = dynamic_cast<EatableStar*>(ref.Get())) seen.insert(star->starIndex);
    }
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  ASSERT_EQ(announced.size(), 3u);
  // The third star takes the last note, so its relative position is the very end of the span.
  EXPECT_FLOAT_EQ(announced[2], 1.0f);
}

}  // namespace
