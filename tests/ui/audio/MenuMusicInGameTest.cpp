/*
 * Loads the start scene with the shipped assets, steps the game until the state machine reaches
 * its action phase, and checks that the menu's background source plays the first home track and
 * that a change to Playing pauses it. The menu manager fetched right after loading is used to the
 * end, so it has to outlive the scene changes.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"

using GameState = StatesManager::GameState;

namespace {

using MenuMusicInGameTest = testsupport::ShippedAssetsGameTest;

TEST_F(MenuMusicInGameTest, TheFirstHomePlaysTheFirstTrackAndPlayPausesIt) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  ASSERT_NE(SoundManager::instance.Get(), nullptr);
  GeneralSFXManager* menu = GeneralSFXManager::instance.Get();
  ASSERT_NE(menu, nullptr);
  auto* machine = StatesManager::instance.Get();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 600));
  engine::AudioSource* music = menu->_backgroundAudioSource.Get();
  // Workers are waited for before each look, so the 60-step limit doesn't depend on how fast a
  // worker thread runs.
  ASSERT_TRUE(host->StepUntil(
      [&] {
        host->WaitForWorkers();
        return music->isPlaying();
      },
      60));
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->name(), "HomeBG1");
  // Both managers came along from the splash scene.
  EXPECT_EQ(GeneralSFXManager::instance.Get(), menu);
  EXPECT_NE(SoundManager::instance.Get(), nullptr);

  host->StepSeconds(0.5);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  EXPECT_TRUE(music->isPaused());
  EXPECT_FALSE(menu->isBgmPlaying);
}

}  // namespace
