/*
 * Takes a playing song through misses, revives, pauses, song ends, endless laps, lost focus and a
 * change of audio output. Most tests bring a run to a chosen audio time with PlayAt, then enter
 * states or raise events and step the host until the player's timers run out. Rewinds are
 * collected as pairs of duration and target time from the event the player raises when one starts.
 * Waits are checked just before and just after they should end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"
#include "track/EndlessModeAudioMixer.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

class SongRewindTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
    // The tuning takes up the start delay when it reads the settings, so the read has to follow
    // the write.
    rig.tuning->ReadGameplaySettings();
    SongPlayer::OnRewindStarted.Add([this](float d, float to) { rewinds.push_back({d, to}); });
  }
  void TearDown() override {
    // The mode is set through a static call. Clearing it here also covers a test that stopped
    // early at a failed ASSERT.
    SongManager::SetEndlessMode(false);
    TrackTest::TearDown();
  }
  SongPlayer& player() { return *rig.player.Get(); }
  engine::AudioSource& source() { return *player().source(); }
  // A run of a song of that length, playing at the given audio time.
  void PlayAt(double seconds, double length = 30.0) {
    ASSERT_TRUE(LoadAudio(MakeSong("a", length, 2000)));
    StartRun();
    ASSERT_TRUE(host->StepUntil([&] { return source().isPlaying(); }, 30));
    player().SkipTo(static_cast<float>(seconds));
  }
  // Raises the last note's event directly, so a test can end the song at any time without playing
  // a chart to its end.
  void SignalSongEnd() { LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Invoke(); }

  struct Rewind {
    float duration, to;
  };
  std::vector<Rewind> rewinds;
};

TEST_F(SongRewindTest, MissRewindsAtLeastRewindTimeOrAWholeLongNoteBeingEaten) {
  struct Case {
    double missAt;
    float eatingMs;
    float duration, to;
  };
  // The rewind lasts 1 s, or as long as the note being eaten if that is longer, but never goes
  // back past the start. From 12.0 this gives 11.0; a note of 2500 ms gives 9.5; from 0.4 only 0.4
  // s is there to rewind.
  const Case cases[] = {{12.0, 0.0f, 1.0f, 11.0f}, {12.0, 2500.0f, 2.5f, 9.5f}, {0.4, 0.0f, 0.4f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missAt + c.eatingMs);
    // The cases share one list, and each expects to find exactly one rewind in it.
    rewinds.clear();
    // The static callback can outlive this turn of the loop, so it keeps its own copy of the case.
    SongPlayer::eatingLongNoteDurationMS = [c] { return c.eatingMs; };
    PlayAt(c.missAt);
    Enter(GameState::Missed);
    Enter(GameState::Continue);
    ASSERT_EQ(rewinds.size(), 1u);
    EXPECT_NEAR(rewinds[0].duration, c.duration, 1e-3f);
    EXPECT_NEAR(rewinds[0].to, c.to, 1e-3f);
    EXPECT_TRUE(SongPlayer::IsDuringRewind());
    // The audio waits where it stopped while the food moves back, then jumps.
    host->StepSeconds(c.duration + 0.5 - 0.05);
    // The jump comes half a second after the rewind's own duration. For the first case that is 1.5
    // s, checked from both sides at 1.45 s and 1.55 s.
    EXPECT_NEAR(player().GetSongTime(), c.missAt, 1e-3);
    host->StepSeconds(0.1);
    EXPECT_FALSE(SongPlayer::IsDuringRewind());
    EXPECT_NEAR(player().GetSongTime(), c.to, 1e-3);
  }
}

TEST_F(SongRewindTest, SecondContinueDuringARewindIsRefused) {
  PlayAt(12.0);
  Enter(GameState::Missed);
  Enter(GameState::Continue);
  // No time passes between the two, so the first rewind is still running.
  Enter(GameState::Continue);
  EXPECT_EQ(rewinds.size(), 1u);
  EXPECT_TRUE(host->log().Contains("Don't rewind during another rewind"));
}

TEST_F(SongRewindTest, ReviveRewindsAndHoldsTheRewindFlagUntilItsFinish) {
  int finished = 0;
  SongPlayer::OnRewindFinish.Add([&] { ++finished; });
  PlayAt(8.0);
  Enter(GameState::ShowRevive);
  Enter(GameState::Revive);
  ASSERT_EQ(rewinds.size(), 1u);
  EXPECT_NEAR(rewinds[0].to, 7.0f, 1e-3f);
  EXPECT_TRUE(SongPlayer::IsDuringRewind());
  // A clip is installed, yet the player doesn't count as ready while it rewinds.
  EXPECT_FALSE(SongPlayer::IsReadyForPlaying());
  host->StepSeconds(1.6);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(SongPlayer::IsDuringRewind());
}

TEST_F(SongRewindTest, ResumeWithoutAnyPauseOnlyWarnsAndStillFinishes) {
  int finished = 0;
  SongPlayer::OnRewindFinish.Add([&] { ++finished; });
  PlayAt(3.0);
  Enter(GameState::Resume);
  EXPECT_TRUE(rewinds.empty());
  EXPECT_TRUE(host->log().Contains("Rewind duration and rewind to should be setup."));
  // With nothing to rewind, the finish still comes after the short wait, so whoever listens for it
  // is not left waiting.
  host->StepSeconds(0.6);
  EXPECT_EQ(finished, 1);
}

TEST_F(SongRewindTest, ResumeRewindsFromTheFurthestPause) {
  PlayAt(20.0);
  Enter(GameState::Paused);
  Enter(GameState::Resume);
  host->StepSeconds(1.6);
  EXPECT_NEAR(player().GetSongTime(), 19.0, 1e-3);
  Enter(GameState::Playing);
  // The second pause comes at 19.5, short of the first one at 20. The target stays one second
  // before the furthest pause, at 19.0; counted from the second pause it would be 18.5.
  player().SkipTo(19.5f);
  Enter(GameState::Paused);
  Enter(GameState::Resume);
  ASSERT_EQ(rewinds.size(), 2u);
  EXPECT_NEAR(rewinds[1].to, 19.0f, 1e-3f);
  EXPECT_NEAR(rewinds[1].duration, 1.0f, 1e-3f);
}

TEST_F(SongRewindTest, ResumeInsideTheStartDelayLeavesTheCountdownHeldUntilPlaying) {
  SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 1.0f);
  rig.tuning->ReadGameplaySettings();
  ASSERT_TRUE(LoadAudio(MakeSong("a", 10.0)));
  StartRun();
  host->StepSeconds(0.4);
  Enter(GameState::Paused);
  const float left = player().DelayTimeLeft();
  Enter(GameState::Resume);
  EXPECT_FALSE(player().IsCountingDownDelayTimeLeft());
  // Longer than the roughly 0.6 s still left, so a countdown that had restarted on Resume would
  // have run out and started the audio.
  host->StepSeconds(2.0);
  EXPECT_FLOAT_EQ(player().DelayTimeLeft(), left);
  EXPECT_FALSE(source().isPlaying());
  Enter(GameState::Playing);
  EXPECT_TRUE(player().IsCountingDownDelayTimeLeft());
  EXPECT_TRUE(host->StepUntil([&] { return source().isPlaying(); }, 60));
}

TEST_F(SongRewindTest, SongEndsTwoRealSecondsAfterTheSignalUnlessAMissCancelsIt) {
  int ends = 0, stopped = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  SongPlayer::OnEndSongCoroutineStopped.Add([&] { ++stopped; });
  PlayAt(5.0);
  SignalSongEnd();
  EXPECT_TRUE(SongPlayer::IS_WATING_FOR_SONG_END());
  host->StepSeconds(1.9);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(source().isPlaying());
  // Brings the wait to 2.05 s, just over the two seconds.
  host->StepSeconds(0.15);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(source().isPlaying());

  PlayAt(5.0);
  SignalSongEnd();
  host->StepSeconds(1.0);
  Enter(GameState::Missed);
  EXPECT_EQ(stopped, 1);
  // Four seconds after the signal in all, well past the point where the cancelled end would have
  // come. The count stays at the first run's 1.
  host->StepSeconds(3.0);
  EXPECT_EQ(ends, 1);
}

TEST_F(SongRewindTest, EndlessModeReplaysFasterAndHomePutsThePitchBack) {
  // Endless mode is offered once the tutorial is passed.
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  SongManager::SetEndlessMode(true);
  int ends = 0, laps = 0;
  SongPlayer::OnSongEnd.Add([&] { ++ends; });
  SongPlayer::OnEndlessModeCoroutineStarted.Add([&] { ++laps; });
  PlayAt(5.0);
  // Each lap adds 0.2 to the pitch, and the second turn starts from the lap the first one left
  // playing.
  for (float pitch : {1.2f, 1.4f}) {
    SignalSongEnd();
    host->StepSeconds(2.05);
    EXPECT_NEAR(player().CurAudioPitch(), pitch, 1e-5f);
    EXPECT_NEAR(source().pitch(), pitch, 1e-5f);
    // The mixer shifts by the inverse, about 0.833 at a pitch of 1.2. The product stays 1, so the
    // song gets faster without sounding higher.
    EXPECT_NEAR(rig.mixer->Pitch(), 1.0f / pitch, 1e-5f);
    EXPECT_NEAR(rig.tuning->GameSpeed(), pitch, 1e-5f);
    EXPECT_TRUE(player().IsDuringEndlessModeBreak());
    // The three-second break, then the song again from the start.
    ASSERT_TRUE(host->StepUntil([&] { return source().isPlaying(); }, 60 * 4));
    EXPECT_FALSE(player().IsDuringEndlessModeBreak());
    EXPECT_LT(player().GetSongTime(), 0.1);
  }
  EXPECT_EQ(laps, 2);
  EXPECT_EQ(ends, 0);
  SongPlayer::ResetEndlessModeSettingOnHomeAndRestart();
  EXPECT_FLOAT_EQ(player().CurAudioPitch(), 1.0f);
  EXPECT_FLOAT_EQ(source().pitch(), 1.0f);
  EXPECT_FLOAT_EQ(rig.mixer->Pitch(), 1.0f);
}

TEST_F(SongRewindTest, RegainedFocusKeepsTheEndlessPitchSoTheFoodStaysInTime) {
  // Endless mode is offered once the tutorial is passed.
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  SongManager::SetEndlessMode(true);
  PlayAt(5.0);
  SignalSongEnd();
  host->StepSeconds(2.05);
  ASSERT_TRUE(host->StepUntil([&] { return source().isPlaying(); }, 60 * 4));
  StatesManager::OnApplicationLoseFocusDuringPlaying.Invoke();
  EXPECT_FLOAT_EQ(source().pitch(), 0.0f);
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
  StatesManager::OnApplicationResumeFocusAfterSuspended.Invoke();
  EXPECT_NEAR(source().pitch(), player().CurAudioPitch(), 1e-6f);
  // The check above would also pass if both pitches had fallen back to 1, so the value of the
  // first lap is checked by itself.
  EXPECT_NEAR(source().pitch(), 1.2f, 1e-5f);
  EXPECT_FLOAT_EQ(source().volume(), 1.0f);
}

TEST_F(SongRewindTest, OutputChangeReloadsAtOnceInAReloadStateAndAtHomeOtherwise) {
  const SongSource song = MakeSong("a", 10.0, 2000);
  SongSource::currentProvider = [song] { return std::optional<SongSource>(song); };
  ASSERT_TRUE(LoadAudio(song));
  // The completed state is not one that reloads, so the change of output is only remembered in a
  // flag. Entering Home clears the flag and starts the reload.
  Enter(GameState::Complete);
  AudioDeviceManager::OnAudioDeviceChanged.Invoke();
  EXPECT_TRUE(SongPlayer::needResetAudioAtHome);
  EXPECT_FALSE(SongPlayer::isReloading);
  Enter(GameState::Home);
  EXPECT_FALSE(SongPlayer::needResetAudioAtHome);
  EXPECT_TRUE(testsupport::StepUntilWorkersDone(*host, [] { return !SongPlayer::isReloading; }));

  // The game is at Home now, so the reload starts inside the event call, without the flag and
  // without a step.
  AudioDeviceManager::OnAudioDeviceChanged.Invoke();
  EXPECT_TRUE(SongPlayer::isReloading);
  EXPECT_TRUE(host->log().Contains("ReloadAudioWithDelay"));
  EXPECT_TRUE(testsupport::StepUntilWorkersDone(*host, [] { return !SongPlayer::isReloading; }));
  EXPECT_TRUE(host->log().Contains("ReloadSong:"));
  EXPECT_TRUE(SongPlayer::IsReadyForPlaying());
}

}  // namespace
