#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;

namespace {

class StartUpTest : public testsupport::GameTest {};

TEST_F(StartUpTest, SplashGoesThroughLoadingAndHomeIntoActionPhase) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  ASSERT_NE(StatesManager::instance.Get(), nullptr);
  EXPECT_EQ(StatesManager::instance->gameState, GameState::Loading);
  ASSERT_TRUE(host->StepUntil([] { return StatesManager::instance->gameState == GameState::ActionPhase; }, 600));
  EXPECT_EQ(StatesManager::history,
            (std::vector<GameState>{GameState::Loading, GameState::Home, GameState::ActionPhase}));
  EXPECT_EQ(host->engine().scenes().activeSceneName(), "Main");
  EXPECT_TRUE(GameSystem::GameStarted);
  EXPECT_TRUE(host->log().Contains("ChangeGameStateAfterLoadNewScene:Main"));
}

TEST_F(StartUpTest, ReloadDuringPlayReturnsHomeInsteadOfStayingInPlaying) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  auto* machine = StatesManager::instance.Get();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 600));
  host->StepSeconds(0.5);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  machine->ReloadScene();
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::Home; }, 600));
  ASSERT_TRUE(host->StepUntil([&] { return machine->gameState == GameState::ActionPhase; }, 120));
}

}  // namespace
