/*
 * Drives the song player by entering game states and stepping a host frame by frame, then checks
 * the audio source, the events raised and the log. The usual order is to load a song, start the
 * run and step until the audio plays. Between those points the tests cover the start delay, check
 * points, competing loads, failed loads and the places where audio files are looked up. Listeners
 * put in before the run collect events for the checks after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "services/AnalyticsManager.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

class SongPlayerTest : public testsupport::TrackTest {
 protected:
  SongPlayer& player() { return *rig.player.Get(); }
  bool Playing() { return player().source()->isPlaying(); }
};

TEST_F(SongPlayerTest, AudioStartsOneSecondOfRealTimeAfterPlaying) {
  ASSERT_TRUE(LoadAudio(MakeSong("a", 5.0)));
  StartRun();
  EXPECT_TRUE(player().IsDuringDelay());
  EXPECT_NEAR(player().DelayTimeLeft(), 1.0f, 1e-6f);
  double started = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(host->StepUntil([&] { return Playing(); }, 200));
  // Audio can start only on a step, so it may come up to one frame after the full second.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - started, 1.0, host->deltaTime() + 1e-6);
  EXPECT_EQ(player().DelayTimeLeft(), 0.0f);
  EXPECT_EQ(AnalyticsManager::sentCounts().at("song_start"), 1);
}

TEST_F(SongPlayerTest, DelayFollowsRealTimeWhateverTheTimeScale) {
  ASSERT_TRUE(LoadAudio(MakeSong("a", 5.0)));
  StartRun();
  engine::Time::SetTimeScale(0.25f);
  // A countdown in scaled time would use up only 0.125 s here and leave 0.875 s, so the 0.5 s
  // expected below tells the two clocks apart.
  host->StepSeconds(0.5);
  // What the notes read and when the audio starts come from the same real-time call.
  EXPECT_NEAR(player().DelayTimeLeft(), 0.5f, host->deltaTime() + 1e-4);
  double started = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(host->StepUntil([&] { return Playing(); }, 200));
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - started, 0.5, host->deltaTime() + 1e-6);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(SongPlayerTest, PauseInsideTheDelayHoldsItAndResumeContinuesIt) {
  ASSERT_TRUE(LoadAudio(MakeSong("a", 5.0)));
  StartRun();
  host->StepSeconds(0.4);
  Enter(GameState::Paused);
  const float left = player().DelayTimeLeft();
  // About 0.6 s of the delay is left, so three seconds would have started the audio if the
  // countdown still ran.
  host->StepSeconds(3.0);
  EXPECT_FALSE(Playing());
  EXPECT_FLOAT_EQ(player().DelayTimeLeft(), left);
  Enter(GameState::Playing);
  double resumed = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(host->StepUntil([&] { return Playing(); }, 200));
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - resumed, left, host->deltaTime() + 1e-6);
  // The start is counted once, although playing was entered again after the pause.
  EXPECT_EQ(AnalyticsManager::sentCounts().at("song_start"), 1);
}

TEST_F(SongPlayerTest, CheckPointsComeOnceEachInOrderEvenWhenAFrameJumpsTwo) {
  SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
  ASSERT_TRUE(LoadAudio(MakeSong("a", 60.0, 2000)));
  std::vector<int> points;
  SongPlayer::OnSongCheckPoint.Add([&](int p) { points.push_back(p); });
  std::vector<float> played;
  SongPlayer::OnSongPlaying.Add([&](float t) { played.push_back(t); });
  StartRun();
  host->StepUntil([&] { return Playing(); }, 10);
  host->Step(5);
  // The jump from near zero to 31 s passes both 15 and 30. One check point is raised per frame, so
  // the first step gives 15 and 30 has to wait for the second.
  player().SkipTo(31.0f);
  host->Step();
  EXPECT_EQ(points, (std::vector<int>{15}));
  host->Step();
  EXPECT_EQ(points, (std::vector<int>{15, 30}));
  // A rewind below a check point raises nothing again, and the played time stays where it was.
  player().SkipTo(10.0f);
  host->Step(20);
  // Of the points passed by 46 s, only 45 has not been raised yet.
  player().SkipTo(46.0f);
  host->Step(3);
  EXPECT_EQ(points, (std::vector<int>{15, 30, 45}));
  for (std::size_t i = 1; i < played.size(); ++i) ASSERT_GE(played[i], played[i - 1]) << i;
  // Home rearms them.
  Enter(GameState::Home);
  host->Step();
  EXPECT_EQ(SongPlayer::currentCheckPoint, 0);
  EXPECT_EQ(player().playedTime, 0.0f);
}

TEST_F(SongPlayerTest, LaterLoadWinsAndTheEarlierOneNeverInstalls) {
  SongSource a = MakeSong("a", 3.0);
  SongSource b = MakeSong("b", 1.0);
  std::vector<std::pair<std::string, bool>> results;
  player().LoadSongForPlaying(a, [&](bool ok) { results.emplace_back("a", ok); });
  player().LoadSongForPlaying(b, [&](bool ok) { results.emplace_back("b", ok); });
  // Both callbacks must arrive: the load that was overtaken reports false instead of staying
  // silent.
  testsupport::StepUntilWorkersDone(*host, [&] { return results.size() == 2; });
  ASSERT_EQ(results.size(), 2u);
  for (const auto& [id, ok] : results) EXPECT_EQ(ok, id == "b") << id;
  // The extra frames give a late install of the first song time to show. The clip length then
  // settles which audio is in place, 1 s for "b" against 3 s for "a".
  host->Step(30);
  EXPECT_EQ(SongPlayer::loadedSongId, "b");
  EXPECT_NEAR(player().ClipLength(), 1.0f, 1e-3f);
}

TEST_F(SongPlayerTest, MissingAudioFailsTheLoadAndPlayWithoutClipIsReported) {
  SongSource missing = MakeSong("a", 1.0);
  missing.fileAudio += ".gone";
  EXPECT_FALSE(LoadAudio(missing));
  EXPECT_TRUE(host->log().Contains("LoadSongFromDevice Failed: "));
  EXPECT_FALSE(SongPlayer::IsReadyForPlaying());
  int failures = 0;
  SongPlayer::OnSongPlayFailed.Add([&] { ++failures; });
  // No step follows, so the failure event has to be raised inside this call.
  player().PlaySong();
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(host->log().Contains("Clip is null"));
}

TEST_F(SongPlayerTest, AlreadyInstalledSongCompletesAtOnceAndSeeksToZero) {
  SongSource a = MakeSong("a", 3.0);
  ASSERT_TRUE(LoadAudio(a));
  // Moves away from the start, so that a song time of zero afterwards can only come from the
  // second load.
  player().SkipTo(2.0f);
  bool done = false;
  player().LoadSongForPlaying(a, [&](bool ok) { done = ok; });
  // Nothing is stepped after the load call, so its callback must already have run before it
  // returned.
  EXPECT_TRUE(done);
  EXPECT_EQ(player().GetSongTime(), 0.0);
}

TEST_F(SongPlayerTest, AudioLocationsFollowTheSongKind) {
  SongSource offline;
  offline.id = "x";
  offline.fileAudio = "x.mp3";
  offline.offlineAudio = true;
  EXPECT_EQ(SongPlayer::GetAudioLocation(offline, false), engine::Paths::streamingAssetsPath() + "/x.mp3");
  SongSource downloaded;
  downloaded.id = "y";
  EXPECT_EQ(engine::AudioClip::PathFromAddress(SongPlayer::GetAudioLocation(downloaded, true)),
            engine::Paths::persistentDataPath() + "/Songs/y_preview.mp3");
  // An id that would climb out of the songs folder gets an empty location instead of a path.
  downloaded.id = "../escape";
  EXPECT_EQ(SongPlayer::GetAudioLocation(downloaded, false), "");
  EXPECT_EQ(SongPlayer::GetDownloadId("y"), "songDownload.y");
}

}  // namespace
