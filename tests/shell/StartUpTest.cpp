/*
 * Runs the whole start-up path on a test host: the start scene is loaded, frames are stepped, and
 * the states machine is watched as it moves by itself from Loading through Home to ActionPhase.
 * The later tests begin from that point, one reloading the scene in mid-play and one posting audio
 * output events. Each test has to reach ActionPhase first, because Playing is entered from there.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSystem.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;

namespace {

class StartUpTest : public testsupport::GameTest {};

TEST_F(StartUpTest, SplashGoesThroughLoadingAndHomeIntoActionPhase) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  // Asserted rather than expected, since the next line dereferences the instance.
  ASSERT_NE(StatesManager::instance.Get(), nullptr);
  EXPECT_EQ(StatesManager::instance->gameState, GameState::Loading);
  ASSERT_TRUE(host->StepUntil([] { return StatesManager::instance->gameState == GameState::ActionPhase; }, 600));
  // The whole history is compared, so an extra or repeated state on the way would fail as well.
  EXPECT_EQ(StatesManager::history,
            (std::vector<GameState>{GameState::Loading, GameState::Home, GameState::ActionPhase}));
  EXPECT_EQ(host->engine().scenes().activeSceneName(), "Main");
  EXPECT_TRUE(GameSystem::GameStarted);
  EXPECT_TRUE(host->log().Contains("ChangeGameStateAfterLoadNewScene:Main"));
}

TEST_F(StartUpTest, ReloadDuringPlayReturnsHomeInsteadOfStayingInPlaying) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  // This pointer is taken once and still used after ReloadScene, so the test relies on the machine
  // outliving the reload.
  auto* machine = StatesManager::instance.Get();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 600));
  host->StepSeconds(0.5);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  machine->ReloadScene();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::Home; }, 600));
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 120));
}

TEST_F(StartUpTest, OutputChangesAfterStartUpPauseThePlayAndAreCounted) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  auto* machine = StatesManager::instance.Get();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 600));
  // The analytics service's readiness is not what this test is about.
  GameSystem::FirebaseAvailable = true;
  int changes = 0;
  // Added only after start-up, so the count starts from zero with the events posted below.
  AudioDeviceManager::OnAudioDeviceChanged.Add([&] { ++changes; });
  auto& audio = host->engine().Get<engine::AudioSystem>();
  ASSERT_TRUE(audio.EnsureOpen());

  audio.PostOutputDeviceEvent(true, {"Phones", "TYPE_WIRED_HEADPHONES"});
  host->Step();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(AnalyticsManager::sentCounts().count("extaudio_connect"), 1u);
  EXPECT_EQ(AnalyticsManager::lastParams("extaudio_connect")["type"], "Wire");

  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  // The same device now leaves during Playing, and the machine is expected in Paused one frame
  // later.
  audio.PostOutputDeviceEvent(false, {"Phones", "TYPE_WIRED_HEADPHONES"});
  host->Step();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(machine->gameState, GameState::Paused);
  EXPECT_EQ(AnalyticsManager::sentCounts().count("extaudio_disconnect"), 1u);
  EXPECT_EQ(AnalyticsManager::lastParams("extaudio_disconnect")["name"], "Phones");
  // The built-in output is current again.
  ASSERT_TRUE(AudioDeviceManager::currentDeviceInfo());
  EXPECT_EQ(AudioDeviceManager::currentDeviceInfo()->deviceType, AudioDeviceType::Internal);
}

}  // namespace
