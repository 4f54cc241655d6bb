/*
 * Checks where and when the generator places notes, and what becomes of them when they are missed,
 * released, rewound or cannot be made. A test stores its settings, applies them, loads audio and
 * then a chart, starts the run and steps frames, comparing live notes with one rule: height is the
 * sync bar plus speed times the seconds until the note is due. Most expected numbers use a speed
 * of 8 and a bar at -2. Settings have to be applied before the run starts for these numbers to
 * hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/chart/Wexo_MidiLoader.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;
using testsupport::ChartAtMs;
using testsupport::ChartNote;

namespace {

class GeneratorTest : public testsupport::TrackTest {
 protected:
  // These look at plain notes and their pools: no note becomes a star.
  void SetUp() override {
    TrackTest::SetUp();
    rig.generator->starPrefab = nullptr;
  }
  EatableGenerator2& generator() { return *rig.generator.Get(); }
  SongPlayer& player() { return *rig.player.Get(); }
  // The settings are read again, as a tuning change at run time would.
  void ApplySettings() {
    rig.tuning->ReadGameplaySettings();
    GameplaySceneTesterSetting::OnSettingUpdate.Invoke();
  }
  // Chart indices of the notes now on the track, in the generator's order. Empty references are
  // skipped, so the size counts objects that still exist.
  std::vector<int> LiveIndices() {
    std::vector<int> out;
    for (const auto& ref : generator().ActiveNoteObjects()) {
      if (EatableObject* e = ref.Get()) out.push_back(e->noteData.index);
    }
    return out;
  }
};

TEST_F(GeneratorTest, PlacesExactlyTheNotesInsideTheLookAhead) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  SettingManager::SetFloat(SettingName::PoolRange, 30.0f);
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 20.0)));
  // One note on the edge of the look-ahead and one a millisecond beyond it: from 10 s, an offset
  // of 4 s reaches 14000 ms but not 14001.
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kF8, 14000}, {testsupport::kC8, 14001}})));
  // From the pool range at 30 down to the bar at -2 is 32 units, which takes 4 s at speed 8.
  EXPECT_FLOAT_EQ(generator().TimeOffsetToReachSyncBar(), 4.0f);
  Enter(GameState::Home);
  // Gives the collection time to reset after Home. StartRun does the same but goes straight on to
  // Playing, and the skip has to come in between.
  host->StepSeconds(0.15);
  player().SkipTo(10.0f);
  Enter(GameState::Playing);
  host->Step();
  ASSERT_EQ(LiveIndices(), (std::vector<int>{0}));
  EatableObject* placed = generator().ActiveNoteObjects()[0].Get();
  EXPECT_NEAR(placed->transform().position().y, -2.0f + 8.0f * 4.0f, 1e-4f);
}

TEST_F(GeneratorTest, LanesFollowTheAnchorsTheOffsetAndWideScreens) {
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kF8, 1000},
                                        {testsupport::kE8, 1100},
                                        {testsupport::kD8s, 1200},
                                        {testsupport::kD8, 1300},
                                        {testsupport::kC8s, 1400},
                                        {testsupport::kC8, 1500}})));
  struct Case {
    float ratioScale;
    std::vector<float> xs;
  };
  const Case cases[] = {
      {1.0f, {-3.45f, -2.5f, -1.55f, 1.55f, 2.5f, 3.45f}},
      {1.2f, {-3.65f, -2.7f, -1.75f, 1.75f, 2.7f, 3.65f}},
  };
  for (const Case& c : cases) {
    GameSystem::ratioScale = c.ratioScale;
    ApplySettings();
    const auto& positions = generator().NoteOriginalPositions();
    ASSERT_EQ(positions.size(), c.xs.size());
    for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_NEAR(positions[i].x, c.xs[i], 1e-5f) << c.ratioScale;
  }
}

TEST_F(GeneratorTest, StartDelayIsAddedSoANoteArrivesWithTheAudio) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 5.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 500}})));
  StartRun();
  host->Step();
  ASSERT_EQ(LiveIndices().size(), 1u);
  EatableObject* note = generator().ActiveNoteObjects()[0].Get();
  const float delayLeft = player().DelayTimeLeft();
  // The remaining delay counts as extra travel time. With 1 s left, a note at 0.5 s would stand at
  // -2 + 1.5 * 8 = 10.
  EXPECT_NEAR(note->transform().position().y, -2.0f + (0.5f + delayLeft) * 8.0f, 1e-3f);
}

TEST_F(GeneratorTest, HeavyShortNotesComeFromTheHeavyPoolAndMiniNotesFromThePlainOne) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 5.0)));
  // The A7 marker runs from 900 to 1200 ms, so it covers F8 at 1000 but not C8 at 1500. Both notes
  // have velocity 110, yet one comes from each pool, and the marker itself is not placed.
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kA7, 900, 300},
                                        {testsupport::kF8, 1000, 100, 110},
                                        {testsupport::kC8, 1500, 100, 110}})));
  StartRun();
  host->Step(3);
  ASSERT_EQ(LiveIndices().size(), 2u);
  EXPECT_EQ(rig.shortPool->CountAll(), 1);
  EXPECT_EQ(rig.heavyPool->CountAll(), 1);
}

TEST_F(GeneratorTest, FailedChartLeavesAnEmptyChartAndTheRunStillEnds) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 10.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs(testsupport::EvenNotes(1000, 3000, 500))));
  ASSERT_FALSE(generator().GetActiveNoteList().empty());
  // Only markers: the read fails, and nothing of the earlier chart may stay.
  ASSERT_FALSE(LoadChart("b", ChartAtMs({{testsupport::kA7, 500}, {testsupport::kF8s, 700}})));
  EXPECT_TRUE(generator().GetActiveNoteList().empty());
  int ends = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  // With no notes left to wait for, the run still has to reach its end, and announce it once.
  StartRun();
  ASSERT_TRUE(host->StepUntil([&] { return ends > 0; }, 60 * 10));
  EXPECT_EQ(ends, 1);
}

TEST_F(GeneratorTest, AFrameStallPastTheLastNoteStillEndsTheRun) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 30.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs(testsupport::EvenNotes(6000, 9000, 500))));
  int ends = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  StartRun();
  host->StepSeconds(0.5);
  // Jumps the clock 15 s within one frame, from about 0.5 s to beyond the last note at 9 s. An end
  // that depended on seeing that note arrive on time would not come.
  host->AdvanceRealTime(15.0);
  host->Step();
  EXPECT_GT(player().GetSongTime(), 10.0);
  ASSERT_TRUE(host->StepUntil([&] { return ends > 0; }, 60 * 10));
  EXPECT_NE(generator().EndSongBar(), nullptr);
}

TEST_F(GeneratorTest, AMissingPoolObjectIsSkippedNeverUsed) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  rig.shortPool->shortNotePrefab = nullptr;
  rig.generator->longNotePool = nullptr;
  ASSERT_TRUE(LoadAudio(MakeSong("a", 10.0)));
  // A long note with no long-note pool and a short one whose pool makes nothing.
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kF8, 1000, 400}, {testsupport::kC8, 1200}})));
  int ends = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  StartRun();
  ASSERT_TRUE(host->StepUntil([&] { return ends > 0; }, 60 * 10));
  EXPECT_TRUE(host->log().Contains("Null instance"));
  EXPECT_TRUE(host->log().Contains("Short Note Pool NULL ERROR. REPORT THIS. "));
  EXPECT_TRUE(LiveIndices().empty());
}

TEST_F(GeneratorTest, ChartEndingOnALongNoteGetsAClosingNoteOnItsLane) {
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 10000, 2000}})));
  const auto& notes = generator().GetActiveNoteList();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].noteLabel, "D8");
  // The closing note starts where the long one ends: 10000 + 2000 = 12000 ms. It is short and
  // takes the next index, so the chart ends on a plain note.
  EXPECT_DOUBLE_EQ(notes[1].timeSinceMidiPlayed, 12000.0);
  EXPECT_FALSE(notes[1].isLong);
  EXPECT_EQ(notes[1].index, 1);
}

TEST_F(GeneratorTest, EveryNoteCrossesTheSyncBarWithinAFrameOfItsAudioTime) {
  SettingManager::SetFloat(SettingName::Latency, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 60.0, 4000)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs(testsupport::EvenNotes(500, 58000, 250))));
  const std::size_t noteCount = generator().GetActiveNoteList().size();
  int ends = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  StartRun();
  const float syncY = rig.tuning->GetSyncPositionY();
  const double frame = host->deltaTime();
  // Keyed by note index and not by object, since pooled objects are used again for later notes.
  std::map<int, float> lastY;
  double lastAudio = 0.0;
  std::map<int, double> crossedAt;
  double maxError = 0.0;
  // Allows 66 s of frames at 60 a second for a 60 s song, so a run that does not end stops the
  // loop and fails on the count below.
  for (int f = 0; f < 60 * 66 && ends == 0; ++f) {
    host->Step();
    const double audio = player().GetSongTime();
    for (const auto& ref : generator().ActiveNoteObjects()) {
      EatableObject* e = ref.Get();
      if (!e) continue;
      const int index = e->noteData.index;
      const float y = e->transform().position().y;
      auto last = lastY.find(index);
      // A crossing is a note above the bar in the last frame and at or below it in this one. It is
      // recorded once per index.
      if (last != lastY.end() && last->second > syncY && y <= syncY && !crossedAt.count(index)) {
        // Where between the two frames the note met the bar, on the audio clock.
        const double part = (last->second - syncY) / static_cast<double>(last->second - y);
        // Interpolates the audio time. If a note fell 0.12 units in the frame and began 0.03 above
        // the bar, it met the bar a quarter of the way between the two audio times.
        crossedAt[index] = lastAudio + part * (audio - lastAudio);
        maxError = std::max(maxError, std::abs(crossedAt[index] - e->noteData.timeSinceMidiPlayed / 1000.0));
      }
      lastY[index] = y;
    }
    lastAudio = audio;
  }
  // Without this, notes that were not placed or did not reach the bar would go unnoticed, as they
  // add nothing to the error.
  EXPECT_EQ(crossedAt.size(), noteCount);
  EXPECT_LE(maxError, frame + 1e-4) << "worst " << maxError;
  RecordProperty("worstErrorMicroseconds", static_cast<int>(std::lround(maxError * 1e6)));
  EXPECT_EQ(ends, 1);
}

TEST_F(GeneratorTest, ReleasingNotesEmptiesTheLiveListsAndSongEndReleasesEachOnce) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 10.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs(testsupport::EvenNotes(1000, 2000, 250))));
  StartRun();
  host->Step(3);
  ASSERT_EQ(LiveIndices().size(), 5u);
  std::vector<int> released;
  EatableObject::OnNoteReleased.Add([&](const NoteData& n) { released.push_back(n.index); });
  generator().ClearAllActiveNotes();
  // The five notes from 1000 to 2000 ms are released once each and in chart order.
  EXPECT_EQ(released, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(generator().ActiveNoteObjects().empty());
  // Released notes go back to the pool for reuse and are not destroyed; the move to Home below is
  // what empties it.
  EXPECT_EQ(rig.shortPool->CountInactive(), 5);
  // Home empties the pools.
  Enter(GameState::Home);
  host->Step();
  EXPECT_EQ(rig.shortPool->CountAll(), 0);
}

TEST_F(GeneratorTest, RewindPutsEachNoteWhereTheSameRulePlacesItAtTheTarget) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  SettingManager::SetFloat(SettingName::Latency, 0.1f);
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 20.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 12500}})));
  Enter(GameState::Home);
  host->StepSeconds(0.15);
  player().SkipTo(12.0f);
  Enter(GameState::Playing);
  host->Step();
  ASSERT_EQ(LiveIndices().size(), 1u);
  EatableObject* note = generator().ActiveNoteObjects()[0].Get();
  // 0.5 s to go plus 0.1 s latency, at speed 8: -2 + 4.8 = 2.8.
  EXPECT_NEAR(note->transform().position().y, -2.0f + (0.5f + 0.1f) * 8.0f, 1e-3f);
  Enter(GameState::Continue);
  // With the time scale at 0, movement by scaled time stands still, so the note gets to its new
  // place through the rewind itself.
  engine::Time::SetTimeScale(0.0f);
  SongPlayer::OnRewindStarted.Invoke(1.0f, 11.0f);
  host->StepSeconds(1.05);
  // At the target of 11 s the note is 1.5 s away, and the same latency applies: -2 + 1.6 * 8 =
  // 10.8.
  EXPECT_NEAR(note->transform().position().y, -2.0f + (1.5f + 0.1f) * 8.0f, 1e-3f);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(GeneratorTest, DriftCheckUsesTheSameLatencyAsPlacement) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  SettingManager::SetFloat(SettingName::Latency, 0.2f);
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 20.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 3000}, {testsupport::kC8, 3200}})));
  StartRun();
  host->Step(20);
  ASSERT_EQ(LiveIndices().size(), 2u);
  // Placed by the rule, the notes show no drift.
  host->Step(20);
  // A check that left out the latency would see 0.2 s of drift here, well over the 0.05 s that
  // counts as a resync below.
  EXPECT_EQ(EatableMove::resync_count, 0.0f);
  struct Case {
    float drift;
    float counted;
  };
  // Drift in seconds on either side of the tolerance. At speed 8 they are shifts of 0.16 and 0.4
  // units.
  const Case cases[] = {{0.02f, 0.0f}, {0.05f, 1.0f}};
  for (const Case& c : cases) {
    EatableMove::resync_count = 0.0f;
    EatableObject* note = generator().ActiveNoteObjects()[1].Get();
    EatableMove* move = note->move.Get();
    // Puts the flags back so that the check runs again, whatever the frames before have done to
    // them.
    move->alreadySyncedOnce = false;
    move->isResync = true;
    // Just before a check, as if it had drifted this much since its place was computed.
    note->transform().Translate({0.0f, c.drift * 8.0f, 0.0f});
    move->ForceResync();
    EXPECT_EQ(EatableMove::resync_count, c.counted) << c.drift;
    // Takes the shift off again, so the second case does not start with the first one's drift
    // added.
    note->transform().Translate({0.0f, -c.drift * 8.0f, 0.0f});
  }
}

TEST_F(GeneratorTest, MissedNoteFallsFastAndAccelerates) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  SettingManager::SetFloat(SettingName::MissedNoteSpeedAccelerator, 2.0f);
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 20.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 1000}})));
  int fast = 0;
  EatableMove::OnNoteMoveFast.Add([&](const NoteData&) { ++fast; });
  StartRun();
  host->StepUntil([&] { return fast > 0; }, 200);
  ASSERT_EQ(fast, 1);
  ASSERT_EQ(generator().ActiveNotesMovingFast().size(), 1u);
  EatableMove* move = generator().ActiveNotesMovingFast()[0]->move.Get();
  // Before it reaches the floor line, 1.5 units below the bar.
  host->Step(5);
  // Five frames at 100 units per second squared add about 8.3 to the starting 8. The tolerance is
  // one frame's gain, as the exact frame on which the fall began is not fixed.
  EXPECT_NEAR(move->moveFastSpeed, 8.0f + 100.0f * 5.0f / 60.0f, 100.0f / 60.0f + 1e-3f);
  host->Step(10);
  // Fifteen frames at that rate cover about 5 units, far more than the 1.5 down to the floor line,
  // so the fast fall must be over.
  EXPECT_FALSE(move->IsMovingFast());
}

TEST_F(GeneratorTest, NoteDuringARewindDoesNotFallFast) {
  SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
  ApplySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 20.0)));
  ASSERT_TRUE(LoadChart("a", ChartAtMs({{testsupport::kD8, 1000}})));
  // A static flag, set by hand in place of a real rewind and cleared at the end so that it does
  // not reach other tests. The note at 1 s passes the bar well within the 2 s stepped.
  SongPlayer::isDuringRewind = true;
  int fast = 0;
  EatableMove::OnNoteMoveFast.Add([&](const NoteData&) { ++fast; });
  StartRun();
  host->StepSeconds(2.0);
  EXPECT_EQ(fast, 0);
  SongPlayer::isDuringRewind = false;
}

}  // namespace
