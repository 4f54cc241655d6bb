#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/storage/Paths.h"
#include "platform/sdl/SdlHost.h"
#include "run/CatBodyLogicCollision.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/TempFolder.h"
#include "track/SongPlayer.h"

namespace {

using GameState = StatesManager::GameState;

// The game in a window (SDL's dummy video driver) on a machine whose sound cannot be opened. The
// window's frames run on a clock the test advances, each after the workers it started are done.
class SilentWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    savedAudioDriver = audio ? audio : "";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    engine::Paths::SetPersistentDataPath(data.path());
    platform::SdlHost::Options options;
    options.vsync = false;
    options.clock = &clock;
    host = std::make_unique<platform::SdlHost>(options);
    if (!host->Open()) GTEST_SKIP() << "no window can be made here";
    RegisterGameScenes();
    host->engine().scenes().LoadScene(kStartSceneName);
  }
  void TearDown() override {
    if (host) GameplayRig::FinishSongLoad([this] { Frame(); });
    host.reset();
    engine::Paths::SetPersistentDataPath("");
    setenv("SDL_AUDIODRIVER", savedAudioDriver.c_str(), 1);
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    host->RunFrame();
    host->engine().Get<engine::RoutineScheduler>().WaitForWorkers(60.0);
  }
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames && !condition(); ++i) Frame();
    return condition();
  }
  void Key(SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
  static GameState State() {
    StatesManager* states = StatesManager::instance.Get();
    return states ? states->gameState : GameState::Loading;
  }

  TempFolder data;
  std::string savedAudioDriver;
  engine::ManualClock clock;
  std::unique_ptr<platform::SdlHost> host;
};

TEST_F(SilentWindowRun, HoldingSAndKStartsTheTutorialAndItsFirstFoodReachesTheCats) {
  ASSERT_TRUE(FramesUntil(
      [] {
        GameplaySceneManager* run = GameplaySceneManager::instance.Get();
        return State() == GameState::ActionPhase && run && run->readyForPlaying && SongPlayer::IsReadyForPlaying();
      },
      60 * 30));
  Key(SDL_SCANCODE_S);
  Key(SDL_SCANCODE_K);
  ASSERT_TRUE(FramesUntil([] { return State() == GameState::Playing; }, 60 * 5));

  // Without a sound device the audio plays into a silent output that keeps the song's clock.
  auto& audio = host->engine().Get<engine::AudioSystem>();
  ASSERT_TRUE(audio.isOpen());
  EXPECT_NE(dynamic_cast<engine::SilentAudioDevice*>(audio.device()), nullptr);

  // The first food comes down to the cats: eaten, or past them to the floor (a miss).
  bool eaten = false;
  CatBodyLogicCollision::OnCatEatANote.Add([&](const NoteData&) { eaten = true; }, this);
  const bool reached = FramesUntil([&] { return eaten || State() == GameState::Missed; }, 60 * 20);
  CatBodyLogicCollision::OnCatEatANote.RemoveOwner(this);
  EXPECT_TRUE(reached) << "no food reached the cats; song time " << SongPlayer::instance->GetSongTime();
  EXPECT_GT(SongPlayer::instance->GetSongTime(), 0.5);
}

}  // namespace
