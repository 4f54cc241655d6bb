/*
 * Checks the tool that measures how far each eaten note is from the song's audio, and the overlay
 * that shows it. A note's time comes in directly or through the track's hook, the manager compares
 * it with the audio source of the tagged song player, and the overlay is given the difference and
 * whether it counts as a miss. Measuring is off until it is switched on, and that switch is
 * separate from the TestSync setting, which shows or hides the overlay.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "shell/tools/CanvasTestSync.h"
#include "shell/tools/GameplayTestManager.h"
#include "shell/tools/GameplayTesterTools.h"
#include "support/GameTest.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "ui/audio/AudioTestKit.h"

namespace {

using Setting = SettingManager::SettingName;
using Tuner = GameplaySceneTesterSetting;

class GameplayTestManagerTest : public testsupport::GameTest {
 protected:
  // The song player's audio, as the track builds it.
  engine::AudioSource* SongAudio() {
    auto* player = engine::GameObject::Create("SongPlayer");
    // The tag marks this object as the song player; the tests that skip this helper show that
    // nothing is measured without it.
    player->SetTag("SongPlayer");
    auto* source = player->AddComponent<engine::AudioSource>();
    // Ten seconds is longer than any position the tests seek to.
    source->SetClip(audiotest::Clip("song", 10.0));
    return source;
  }
  void BuildTools() {
    tools = GameplayTesterTools::Build(nullptr);
    // The tools are used only after a frame, when their components have started.
    host->Step();
  }
  GameplayTestManager* Manager() const { return tools.testManager.Get(); }
  CanvasTestSync* Overlay() const { return tools.syncOverlay.Get(); }

  GameplayTesterTools tools;
};

TEST_F(GameplayTestManagerTest, ANoteIsMeasuredAgainstItsDueTime) {
  engine::AudioSource* audio = SongAudio();
  BuildTools();
  // Needed because testing starts off, and notes would otherwise be ignored.
  Manager()->SwitchTestSyncNoteState();
  struct Case {
    float latency;
    float pitch;
    double audioTime;
    double noteMs;
    bool missed;
    std::string delta;
  };
  // The difference is the audio time less the latency, less the note's time in seconds divided by
  // the pitch, without its sign. For example 2.0 - 0.05 - 2.0 gives 0.0500, a miss. Exactly 0.0300
  // still counts as in time, early or late, and 0.0301 does not.
  const Case cases[] = {
      {0.0f, 1.0f, 1.03, 1000, false, "0.0300"},
      {0.0f, 1.0f, 1.0301, 1000, true, "0.0301"},
      {0.0f, 1.0f, 0.97, 1000, false, "0.0300"},
      // A note in sync reads 0 whatever the latency.
      {0.1f, 1.0f, 2.1, 2000, false, "0.0000"},
      {0.05f, 1.0f, 2.0, 2000, true, "0.0500"},
      // At double speed a note at 4 s of chart is due at 2 s of audio.
      {0.0f, 2.0f, 2.0, 4000, false, "0.0000"},
  };
  int misses = 0;
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    SettingManager::SetFloat(Setting::Latency, c.latency);
    audio->SetPitch(c.pitch);
    audio->SetTime(c.audioTime);
    Manager()->CheckNoteSync(c.noteMs);
    ++total;
    if (c.missed) ++misses;
    const engine::Text* delta = Overlay()->deltaText.Get();
    EXPECT_EQ(delta->text(), c.delta);
    // Red marks a miss and green a note in time.
    EXPECT_EQ(delta->color(), c.missed ? engine::Color(1, 0, 0, 1) : engine::Color(0, 1, 0, 1));
    // Both counts carry on from case to case, so they are compared with running sums and not with
    // fixed numbers.
    EXPECT_EQ(Overlay()->missCount, misses);
    EXPECT_EQ(Overlay()->totalCount, total);
  }
}

TEST_F(GameplayTestManagerTest, TheOverlayKeepsRunningCounts) {
  SongAudio();
  BuildTools();
  // The counter is a float, but the overlay prints it without decimals.
  EatableMove::resync_count = 4.0f;
  Manager()->SwitchTestSyncNoteState();
  EXPECT_TRUE(Overlay()->infoPanel.Get()->activeSelf());
  const bool missed[] = {true, false, false, true, false, false, true, false};
  // The miss flag is taken as given and not worked out from the difference. Three of the eight are
  // misses: 3 / 8 is 37.5%.
  for (bool m : missed) Manager()->UpdateTestSyncUI(m ? 0.05f : 0.01f, m);
  EXPECT_EQ(Overlay()->missText.Get()->text(), "Miss: 3");
  EXPECT_EQ(Overlay()->totalText.Get()->text(), "Total: 8");
  EXPECT_EQ(Overlay()->percentageText.Get()->text(), "37.5%");
  EXPECT_EQ(Overlay()->totalResyntCount.Get()->text(), "Total Resync Count = 4");
}

TEST_F(GameplayTestManagerTest, WithTestingOffEatenNotesChangeNothing) {
  SongAudio();
  BuildTools();
  // Kept before the calls, so that the check does not depend on what the label says at the start.
  const std::string before = Overlay()->deltaText.Get()->text();
  EatableObject::noteSyncTester(1000.0);
  // Even a direct call that reports a miss is ignored while testing is off, so the guard is not
  // only in the hook.
  Manager()->UpdateTestSyncUI(0.5f, true);
  EXPECT_EQ(Overlay()->totalCount, 0);
  EXPECT_EQ(Overlay()->missCount, 0);
  EXPECT_EQ(Overlay()->deltaText.Get()->text(), before);
  EXPECT_FALSE(Overlay()->infoPanel.Get()->activeSelf());
}

TEST_F(GameplayTestManagerTest, EatenNotesReachTheTestThroughTheTrackHook) {
  engine::AudioSource* audio = SongAudio();
  BuildTools();
  Manager()->SwitchTestSyncNoteState();
  // 3.0 s of audio and a note at 3000 ms agree; the audio is in seconds, the hook in milliseconds.
  audio->SetTime(3.0);
  EatableObject::noteSyncTester(3000.0);
  EXPECT_EQ(Overlay()->totalCount, 1);
  engine::GameObject::Destroy(Manager()->gameObject());
  // The manager is gone once this frame has run; the second call must then neither crash nor
  // count.
  host->Step();
  // The hook stays registered with the scene and ignores a missing manager.
  EatableObject::noteSyncTester(3000.0);
  EXPECT_EQ(Overlay()->totalCount, 1);
}

TEST_F(GameplayTestManagerTest, WithoutTheSongPlayerNothingIsMeasured) {
  // No song player is created here, so there is no audio to compare a note with.
  BuildTools();
  Manager()->SwitchTestSyncNoteState();
  Manager()->CheckNoteSync(1000.0);
  EXPECT_EQ(Overlay()->totalCount, 0);
  EXPECT_EQ(Overlay()->missCount, 0);
}

TEST_F(GameplayTestManagerTest, TheOverlayFollowsTheTestSyncSetting) {
  // Set before the tools are built, to show that the overlay reads the setting at its start and
  // not only on a later change.
  SettingManager::SetBool(Setting::TestSync, true);
  BuildTools();
  EXPECT_TRUE(Overlay()->gameObject()->activeSelf());
  Tuner::SetTestSyncEnabled(false);
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  Tuner::SetTestSyncEnabled(true);
  EXPECT_TRUE(Overlay()->gameObject()->activeSelf());
  // The setting decides only what is shown; testing starts off with every scene.
  EXPECT_FALSE(Manager()->isTestingNoteSync);
}

TEST_F(GameplayTestManagerTest, ALaterCopyGivesWay) {
  SettingManager::SetBool(Setting::TestSync, true);
  BuildTools();
  // Ref handles turn false once their object is destroyed, which lets the checks below ask about
  // the copies; raw pointers would be left dangling.
  engine::Ref<GameplayTestManager> first(Manager());
  engine::Ref<GameplayTestManager> second(engine::GameObject::Create("Copy")->AddComponent<GameplayTestManager>());
  engine::Ref<CanvasTestSync> overlayCopy(engine::GameObject::Create("OverlayCopy")->AddComponent<CanvasTestSync>());
  // The copies give way during this frame, and the first ones must still be the registered
  // instances.
  host->Step();
  EXPECT_EQ(GameplayTestManager::instance.Get(), first.Get());
  EXPECT_FALSE(second);
  EXPECT_EQ(CanvasTestSync::instance.Get(), Overlay());
  EXPECT_FALSE(overlayCopy);
}

}  // namespace
