#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "platform/headless/HeadlessHost.h"
#include "run/GameplaySceneManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameWiring.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"

namespace {

using Setting = SettingManager::SettingName;

// Everything the game keeps for the process lives in its engine: a second engine after the first
// starts from nothing, whatever the first one left behind.
TEST(ProcessState, AnEngineAfterAnotherSharesNoSubscriberFlagHookOrInstance) {
  int heardByFirst = 0;
  {
    platform::HeadlessHost first;
    WireGame();
    StatesManager::OnGameStateChanged.Add([&](StatesManager::GameState) { ++heardByFirst; });
    SongPlayer::OnSongEnd.Add([&] { ++heardByFirst; });
    SongManager::isTutorial = true;
    GameplaySceneManager::EnableEventGameplay = true;
    SongPlayer::loadedSongId = "left-over";
    SettingManager::SetDefault(Setting::LifeCount, 9);
    engine::GameObject::Create("core")->AddComponent<StatesManager>();
    first.Step();
    ASSERT_NE(StatesManager::instance.Get(), nullptr);
    ASSERT_TRUE(StatesManager::hooks->runLives);
  }

  platform::HeadlessHost second;
  EXPECT_TRUE(StatesManager::OnGameStateChanged.Empty());
  EXPECT_TRUE(SongPlayer::OnSongEnd.Empty());
  EXPECT_FALSE(SongManager::isTutorial);
  EXPECT_FALSE(GameplaySceneManager::EnableEventGameplay);
  EXPECT_TRUE(SongPlayer::loadedSongId->empty());
  EXPECT_EQ(SettingManager::GetInt(Setting::LifeCount), 1);
  EXPECT_EQ(StatesManager::instance.Get(), nullptr);
  EXPECT_FALSE(StatesManager::hooks->runLives);
  EXPECT_TRUE(StatesManager::history->empty());

  // The new engine's own machine works and the first one's listener hears nothing of it.
  auto* machine = engine::GameObject::Create("core")->AddComponent<StatesManager>();
  second.Step();
  EXPECT_TRUE(machine->ChangeGameState(StatesManager::GameState::Home));
  EXPECT_EQ(heardByFirst, 0);
}

TEST(ProcessState, WiringTheGameTwiceRegistersEachHandlerOnce) {
  platform::HeadlessHost host;
  WireGame();
  const size_t handlers = SongPlayer::OnSongEnd.Count();
  WireGame();
  EXPECT_EQ(SongPlayer::OnSongEnd.Count(), handlers);
}

}  // namespace
