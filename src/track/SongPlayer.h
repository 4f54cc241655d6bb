#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tween.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"
#include "track/chart/SongSource.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// Owns the audio source of the current song; its playback position is the clock of a run.
class SongPlayer : public engine::Component {
 public:
  static constexpr const char* TWEEN_ID_START_DELAY = "TWEEN_ID_START_DELAY";
  static constexpr float minimum_sound_fadein = 0.5f;
  static constexpr int CHECKPOINT_15S = 15;
  static constexpr int CHECKPOINT_30S = 30;
  static constexpr int CHECKPOINT_45S = 45;
  static inline const std::vector<int> timeCheckPoints{CHECKPOINT_15S, CHECKPOINT_30S, CHECKPOINT_45S};
  static constexpr LogLevel _debugLevel = LogLevel::Debug;
  static constexpr LogLevel _warningLevel = LogLevel::Warning;
  static constexpr float SPEED_ADDED_MULTIPLIER_ENDLESSMODE = 0.2f;
  static constexpr float PITCH_MAX = 3.0f;
  // Extra seconds of game time between the rewind's start and its finish.
  static constexpr float kRewindFinishMargin = 0.5f;
  // The states in which an audio-output change reloads the audio at once.
  static inline const std::vector<StatesManager::GameState> reloadAudioInStates{
      StatesManager::GameState::Home,    StatesManager::GameState::ActionPhase, StatesManager::GameState::Restart,
      StatesManager::GameState::Paused,  StatesManager::GameState::Resume,      StatesManager::GameState::Revive,
      StatesManager::GameState::Continue};

 private:
  struct State {
    engine::Ref<SongPlayer> instance;
    engine::Event<float> OnSongPlaying;
    engine::Event<int> OnSongCheckPoint;
    engine::Event<float, float> OnRewindStarted;
    engine::Event<> OnRewindFinish;
    engine::Event<> OnSongEnd;
    engine::Event<> OnEndSongCoroutineStopped;
    engine::Event<> OnEndlessModeCoroutineStarted;
    engine::Event<> OnSongPlayFailed;
    std::string loadedSongId;
    float songProgress = 0.0f;
    int currentCheckPoint = 0;
    bool isReloading = false;
    bool isDuringRewind = false;
    bool isWatingForSongEnd = false;
    bool needResetAudioAtHome = false;
    std::function<float()> eatingLongNoteDurationMS;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  static constexpr engine::Shared<&State::OnSongPlaying> OnSongPlaying{};
  static constexpr engine::Shared<&State::OnSongCheckPoint> OnSongCheckPoint{};
  static constexpr engine::Shared<&State::OnRewindStarted> OnRewindStarted{};
  static constexpr engine::Shared<&State::OnRewindFinish> OnRewindFinish{};
  static constexpr engine::Shared<&State::OnSongEnd> OnSongEnd{};
  static constexpr engine::Shared<&State::OnEndSongCoroutineStopped> OnEndSongCoroutineStopped{};
  static constexpr engine::Shared<&State::OnEndlessModeCoroutineStarted> OnEndlessModeCoroutineStarted{};
  // Play was asked for with no clip installed: the run cannot keep time.
  static constexpr engine::Shared<&State::OnSongPlayFailed> OnSongPlayFailed{};

  static constexpr engine::Shared<&State::loadedSongId> loadedSongId{};
  static constexpr engine::Shared<&State::songProgress> songProgress{};
  static constexpr engine::Shared<&State::currentCheckPoint> currentCheckPoint{};
  static constexpr engine::Shared<&State::isReloading> isReloading{};
  static constexpr engine::Shared<&State::isDuringRewind> isDuringRewind{};
  static constexpr engine::Shared<&State::isWatingForSongEnd> isWatingForSongEnd{};
  static constexpr engine::Shared<&State::needResetAudioAtHome> needResetAudioAtHome{};
  // The larger duration (ms) of the long notes the two cats are eating now, 0 when none; set by the
  // run rules so a rewind replays a whole long note.
  static constexpr engine::Shared<&State::eatingLongNoteDurationMS> eatingLongNoteDurationMS{};

  // Scene value; the player's own source is used when it is not set.
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioClip> currentSongClip;
  float clipLength = 0.0f;
  bool isGameStarted = false;
  float pausedPosition = -1.0f;
  float playedTime = 0.0f;
  float songTimeDuringPlaying = -1.0f;
  bool recordSongTimeDuringPlaying = true;
  float rewindTo = -1.0f;
  float rewindDuration = -1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static bool IsReadyForPlaying();
  static const std::string& LoadedSongId() { return loadedSongId; }
  static float GetSongProgress() { return songProgress; }
  static bool IsDuringRewind() { return isDuringRewind; }
  static bool IS_WATING_FOR_SONG_END() { return isWatingForSongEnd; }
  static std::string GetDownloadId(const std::string& songId) { return "songDownload." + songId; }
  // Fades the source's volume from start to end over duration seconds of game time.
  static engine::RoutineHandle FadingAudio(engine::AudioSource& source, float duration, float start, float end);
  // Every line of the player: real time since launch in hundredths, " SongPlayer:", the message.
  static void Log(const std::string& message, LogLevel level);
  static void DebugLog(const std::string& message) { Log(message, _debugLevel); }
  static void LogError(const std::string& message) { Log(message, LogLevel::Error); }
  // Puts endless mode's pitch and game speed back (the state machine calls it on Home and Restart).
  static void ResetEndlessModeSettingOnHomeAndRestart();
  // Resets the engine's audio system with its configuration.
  static void ResetAudio();
  // Platforms whose advertisements take the audio away reset it first; ours call back at once.
  static void ResetAudioOnAdClose(const std::function<void()>& callback);
  static void ReloadAudioOnAdClosed() {}

  using Completion = std::function<void(bool)>;
  // Loads the song's audio and installs it; onComplete(true) once it is installed (or already was).
  // A later load supersedes an earlier one still running: the earlier one completes with false.
  void LoadSongForPlaying(const SongSource& song, Completion onComplete, bool forceLoad = false);
  // Downloads the song's audio into "Songs/<id>.mp3" and installs it.
  void LoadSongFromCloud(const SongSource& song, Completion onComplete, bool reloadAfterDownload = false);
  // Loads the preview clip and hands it over without installing it.
  void LoadSongForPreview(const SongSource& song, std::function<void(std::shared_ptr<engine::AudioClip>)> onComplete);
  // Where the song's audio (or preview) is read from.
  static std::string GetAudioLocation(const SongSource& song, bool preview);

  // The audio position, seconds.
  double GetSongTime() const;
  double GetCurrentSongTime() const;
  float GetPlayedTime() const;
  float CurAudioPitch() const;
  float ClipLength() const { return clipLength; }
  bool IsDuringDelay() const { return isDuringDelay_; }
  // Seconds of start delay left, read from the real-time delayed call itself.
  float DelayTimeLeft() const;
  bool IsCountingDownDelayTimeLeft() const { return isCountingDownDelayTimeLeft_; }

  void PlaySongInDelayTime(float delayTime, std::function<void()> playCallback, bool fireSongStartEvent);
  void PlaySong();
  void FadeIn();
  void ResetSong();
  void ResetSongTime();
  void PauseSong();
  void UnPauseSong();
  bool StopEndSongCoroutine();
  void StopDelayedCoroutines() {}
  void SkipTo(float time);
  void ChangePitch(float pitch);
  void ReloadAudioClip();
  // The rewind after a miss, a revive or a pause: at least RewindTime back, and far enough to
  // replay a long note being eaten.
  void SetupRewind(float start);
  void StartRewind();
  void InvokeRewindFinish();
  // An immediate rewind to position; onComplete after the objects had time to move back.
  void RewindAudio(float position, std::function<void()> onComplete);
  void EndlessModeReplaySongInTime(float seconds);
  void ResetAudioSetting(bool causedByDeviceChange);
  // Pauses the game in Playing and reloads the audio of the current song.
  void OnAudioDeviceChanged();
  void ReloadAudioWithDelay(float delay);
  void ReloadSong();
  bool IsDuringEndlessModeBreak() const { return isDuringEndlessModeBreak_; }
  float GetTimeLeftDuringEndlessModeBreak() const;
  void DebugEverything() const;

  engine::AudioSource* source() const;

 private:
  void OnGameStateChanged(StatesManager::GameState state);
  void OnGameStatePlaying();
  void OnGamePaused();
  void OnSongLoaded(const SongSource& song, std::shared_ptr<engine::AudioClip> clip);
  void LoadSongFromDevice(const std::string& location, std::uint64_t ticket,
                          std::function<void(std::shared_ptr<engine::AudioClip>)> onLoaded);
  void InvokeSongEnd();
  void InvokeSongEndEndlessMode();
  void InvokeRewindStart();
  void OnLoseFocus();
  void OnResumeFocus(bool suspended);
  void ResetAudioAtHome();
  void UpdatePlayTime();
  void UpdateCheckPoint();
  void PrimeAtZero();

  float curAudioPitch_ = 1.0f;
  bool isDuringDelay_ = false;
  bool isCountingDownDelayTimeLeft_ = false;
  float delayTotal_ = 0.0f;
  engine::TweenHandle delayCall_;
  engine::RoutineHandle fadeRoutine_{};
  engine::RoutineHandle songEndRoutine_{};
  engine::RoutineHandle reloadRoutine_{};
  engine::TweenHandle rewindFinishCall_;
  bool isDuringEndlessModeBreak_ = false;
  double timeEndlessModeBreakStarted_ = 0.0;
  // Loads in flight carry the ticket they were started with; only the newest may install.
  std::uint64_t loadTicket_ = 0;
};
