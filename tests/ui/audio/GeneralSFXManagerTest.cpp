/*
 * Tests the manager that plays menu music, shop ambience and short stings on three separate
 * sources as the game changes state. The fixture enters states by raising the state event, then
 * lets worker-pool clip loads finish through Settle before anything is checked. Tests that call
 * Preload have the Main clips in memory, so timing checks are not mixed with loading; the others
 * exercise loading on demand. Play counts taken as a baseline tell a restart from music that
 * simply went on. Ads, audio output changes and scene loads are simulated by raising their events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "services/AdsManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "support/GameTest.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundEffectData.h"

namespace {

using GameState = StatesManager::GameState;
using SFX = GeneralSFXManager::SFX;

// A source without a clip gives an empty name, so a comparison fails with a readable message
// instead of reading through null.
std::string NameOf(const std::shared_ptr<engine::AudioClip>& clip) {
  return clip ? clip->name() : "";
}

class GeneralSFXManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The real sound files are needed, so the path is set before the game starts; TearDown undoes
    // the two steps in reverse.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
    manager = GeneralSFXManager::Build();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  // Runs frames until no clip load is in flight; the decodes run on the worker pool.
  void Settle() {
    // A decode ends on a worker, but its result is taken over in a frame, so both are needed in
    // every round. Twenty rounds bound the wait, and a load that hangs then fails the assertion
    // instead of blocking the run.
    for (int i = 0; i < 20 && Loading(); ++i) {
      host->WaitForWorkers();
      host->Step();
    }
    ASSERT_FALSE(Loading());
  }
  bool Loading() const {
    for (auto& data : manager->_generalSfxs) {
      if (data->isLoading()) return true;
    }
    return false;
  }
  // Loads every clip Main keeps, as the menu scene's load does, so plays start at once.
  void Preload() {
    manager->LoadSoundEffectsOnSceneChange("Main");
    Settle();
  }
  void Enter(GameState state) {
    // The field is set before the event is raised, so a listener that reads the machine sees the
    // state it is being told about.
    machine->gameState = state;
    StatesManager::OnGameStateChanged(state);
    Settle();
  }
  SoundEffectData& Data(SFX sfx) {
    for (auto& data : manager->_generalSfxs) {
      if (data->sfx == sfx) return *data;
    }
    // The function returns a reference and has nothing to give for an unknown sound; the exception
    // ends the test with the sound's name.
    throw std::runtime_error("no record for " + ToText(sfx));
  }
  engine::AudioSource& Music() { return *manager->_backgroundAudioSource.Get(); }
  engine::AudioSource& Ambience() { return *manager->_specificAudioSource.Get(); }
  engine::AudioSource& Stings() { return *manager->_buttonAudioSource.Get(); }

  StatesManager* machine = nullptr;
  GeneralSFXManager* manager = nullptr;
};

// Nothing is preloaded here, so the first visit to each track also covers loading on demand. The
// third visit shows that the turn wraps back to the first track.
TEST_F(GeneralSFXManagerTest, HomeVisitsTakeTurnsBetweenTheTwoTracks) {
  const char* expected[] = {"HomeBG1", "HomeBG2", "HomeBG1"};
  for (const char* track : expected) {
    Enter(GameState::Home);
    EXPECT_EQ(NameOf(Music().clip()), track);
    EXPECT_TRUE(Music().isPlaying()) << track;
    EXPECT_TRUE(manager->isBgmPlaying);
    // Play pauses the menu music until the next visit.
    Enter(GameState::Playing);
    EXPECT_TRUE(Music().isPaused()) << track;
    EXPECT_FALSE(manager->isBgmPlaying);
  }
  EXPECT_TRUE(host->log().Contains("General SFX default state pause audio. Potential bug."));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning,
                                   "GeneralSFXManager.load audio success for HomeBG2, clip = HomeBG2"));
}

TEST_F(GeneralSFXManagerTest, MenuStatesKeepTheMusicAndTheTowerPlaysItsAmbience) {
  Preload();
  Enter(GameState::Home);
  // Staying on the same clip is not enough: an unchanged play count proves that the music was not
  // started afresh by a state change.
  const int starts = Music().playCount();
  for (GameState state : {GameState::ActionPhase, GameState::Loading, GameState::Theme}) {
    Enter(state);
    EXPECT_EQ(NameOf(Music().clip()), "HomeBG1") << ToText(state);
    EXPECT_TRUE(Music().isPlaying()) << ToText(state);
  }
  EXPECT_EQ(Music().playCount(), starts);
  Enter(GameState::Building);
  Settle();
  // The tower's ambience replaces the menu music on the music source, unlike the shop's, which
  // plays beside it on the second source.
  EXPECT_EQ(NameOf(Music().clip()), "BuildingAmbient");
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(manager->currentBgm, SFX::BuildingAmbient);
}

class ResumeOnAdTest : public GeneralSFXManagerTest, public ::testing::WithParamInterface<float> {};

// Runs at normal speed and with the time scale at 0. The switch must come in both, so its delay
// cannot depend on scaled game time.
TEST_P(ResumeOnAdTest, AnAdClosedInActionPhaseSwitchesTrackAFifthOfASecondLater) {
  Preload();
  Enter(GameState::Home);
  Enter(GameState::ActionPhase);
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG1");
  EXPECT_TRUE(Music().isPlaying());
  engine::Time::SetTimeScale(GetParam());
  AdsManager::OnAdClose(static_cast<RewardType>(0), true);
  // The first check falls at 0.15 s, before the 0.2 s delay is over, and the second at 0.25 s,
  // after it.
  host->StepSeconds(0.15);
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG1");
  host->StepSeconds(0.1);
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG2");
  EXPECT_TRUE(Music().isPlaying());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, ResumeOnAdTest, ::testing::Values(1.0f, 0.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           // The test names come from the parameter, because a float's own text
                           // could contain characters that are not allowed in them.
                           return info.param == 0.0f ? std::string("Paused") : std::string("Running");
                         });

TEST_F(GeneralSFXManagerTest, ShopMufflesTheMusicAndAddsItsAmbienceUntilHome) {
  Preload();
  Enter(GameState::Home);
  Enter(GameState::Shop);
  EXPECT_TRUE(manager->_highPassFilter->enabled());
  EXPECT_TRUE(manager->_lowPassFilter->enabled());
  // Checked on the source as well as on the filter components, since it is the source's flags that
  // show the filters have reached it.
  EXPECT_TRUE(Music().highPassEnabled());
  EXPECT_TRUE(Music().lowPassEnabled());
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG1");
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(NameOf(Ambience().clip()), "ShopAmbient");
  EXPECT_TRUE(Ambience().isPlaying());

  Enter(GameState::Home);
  EXPECT_FALSE(Music().highPassEnabled());
  EXPECT_FALSE(Music().lowPassEnabled());
  EXPECT_TRUE(Ambience().isPaused());
  // This is the second Home visit, so the music also moves on to the other track; the time in the
  // shop did not count as a turn.
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG2");
  EXPECT_TRUE(Music().isPlaying());
}

TEST_F(GeneralSFXManagerTest, OutputChangesRestartTheMusicOnceAfterTheLast) {
  Preload();
  Enter(GameState::Home);
  const int starts = Music().playCount();
  // The address of the sample buffer is kept to show later that the very same samples are in use,
  // not an equal copy decoded again.
  const auto samples = Music().clip()->pcm().get();
  AudioDeviceManager::OnAudioDeviceChanged();
  host->StepSeconds(0.05);
  AudioDeviceManager::OnAudioDeviceChanged();
  host->StepSeconds(0.08);
  EXPECT_EQ(Music().playCount(), starts);
  host->StepSeconds(0.04);
  EXPECT_EQ(Music().playCount(), starts + 1);
  host->StepSeconds(0.5);
  EXPECT_EQ(Music().playCount(), starts + 1);
  // The restart puts back the clip it was playing; its samples are never freed and decoded again.
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG1");
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(Music().clip()->pcm().get(), samples);
  EXPECT_EQ(Data(SFX::HomeBG1).clip, Music().clip());
}

TEST_F(GeneralSFXManagerTest, OutputChangeInTheShopRestartsTheAmbienceAtOnce) {
  Preload();
  Enter(GameState::Home);
  Enter(GameState::Shop);
  const int ambienceStarts = Ambience().playCount();
  // No frame is stepped before the check, so the ambience has to restart inside the event call,
  // without the wait that the music has.
  AudioDeviceManager::OnAudioDeviceChanged();
  EXPECT_EQ(Ambience().playCount(), ambienceStarts + 1);
  EXPECT_TRUE(Ambience().clip()->isLoaded());
}

TEST_F(GeneralSFXManagerTest, OutputChangeLeavesMusicHeldForAnEventPopup) {
  Preload();
  Enter(GameState::Home);
  const int starts = Music().playCount();
  struct Case {
    bool holdBefore;  // held before the change, or inside its 0.1 s wait
  };
  for (Case c : {Case{true}, Case{false}}) {
    // The hold falls either before the change or 0.05 s into its wait. In the second case the
    // restart is already pending and has to notice the hold when its time comes.
    if (c.holdBefore) GeneralSFXManager::PauseBGM();
    AudioDeviceManager::OnAudioDeviceChanged();
    host->StepSeconds(0.05);
    if (!c.holdBefore) GeneralSFXManager::PauseBGM();
    host->StepSeconds(0.3);
    EXPECT_TRUE(Music().isPaused()) << c.holdBefore;
    EXPECT_EQ(Music().playCount(), starts) << c.holdBefore;
    // Releasing the hold returns the music to playing, which the next case starts from, and does
    // not count as a new start.
    GeneralSFXManager::ResumeBGM();
    EXPECT_TRUE(Music().isPlaying()) << c.holdBefore;
  }
  // Released, the next change restarts it again.
  AudioDeviceManager::OnAudioDeviceChanged();
  host->StepSeconds(0.15);
  EXPECT_EQ(Music().playCount(), starts + 1);
}

TEST_F(GeneralSFXManagerTest, SceneLoadLetsGoOfClipsTheSceneDoesNotListButNotAPlayingOne) {
  Preload();
  Enter(GameState::Home);
  Enter(GameState::Shop);
  // The machine answers scene loads itself; only the sound records are looked at here.
  engine::GameObject::DestroyImmediate(machine->gameObject());
  std::shared_ptr<engine::AudioClip> music = Music().clip();
  std::shared_ptr<engine::AudioClip> ambience = Ambience().clip();
  // A paused source does not count as playing, which is why pausing the ambience later makes its
  // clip eligible for release.
  auto playing = [&](const SoundEffectData& data) {
    for (auto* source : {&Music(), &Ambience(), &Stings()}) {
      if (data.clip && source->clip() == data.clip && source->isPlaying()) return true;
    }
    return false;
  };
  struct Case {
    const char* scene;
    bool pauseAmbience;  // a held clip is stopped and let go
  };
  // The order of the cases matters: the ambience is still playing for the first scene and keeps
  // its clip, so the second can pause it and watch it go.
  for (Case c : {Case{"Building", false}, Case{"Animation Testing", true}}) {
    if (c.pauseAmbience) Ambience().Pause();
    std::vector<bool> kept;
    // The expectation is worked out before the event, because handling it clears the very clips
    // that this looks at.
    for (auto& data : manager->_generalSfxs) kept.push_back(data->IsInScene(c.scene) || playing(*data));
    engine::Engine::Current().scenes().sceneLoaded.Invoke(c.scene);
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(manager->_generalSfxs[i]->clip != nullptr, kept[i])
          << c.scene << " " << ToText(manager->_generalSfxs[i]->sfx);
    }
    EXPECT_TRUE(music->isLoaded()) << c.scene;
    EXPECT_TRUE(Music().isPlaying()) << c.scene;
    EXPECT_TRUE(host->log().Contains(std::string("General SFX keeps the playing clip of HomeBG1 in ") + c.scene));
  }
  // Neither playing nor paused means the source was stopped outright. The test's own pointer keeps
  // the clip object alive, so its samples can still be asked about after the record has let go.
  EXPECT_FALSE(Ambience().isPlaying());
  EXPECT_FALSE(Ambience().isPaused());
  EXPECT_FALSE(ambience->isLoaded());
  EXPECT_EQ(Data(SFX::ShopAmbient).clip, nullptr);
  EXPECT_TRUE(host->log().Contains("General sfx Unload audio clip of ShopAmbient"));
}

// The comparison is on the whole name and its case, so "main" does not match Main; a scene outside
// the list or an empty name is simply not in.
TEST_F(GeneralSFXManagerTest, SceneNamesMatchTheirMemberExactly) {
  SoundEffectData data;
  data.sceneReferences = {AssetSceneReference::Main, AssetSceneReference::Building};
  struct Case {
    const char* scene;
    bool in;
  };
  for (Case c : {Case{"Main", true}, Case{"Building", true}, Case{"Loading", false}, Case{"main", false},
                 Case{"Animation Testing", false}, Case{"", false}}) {
    EXPECT_EQ(data.IsInScene(c.scene), c.in) << c.scene;
  }
}

TEST_F(GeneralSFXManagerTest, SoundOffLoadsAndPlaysNothing) {
  // Turned off before the first state is entered, so no load has been started by then.
  SettingManager::SetBool(SettingManager::SettingName::Sound, false);
  Enter(GameState::Home);
  Enter(GameState::Shop);
  GeneralSFXManager::PlayShopOpen();
  // This clip is handed over ready to play, so silence here comes from the setting and not from a
  // load that was held back.
  manager->PlayEventAudioClip(audiotest::Clip("event", 1.0));
  Settle();
  for (auto* source : {&Music(), &Ambience(), &Stings()}) {
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_EQ(source->playCount(), 0);
    EXPECT_EQ(source->oneShotCount(), 0);
  }
  // The setting stops the loading too, so no memory is spent on sounds that will not be heard.
  for (auto& data : manager->_generalSfxs) EXPECT_EQ(data->clip, nullptr) << ToText(data->sfx);
  // The filters still follow the screen.
  EXPECT_TRUE(Music().lowPassEnabled());
}

TEST_F(GeneralSFXManagerTest, StingsPlayOnTheirOwnSource) {
  Preload();
  Enter(GameState::Home);
  struct Case {
    void (*play)();
    const char* clip;
  };
  const Case cases[] = {
      {GeneralSFXManager::PlayShopOpen, "ShopOpen"},         {GeneralSFXManager::PlayShopClose, "ShopClose"},
      {GeneralSFXManager::PlayThemeOpen, "ThemeOpen"},       {GeneralSFXManager::PlayThemeClose, "ThemeClose"},
      {GeneralSFXManager::PlayBuildingOpen, "BuildingOpen"}, {GeneralSFXManager::PlayBuildingClose, "BuildingClose"},
  };
  for (const Case& c : cases) {
    c.play();
    Settle();
    EXPECT_EQ(NameOf(Stings().clip()), c.clip);
    EXPECT_TRUE(Stings().isPlaying()) << c.clip;
    // The stings replace one another on their source while the Home track stays where it is.
    EXPECT_EQ(NameOf(Music().clip()), "HomeBG1") << c.clip;
  }
}

TEST_F(GeneralSFXManagerTest, AClipThatCannotLoadIsLoggedAndTriedAgainNextTime) {
  // The record is pointed at a sound that does not exist, then at the real one. The second play
  // must start a new load, so a failure may not be remembered against the record.
  Data(SFX::HomeBG1).defaultClip = "Sounds/NoSuchSound";
  manager->PlaySound(SFX::HomeBG1);
  Settle();
  EXPECT_EQ(Music().clip(), nullptr);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "GeneralSFXManager.load sound failed for HomeBG1"));
  Data(SFX::HomeBG1).defaultClip = "Sounds/HomeBG1";
  manager->PlaySound(SFX::HomeBG1);
  Settle();
  EXPECT_EQ(NameOf(Music().clip()), "HomeBG1");
  EXPECT_TRUE(Music().isPlaying());
}

// There is no Preload, so the clip is still loading when the pause comes. Its arrival must respect
// the later call instead of starting the music that was first asked for.
TEST_F(GeneralSFXManagerTest, AClipArrivingAfterThePlayWasCalledOffStaysSilent) {
  manager->PlaySound(SFX::HomeBG1);
  manager->PauseAudioBackground();
  Settle();
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_FALSE(manager->isBgmPlaying);
}

TEST_F(GeneralSFXManagerTest, ReplacedClipsPlayUntilResetAllBringsTheDefaultsBack) {
  Preload();
  auto local = audiotest::Clip("local", 3.0);
  GeneralSFXManager::SetClip(SFX::HomeBG1, local);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "GeneralSFXManager.SetClip HomeBG1 clip = local"));
  Enter(GameState::Home);
  // Compares the pointers, so the replacement itself must be on the source and not another clip of
  // that name.
  EXPECT_EQ(Music().clip(), local);

  int resets = 0;
  GeneralSFXManager::OnAllAudioReset.Add([&] { ++resets; });
  GeneralSFXManager::ResetAll();
  EXPECT_EQ(resets, 1);
  // The reset event has already been raised at this point while the default clip is still loading,
  // so a listener cannot count on the default being there.
  EXPECT_TRUE(Data(SFX::HomeBG1).isLoading());
  Settle();
  EXPECT_EQ(NameOf(Data(SFX::HomeBG1).clip), "HomeBG1");
  EXPECT_TRUE(Data(SFX::HomeBG1).clip->isLoaded());
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, "GeneralSFXManager.ResetSound completed"));
  // The replaced clip still playing keeps its samples.
  EXPECT_TRUE(local->isLoaded());
}

// The second case depends on the first: its file does not exist, so the record has to keep the
// clip picked just before, and the callback must come all the same.
TEST_F(GeneralSFXManagerTest, PickedFileBecomesTheClipAndTheCallbackAlwaysComes) {
  struct Case {
    std::string path;
    const char* clip;  // the record's clip afterwards
  };
  const Case cases[] = {
      {DRAVONQUIL_SOURCE_DIR "/assets/Resources/Sounds/sfxMeow.wav", "sfxMeow"},
      {DRAVONQUIL_SOURCE_DIR "/assets/Resources/Sounds/NoSuchFile.wav", "sfxMeow"},
  };
  for (const Case& c : cases) {
    int called = 0;
    GeneralSFXManager::PickSound(c.path, SFX::ShopAmbient, [&] { ++called; });
    // The callback is awaited for at most twenty rounds, so one that does not come shows up as a
    // count of 0.
    for (int i = 0; i < 20 && called == 0; ++i) {
      host->WaitForWorkers();
      host->Step();
    }
    EXPECT_EQ(called, 1) << c.path;
    EXPECT_EQ(NameOf(Data(SFX::ShopAmbient).clip), c.clip) << c.path;
  }
}

TEST_F(GeneralSFXManagerTest, ALaterManagerRemovesItselfAndTheFirstOutlivesSceneLoads) {
  GeneralSFXManager::Build();
  // The frame gives the second manager time to be removed. Inactive objects are included in the
  // search below, so one that was merely switched off would still be counted.
  host->Step();
  EXPECT_EQ(GeneralSFXManager::instance.Get(), manager);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<GeneralSFXManager>(true).size(), 1u);
  // Living in the persistent scene is what carries the first manager across scene loads.
  EXPECT_EQ(manager->gameObject()->scene(), &engine::Engine::Current().scenes().persistentScene());
}

}  // namespace
