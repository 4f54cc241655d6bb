#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"

namespace engine {
class AudioClip;
class AudioSource;
class AudioHighPassFilter;
class AudioLowPassFilter;
class GameObject;
}  // namespace engine

class SoundEffectData;

// The menus' music, ambience and stings: two home tracks that take turns on each visit of the
// home screen, the shop's ambience, the tower's ambience and the open and close stings. Follows the
// game state, muffles the music in the shop and theme screens, steps aside for advertisements and
// restarts the music when the audio output changes. One instance for the whole process.
class GeneralSFXManager : public engine::Component {
 public:
  enum class SFX {
    HomeBG1 = 0,
    HomeBG2 = 1,
    ShopOpen = 2,
    ShopClose = 3,
    ShopAmbient = 4,
    ThemeOpen = 5,
    ThemeClose = 6,
    BuildingOpen = 7,
    BuildingClose = 8,
    BuildingAmbient = 9,
  };
  using GameState = StatesManager::GameState;

  // The states that muffle the music.
  static constexpr std::array<GameState, 2> filterActiveStates = {GameState::Theme, GameState::Shop};
  static inline const std::string logIdentifier = "General SFX";
  static inline const std::string tweenId = "OnAudioDeviceChanged";
  // Seconds after an advertisement closes before the music comes back, on real time.
  static constexpr float kResumeOnAdDelay = 0.2f;
  // Seconds after the last output change before the music restarts, on real time.
  static constexpr float kDeviceChangeDelay = 0.1f;
  static constexpr float kLowPassCutoff = 1200.0f;
  static constexpr float kHighPassCutoff = 250.0f;

 private:
  struct State {
    engine::Ref<GeneralSFXManager> instance;
    engine::RoutineHandle pickRoutine;
    engine::Event<> OnAllAudioReset;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Raised by ResetAll once every reset has started (before the default clips are back).
  static constexpr engine::Shared<&State::OnAllAudioReset> OnAllAudioReset{};

  // The manager with its three sources, the music's two filters and the game's sound records, as
  // the start-up scene holds it.
  static GeneralSFXManager* Build(engine::GameObject* parent = nullptr);
  // The game's ten records with their built-in clips and the scenes that keep them.
  static std::vector<std::shared_ptr<SoundEffectData>> DefaultSounds();

  // Scene data.
  std::vector<std::shared_ptr<SoundEffectData>> _generalSfxs;
  engine::Ref<engine::AudioSource> _backgroundAudioSource;
  engine::Ref<engine::AudioSource> _specificAudioSource;
  engine::Ref<engine::AudioSource> _buttonAudioSource;
  engine::Ref<engine::AudioHighPassFilter> _highPassFilter;
  engine::Ref<engine::AudioLowPassFilter> _lowPassFilter;

  // Run-time state.
  SFX currentBgm = SFX::HomeBG1;
  bool isBgmPlaying = false;
  LogLevel _debugLevel = LogLevel::Debug;
  // Which home track comes next: 1 for HomeBG1, 2 for HomeBG2.
  int currentAudioVal() const { return _currentAudioVal; }
  // Whether PauseBGM holds the music (an event popup is open).
  bool isBgmHeld() const { return bgmHeld_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void PlaySound(SFX sfx);
  static void PlayShopOpen();
  static void PlayThemeOpen();
  static void PlayBuildingOpen();
  static void PlayShopClose();
  static void PlayThemeClose();
  static void PlayBuildingClose();
  // Hold and release the music for an event popup; the playing mark stays.
  static void PauseBGM();
  static void ResumeBGM();
  void PauseAudioBackground();
  void ResumeAudioBackground();
  void StopAllSounds();
  void PlayEventAudioClip(const std::shared_ptr<engine::AudioClip>& clip);
  void ReReadGameState();

  static void SetClip(SFX sfx, const std::shared_ptr<engine::AudioClip>& clip);
  // Loads an audio file of the device as the clip of that sfx, then calls back (also on failure).
  static void PickSound(const std::string& path, SFX sfx, std::function<void()> callback);
  void Reset(SFX sfx);
  static void ResetAll();

  // Handlers of the game's notifications.
  void OnGameStateChanged(GameState state);
  void OnAdClose();
  // For the app-open advertisement, which calls them when it shows and when it has gone.
  void OpenAdStart();
  void OpenAdFinish();
  void OnAudioDeviceChanged();
  void LoadSoundEffectsOnSceneChange(const std::string& sceneName);

  // Whether one of the three sources plays or holds this clip.
  bool IsClipPlaying(const std::shared_ptr<engine::AudioClip>& clip) const;

 private:
  static constexpr engine::Shared<&State::pickRoutine> pickRoutine{};

  // The common step of every play: load the sfx's clip and start it on the source.
  void Play(engine::AudioSource* source, SFX sfx);
  void ApplyGameState(GameState state);
  void SetFilters(bool enabled);
  void ResumeOnAd();
  void RestartMusic();
  // Each play request on a source takes a number; a clip that arrives for an older request (the
  // music was paused or replaced meanwhile) does not start.
  unsigned& RequestOf(const engine::AudioSource* source);
  engine::Routine PickRoutine(std::string path, SFX sfx, std::function<void()> callback);

  int _currentAudioVal = 1;
  bool bgmHeld_ = false;
  unsigned musicRequest_ = 0;
  unsigned ambienceRequest_ = 0;
  unsigned stingRequest_ = 0;
  unsigned otherRequest_ = 0;
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle adCloseHandle_ = 0;
  engine::EventHandle deviceHandle_ = 0;
  engine::EventHandle sceneHandle_ = 0;
};

std::string ToText(GeneralSFXManager::SFX sfx);
