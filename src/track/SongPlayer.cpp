/*
 * Loads a song's audio, plays it and keeps the song clock that notes, progress and checkpoints
 * read. A load ends in OnSongLoaded, which installs the clip and holds it paused at the start;
 * game states then drive the rest through OnGameStateChanged. The first Playing state begins a
 * start delay that ends in PlaySong, while Resume, Continue and Revive set up a rewind and
 * announce its start and finish by events. When the last note is hit, a timed routine ends the
 * song or begins the next endless round. Callbacks that outlive a call hold a Ref and check it,
 * since the player may be gone.
 */
#include "track/SongPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFade.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/Paths.h"
#include "engine/tween/Tweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/DownloadManager.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "track/EndlessModeAudioMixer.h"
#include "track/LastNoteHitSignifier.h"

using GameState = StatesManager::GameState;

namespace {

// The relative part is always smaller than a nonzero value itself, so in effect only zero and
// values below about 9.4e-38 pass. A time of 0.001 has a tolerance of 1e-9 and does not count as
// zero.
bool ApproximatelyZero(double value) {
  const double tolerance = std::max(1e-6 * std::abs(value), 8.0 * std::numeric_limits<float>::min());
  return std::abs(value) < tolerance;
}

std::string ClipText(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return "null";
  return clip->name() + engine::Format(" ({0} s)", clip->length());
}

// A clip that cannot keep time (no samples) is as good as none.
bool Playable(const std::shared_ptr<engine::AudioClip>& clip) {
  return clip && clip->length() > 0.0;
}

StatesManager::GameState CurrentState() {
  StatesManager* states = StatesManager::instance.Get();
  return states ? states->gameState : GameState::None;
}

}  // namespace

void SongPlayer::Log(const std::string& message, LogLevel level) {
  // Cuts the clock to hundredths without rounding up: 12.3456 becomes 12.34.
  const double seconds = std::floor(engine::Time::realtimeSinceStartup() * 100.0) / 100.0;
  GameSystem::Log(engine::Format("{0}", seconds) + " SongPlayer:" + message, level);
}

void SongPlayer::Awake() {
  // When the claim fails, this component must not go on to set up an audio source.
  if (!engine::ClaimSingleton(instance, this, false, true)) return;
  if (!audioSource) {
    engine::AudioSource* own = GetComponent<engine::AudioSource>();
    if (!own) own = gameObject()->AddComponent<engine::AudioSource>();
    audioSource = engine::Ref<engine::AudioSource>(own);
  }
}

// Each handler is added with this as its owner, because OnDisable removes them by owner. An event
// added here needs its matching line there, or its handler would outlive the disabled player and
// be doubled on the next enable.
void SongPlayer::OnEnable() {
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Add([this] { InvokeSongEnd(); }, this);
  StatesManager::OnApplicationLoseFocusDuringPlaying.Add([this] { OnLoseFocus(); }, this);
  StatesManager::OnApplicationResumeFocusAfterSuspended.Add([this] { OnResumeFocus(true); }, this);
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.Add([this] { OnResumeFocus(false); }, this);
  AudioDeviceManager::OnAudioDeviceChanged.Add([this] { OnAudioDeviceChanged(); }, this);
}

void SongPlayer::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.RemoveOwner(this);
  StatesManager::OnApplicationLoseFocusDuringPlaying.RemoveOwner(this);
  StatesManager::OnApplicationResumeFocusAfterSuspended.RemoveOwner(this);
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.RemoveOwner(this);
  AudioDeviceManager::OnAudioDeviceChanged.RemoveOwner(this);
}

void SongPlayer::OnDestroy() {
  delayCall_.Kill();
  rewindFinishCall_.Kill();
  // Only the player that holds the instance may clear it; a duplicate being destroyed must leave
  // the live one in place.
  if (instance.Get() == this) instance.Reset();
}

engine::AudioSource* SongPlayer::source() const {
  return audioSource.Get();
}

// A clip alone is not enough: during a rewind or a reload the clock is about to be moved, so play
// must wait for both flags to clear.
bool SongPlayer::IsReadyForPlaying() {
  SongPlayer* player = instance.Get();
  if (!player || !player->source() || !player->source()->clip()) return false;
  return !isDuringRewind && !isReloading;
}

engine::RoutineHandle SongPlayer::FadingAudio(engine::AudioSource& source, float duration, float start, float end) {
  return engine::StartRoutine(&source,
                              engine::FadeVolume(engine::Ref<engine::AudioSource>(&source), duration, start, end));
}

// An empty result means there is no usable location, and LoadSongFromDevice turns it into a failed
// load. Local songs with a relative name and songs with offline audio resolve inside the streaming
// folder; the rest resolve to a file in the Songs folder under persistent data.
std::string SongPlayer::GetAudioLocation(const SongSource& song, bool preview) {
  const std::string& n = preview ? song.filePreview : song.fileAudio;
  const std::string s = engine::Paths::streamingAssetsPath();
  if (song.isLocal) {
    Log("Get Full path on platform for LOCAL SONGS ONLY.", _warningLevel);
    // A full path is accepted from an imported song only; a built-in song must name its audio
    // relative to the streaming folder.
    if (engine::Files::IsFullyQualified(n)) {
      if (song.imported) {
        Log("Add platforms here", _debugLevel);
        return n;
      }
      Log(song.id + " is not an imported song and names audio outside the game's folders", LogLevel::Error);
      return std::string();
    }
    const std::optional<std::string> path = engine::Paths::SafeJoinRelative(s, n);
    if (path) Log("Not qualified path, built-in song: " + *path, _debugLevel);
    return path.value_or(std::string());
  }
  // The song list's audio stays in the streaming folder; an empty location loads nothing.
  if (song.offlineAudio) return engine::Paths::SafeJoinRelative(s, n).value_or(std::string());
  // The file is named after the song's id, not its audio address: id "abc" gives abc.mp3, or
  // abc_preview.mp3 for the preview.
  const std::string folder = engine::Paths::persistentDataPath() + "/Songs";
  const std::optional<std::string> path =
      engine::Paths::SafeJoin(folder, song.id + (preview ? "_preview" : "") + ".mp3");
  return path ? engine::WebRequest::FileUrl(*path) : std::string();
}

// Reports true only when a clip with samples has been installed. If the player is destroyed while
// the file is loading, onComplete is not called at all.
void SongPlayer::LoadSongForPlaying(const SongSource& song, Completion onComplete, bool forceLoad) {
  Log(engine::Format("Loading song audio of {0} force load = {1}", song.id, forceLoad), _warningLevel);
  if (engine::AudioSource* s = source()) s->SetTime(0.0);
  // A clip that went missing since its load is loaded again instead of being trusted.
  const bool installed = source() && Playable(source()->clip());
  if (!forceLoad && song.id == loadedSongId && installed) {
    // Even without a new load the ticket moves on, so an older load still under way cannot replace
    // the clip just confirmed.
    ++loadTicket_;
    if (onComplete) onComplete(true);
    return;
  }
  const std::uint64_t ticket = ++loadTicket_;
  engine::Ref<SongPlayer> self(this);
  LoadSongFromDevice(GetAudioLocation(song, false), ticket,
                     [self, song, onComplete](std::shared_ptr<engine::AudioClip> clip) {
                       SongPlayer* player = self.Get();
                       const bool ok = player && Playable(clip);
                       if (ok) player->OnSongLoaded(song, std::move(clip));
                       if (onComplete) onComplete(ok);
                     });
}

// The caller takes the ticket and passes it in, which lets a download and the file load after it
// count as one request. onLoaded receives null for an empty location, a superseded load or a clip
// that cannot play.
void SongPlayer::LoadSongFromDevice(const std::string& location, std::uint64_t ticket,
                                    std::function<void(std::shared_ptr<engine::AudioClip>)> onLoaded) {
  Log("LoadSongFromDevice: " + engine::DisplayPath(location), _warningLevel);
  if (location.empty()) {
    LogError("LoadSongFromDevice Failed: " + location + " error:no location");
    onLoaded(nullptr);
    return;
  }
  // Play starts once the first piece is decoded; the rest decodes ahead of it.
  std::shared_ptr<engine::AudioClipLoad> load = engine::AudioClip::StreamFromFileAsync(location);
  engine::Ref<SongPlayer> self(this);
  load->OnCompleted([self, location, ticket, onLoaded](engine::AsyncOperation& op) {
    SongPlayer* player = self.Get();
    if (!player) return;
    if (ticket != player->loadTicket_) {
      // A newer load was asked for meanwhile; this clip must not replace what it brings.
      Log("LoadSongFromDevice superseded: " + engine::DisplayPath(location), _warningLevel);
      onLoaded(nullptr);
      return;
    }
    std::shared_ptr<engine::AudioClip> clip = op.succeeded() ? static_cast<engine::AudioClipLoad&>(op).clip() : nullptr;
    if (!Playable(clip)) {
      LogError("LoadSongFromDevice Failed: " + engine::DisplayPath(location) +
               " error:" + (op.error().empty() ? std::string("no audio") : op.error()));
      onLoaded(nullptr);
      return;
    }
    Log("LoadSongFromDevice Success:" + engine::DisplayPath(location) + " result=" + ClipText(clip), _warningLevel);
    onLoaded(std::move(clip));
  });
}

// Callers check that the clip is playable first, since its length is read here without a null
// test. The order matters too: the old clip is compared and unloaded before SetClip replaces it,
// and the pointer is moved from only after its last use.
void SongPlayer::OnSongLoaded(const SongSource& song, std::shared_ptr<engine::AudioClip> clip) {
  engine::AudioSource* s = source();
  if (!s) {
    LogError("OnSongLoaded: no audio source");
    return;
  }
  loadedSongId = song.id;
  if (s->clip() && s->clip() != clip) s->clip()->UnloadAudioData();
  s->SetClip(clip);
  currentSongClip = std::move(clip);
  clipLength = static_cast<float>(currentSongClip->length());
  AnalyticsManager::SetSongDuration(clipLength);
  PrimeAtZero();
  Log(name() + " played and paused, clip not null, from device", _warningLevel);
}

void SongPlayer::LoadSongFromCloud(const SongSource& song, Completion onComplete, bool reloadAfterDownload) {
  const std::optional<std::string> path = DownloadManager::GetAudioPath(song.id);
  Log(engine::Format("LoadSongFromCloud: {0} reloadAfterDownload = {1}", path.value_or(song.id), reloadAfterDownload),
      _debugLevel);
  if (!path) {
    if (onComplete) onComplete(false);
    return;
  }
  // Taken before the download starts, so any load requested while it runs makes this one stale.
  const std::uint64_t ticket = ++loadTicket_;
  engine::Ref<SongPlayer> self(this);
  // The download manager gives progress to the download popup and a stall watchdog.
  DownloadManager::DownloadAudio(
      song.fileAudio, *path, GetDownloadId(song.id),
      [self, song, onComplete, reloadAfterDownload, path = *path, ticket](SongAudioClipPtr downloaded) {
        SongPlayer* player = self.Get();
        if (!player || !downloaded || ticket != player->loadTicket_) {
          if (player && !downloaded) LogError("LoadSongFromCloud Failed: " + song.fileAudio);
          if (onComplete) onComplete(false);
          return;
        }
        if (reloadAfterDownload) Log("Reload audio after download: path=" + path, _debugLevel);
        // The downloaded clip serves only as a sign of success; what gets installed is loaded from
        // the file at path, under the same ticket.
        player->LoadSongFromDevice(path, ticket, [self, song, onComplete](std::shared_ptr<engine::AudioClip> clip) {
          SongPlayer* p = self.Get();
          const bool ok = p && Playable(clip);
          if (ok) p->OnSongLoaded(song, std::move(clip));
          if (onComplete) onComplete(ok);
        });
      });
}

// Previews take no ticket and never touch the player's own source or clip. When the load fails,
// onComplete is not called.
void SongPlayer::LoadSongForPreview(const SongSource& song,
                                    std::function<void(std::shared_ptr<engine::AudioClip>)> onComplete) {
  const std::string location = GetAudioLocation(song, true);
  std::shared_ptr<engine::AudioClipLoad> load = engine::AudioClip::LoadFromFileAsync(location);
  // The load is reached through the callback's argument: capturing it would keep it alive for ever
  // when the engine goes before it finishes.
  load->OnCompleted([song, location, onComplete](engine::AsyncOperation& op) {
    std::shared_ptr<engine::AudioClip> clip = op.succeeded() ? static_cast<engine::AudioClipLoad&>(op).clip() : nullptr;
    if (Playable(clip)) {
      if (onComplete) onComplete(std::move(clip));
      return;
    }
    // Only a downloaded preview may be deleted after a failed load; local and offline songs keep
    // their files.
    if (song.isLocal || song.offlineAudio) return;
    Log("Can not load audio for preview, file will be deleted:" + location, _debugLevel);
    engine::Files::DeleteFile(engine::AudioClip::PathFromAddress(location));
  });
}

double SongPlayer::GetSongTime() const {
  engine::AudioSource* s = source();
  return s ? s->time() : 0.0;
}

double SongPlayer::GetCurrentSongTime() const {
  engine::AudioSource* s = source();
  if (!s || !s->clip()) {
    Log("GetCurrentSongTime:no audioSource", _warningLevel);
    return 0.0;
  }
  const double t = s->time();
  Log(engine::Format("GetCurrentSongTime = {0}", t), _debugLevel);
  return t;
}

float SongPlayer::GetPlayedTime() const {
  Log(engine::Format("GetPlayedTime:{0}", playedTime), _debugLevel);
  return playedTime;
}

float SongPlayer::CurAudioPitch() const {
  // The pitch is used as a divisor, as in the mixer's 1 / pitch, so a zero is logged; it is still
  // returned unchanged.
  if (ApproximatelyZero(curAudioPitch_)) Log("divide by 0", LogLevel::Warning);
  return curAudioPitch_;
}

// Reads the remaining time from the delayed call itself: a 3 second delay with 1.2 seconds elapsed
// gives 1.8. It is 0 outside a delay or when the call no longer exists.
float SongPlayer::DelayTimeLeft() const {
  if (!isDuringDelay_) return 0.0f;
  engine::Tween* call = delayCall_.Get();
  if (!call) return 0.0f;
  return static_cast<float>(std::max(0.0, call->FullDuration() - call->Elapsed()));
}

void SongPlayer::PlaySongInDelayTime(float delayTime, std::function<void()> playCallback, bool fireSongStartEvent) {
  // Only one start delay may be pending, or the earlier one would start the song a second time.
  delayCall_.Kill();
  delayTotal_ = std::max(0.0f, delayTime);
  isDuringDelay_ = true;
  isCountingDownDelayTimeLeft_ = true;
  // -1 lets the next PauseSong record any position, even one earlier than the last round's.
  pausedPosition = -1.0f;
  Log(engine::Format("Start playing with delay:{0}", delayTime), _debugLevel);
  engine::Ref<SongPlayer> self(this);
  // The notes read the time left from this call, so the wait and what they see cannot drift apart.
  delayCall_ = engine::Tweens::DelayedCall(
                   delayTotal_,
                   [self, playCallback, fireSongStartEvent] {
                     SongPlayer* player = self.Get();
                     if (!player) return;
                     // Both flags are cleared before the callback, so whatever it starts already
                     // sees the delay as over.
                     player->isDuringDelay_ = false;
                     player->isCountingDownDelayTimeLeft_ = false;
                     if (fireSongStartEvent) AnalyticsManager::SongStart();
                     if (playCallback) playCallback();
                   },
                   true)
                   .SetId(TWEEN_ID_START_DELAY)
                   .Handle();
  // Set as soon as the wait begins, not when it ends, so a Playing state that comes after the
  // delay continues the song instead of starting another delay.
  isGameStarted = true;
}

void SongPlayer::PlaySong() {
  DebugLog("Song playing started");
  engine::AudioSource* s = source();
  if (!s || !Playable(s->clip())) {
    LogError("Clip is null");
    // The clock would stand at 0 for the whole run: tell the run instead of playing on silently.
    OnSongPlayFailed.Invoke();
    return;
  }
  // A source at 0 has only been primed, so it is started with Play; anywhere else it was paused
  // midway and must go on from its position.
  if (ApproximatelyZero(s->time())) {
    s->Play();
    DebugLog("Play Song");
  } else {
    s->UnPause();
    DebugLog("Unpause Song");
  }
  FadeIn();
}

void SongPlayer::FadeIn() {
  engine::AudioSource* s = source();
  if (!s) return;
  // Two fades at once would both write the volume, so the earlier one is stopped first.
  engine::StopRoutine(fadeRoutine_);
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float duration = tuning ? tuning->RewindTime() : 1.0f;
  fadeRoutine_ = FadingAudio(*s, duration, minimum_sound_fadein, 1.0f);
}

// Leaves the source loaded, at the beginning and paused, which is the state PlaySong expects for a
// fresh start. Seeking comes before Play so that playback begins at 0.
void SongPlayer::PrimeAtZero() {
  engine::AudioSource* s = source();
  if (!s || !s->clip()) return;
  s->SetTime(0.0);
  s->Play();
  s->Pause();
}

// Returns the run to its state before the first Playing: no delay, no rewind, nothing played. The
// installed clip is kept, so a restart need not load it again unless a device change asked for a
// reload.
void SongPlayer::ResetSong() {
  DebugLog("Reset Song");
  if (needResetAudioAtHome) ResetAudioAtHome();
  // A rewind cut short by the reset would otherwise leave its flag set for good.
  if (rewindFinishCall_.IsActive()) isDuringRewind = false;
  rewindFinishCall_.Kill();
  rewindTo = -1.0f;
  rewindDuration = -1.0f;
  isDuringEndlessModeBreak_ = false;
  isGameStarted = false;
  pausedPosition = -1.0f;
  delayCall_.Kill();
  isDuringDelay_ = false;
  isCountingDownDelayTimeLeft_ = false;
  PrimeAtZero();
  Log(name() + " played and paused", _warningLevel);
  playedTime = 0.0f;
  songProgress = 0.0f;
  currentCheckPoint = 0;
  isWatingForSongEnd = false;
  // -1 means that no position has been recorded; ReloadSong reads it as 0, so a reload begun by
  // this reset ends at the start of the song.
  songTimeDuringPlaying = -1.0f;
  recordSongTimeDuringPlaying = true;
}

void SongPlayer::ResetSongTime() {
  if (engine::AudioSource* s = source()) s->SetTime(0.0);
}

void SongPlayer::PauseSong() {
  const float t = static_cast<float>(GetCurrentSongTime());
  // The position only moves forward, so pausing again during the replayed stretch cannot walk the
  // song back. With a rewind of 1 second, a pause at 30 resumes from 29; a second pause at 29.5
  // keeps 30 and resumes from 29 again.
  if (t > pausedPosition) {
    pausedPosition = t;
    Log(engine::Format("OnGamePaused:new pausedPosition={0}", pausedPosition), _debugLevel);
  } else {
    Log(engine::Format("OnGamePaused:last pausedPosition={0}", pausedPosition), _warningLevel);
  }
  if (engine::AudioSource* s = source()) s->Pause();
}

void SongPlayer::UnPauseSong() {
  DebugLog("SongPlayer:UnPaused");
  if (engine::AudioSource* s = source()) s->UnPause();
}

void SongPlayer::SkipTo(float time) {
  DebugLog(engine::Format("Skip to {0}", time));
  if (engine::AudioSource* s = source()) s->SetTime(time);
}

void SongPlayer::ChangePitch(float pitch) {
  if (engine::AudioSource* s = source()) s->SetPitch(pitch);
}

void SongPlayer::ReloadAudioClip() {
  engine::AudioSource* s = source();
  if (!s || !currentSongClip) return;
  s->SetClip(currentSongClip);
  PrimeAtZero();
}

void SongPlayer::DebugEverything() const {
  engine::AudioSource* s = source();
  if (!s) return;
  LogError(name() + engine::Format("is muted = {0} ", s->mute()) + engine::Format("Audio Vol {0} ", s->volume()) +
           engine::Format("Audio Time {0} ", s->time()) + "Audio Clip " + (s->clip() ? s->clip()->name() : "null"));
}

void SongPlayer::ResetEndlessModeSettingOnHomeAndRestart() {
  SongPlayer* player = instance.Get();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  // This has to run before gameSpeed is read below, so the player takes over the speed left after
  // the reset.
  if (tuning) tuning->ResetEndlessSettings();
  if (!player) return;
  DebugLog(player->name() + " reset endless mode settings");
  player->curAudioPitch_ = tuning ? tuning->gameSpeed : 1.0f;
  if (EndlessModeAudioMixer* mixer = EndlessModeAudioMixer::instance.Get())
    mixer->SetPitch(1.0f / std::max(player->curAudioPitch_, 1e-3f));
  if (engine::AudioSource* s = player->source()) s->SetPitch(player->curAudioPitch_);
}

// Turns each game state into an action on the audio. Continue and Revive rewind from the present
// clock, Resume from the furthest paused position. Missed and ShowRevive also cancel a pending
// song end, so the song cannot finish while the run is halted there.
void SongPlayer::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Restart: ResetSong(); break;
    case GameState::ActionPhase:
    case GameState::Failed: PauseSong(); break;
    case GameState::Playing: OnGameStatePlaying(); break;
    case GameState::Paused: OnGamePaused(); break;
    case GameState::Missed:
    case GameState::ShowRevive:
      PauseSong();
      StopEndSongCoroutine();
      break;
    case GameState::Continue:
      // A second setup would measure from a clock the first rewind has not moved yet and would
      // restart its wait.
      if (isDuringRewind) {
        LogError("Don't rewind during another rewind");
        break;
      }
      SetupRewind(static_cast<float>(GetCurrentSongTime()));
      StartRewind();
      break;
    case GameState::Revive:
      SetupRewind(static_cast<float>(GetCurrentSongTime()));
      StartRewind();
      // Holds the flag up even if InvokeRewindStart refused the numbers; InvokeRewindFinish lowers
      // it again.
      isDuringRewind = true;
      break;
    case GameState::Resume:
      // Inside the start delay the countdown goes on only when Playing resumes its call.
      if (!isDuringDelay_) isCountingDownDelayTimeLeft_ = true;
      // After a pause inside the start delay pausedPosition is still -1, so the target becomes 0
      // and the duration -1; the rewind is refused and only its finish runs.
      SetupRewind(pausedPosition);
      StartRewind();
      break;
    default: break;
  }
}

void SongPlayer::SetupRewind(float start) {
  const float left = eatingLongNoteDurationMS ? eatingLongNoteDurationMS() : 0.0f;
  const float e = std::max(0.0f, left) / 1000.0f;
  const float rewindTime = GameplaySceneTesterSetting::RewindTime();
  const float amount = e > rewindTime ? e : rewindTime;
  float to = start - amount;
  if (to > clipLength) to = clipLength;
  if (to < 0.0f) to = 0.0f;
  rewindTo = to;
  rewindDuration = start - to;
  // Recording stops during the rewind, so the target is stored now; an audio reload in the
  // meantime then returns to it.
  songTimeDuringPlaying = to;
}

void SongPlayer::StartRewind() {
  InvokeRewindStart();
  // A finish left over from an earlier rewind would end this one too soon.
  rewindFinishCall_.Kill();
  engine::Ref<SongPlayer> self(this);
  // An invalid rewind (duration -1) has nothing to wait for: it finishes on the next frame.
  const float wait = std::max(0.0f, rewindDuration + kRewindFinishMargin);
  rewindFinishCall_ = engine::Tweens::DelayedCall(wait,
                                                  [self] {
                                                    if (SongPlayer* p = self.Get()) p->InvokeRewindFinish();
                                                  })
                          .SetTarget(this)
                          .Handle();
}

// Only announces the rewind; the audio itself stays where it is until InvokeRewindFinish seeks.
// Listeners receive the duration and the target, in seconds, to move along with it.
void SongPlayer::InvokeRewindStart() {
  if (rewindDuration < 0.0f || rewindTo < 0.0f) {
    GameSystem::Log("Rewind duration and rewind to should be setup.", LogLevel::Warning);
    return;
  }
  isDuringRewind = true;
  // Otherwise UpdatePlayTime could overwrite the stored target with the clock from before the
  // seek.
  recordSongTimeDuringPlaying = false;
  DebugLog(engine::Format("Rewind start, duration = {0}, rewind to time = {1}", rewindDuration, rewindTo));
  OnRewindStarted.Invoke(rewindDuration, rewindTo);
}

void SongPlayer::InvokeRewindFinish() {
  rewindFinishCall_ = {};
  DebugLog("Rewind finish");
  isDuringRewind = false;
  // The seek comes before the event, so listeners that read the song time see the rewound
  // position. An unset target of -1 is clamped to 0.
  SkipTo(std::clamp(rewindTo, 0.0f, std::max(0.0f, clipLength)));
  OnRewindFinish.Invoke();
  // Reset after the event so listeners can still read both values; -1 makes InvokeRewindStart
  // refuse a rewind that was not set up.
  rewindTo = -1.0f;
  rewindDuration = -1.0f;
  recordSongTimeDuringPlaying = true;
}

// Unlike the state-driven rewind, this one seeks at once and then waits for the length of the jump
// before it reports the finish.
void SongPlayer::RewindAudio(float position, std::function<void()> onComplete) {
  LogError(engine::Format("RewindAudio:{0}", position));
  engine::AudioSource* s = source();
  if (s) s->Pause();
  position = std::clamp(position, 0.0f, std::max(0.0f, clipLength));
  // Measured before the seek, which would make it 0: from 20 to position 15 it is 5. A jump
  // forward gives a negative value, and the wait below is then just the margin.
  const float duration = static_cast<float>(GetSongTime()) - position;
  SkipTo(position);
  isDuringRewind = true;
  Log(engine::Format("OnRewindStarted, duration = {0}, position = {1}", duration, position), _debugLevel);
  OnRewindStarted.Invoke(duration, position);
  engine::Ref<SongPlayer> self(this);
  // The routine is a lambda without captures that takes its data as parameters, because a
  // coroutine copies its parameters into its frame, while captures would die with the temporary
  // lambda at the first wait. The other routines here follow the same rule.
  engine::StartRoutine(this,
                       [](engine::Ref<SongPlayer> self, float wait, std::function<void()> done) -> engine::Routine {
                         co_await engine::WaitForSecondsRealtime(wait);
                         if (!self.Get()) co_return;
                         Log(engine::Format("Rewind Finished after {0}", wait), _debugLevel);
                         isDuringRewind = false;
                         OnRewindFinish.Invoke();
                         if (done) done();
                       }(self, std::max(0.0f, duration) + kRewindFinishMargin, std::move(onComplete)));
}

void SongPlayer::EndlessModeReplaySongInTime(float seconds) {
  engine::Ref<SongPlayer> self(this);
  engine::StartRoutine(this, [](engine::Ref<SongPlayer> self, float wait) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(wait);
    SongPlayer* player = self.Get();
    if (!player) co_return;
    DebugLog("In coroutine endless mode");
    player->SkipTo(0.0f);
    if (engine::AudioSource* s = player->source()) s->Play();
  }(self, seconds));
}

// Writes a log line only; reacting to a changed device is the work of OnAudioDeviceChanged.
void SongPlayer::ResetAudioSetting(bool causedByDeviceChange) {
  engine::Log::Warning(
      engine::Format("AudioDevice: ON CONFIGURATION CHANGED, audio time = {0}, Change Device = {1}, state = ",
                     GetSongTime(), causedByDeviceChange) +
      ToText(CurrentState()));
}

void SongPlayer::ResetAudio() {
  Log("SongPlayer.ResetAudio", LogLevel::Warning);
  if (engine::AudioSystem* audio = engine::AudioSystem::Find()) audio->Reset();
}

void SongPlayer::ResetAudioOnAdClose(const std::function<void()>& callback) {
  if (callback) callback();
}

// A running game is paused first and then reloaded, and the states in reloadAudioInStates reload
// straight away. In any other state the work is put off: the flag makes the next ResetSong, at
// Home or on a restart, do it.
void SongPlayer::OnAudioDeviceChanged() {
  const GameState state = CurrentState();
  engine::Log::Warning("OnAudioDeviceChanged: state = " + ToText(state));
  if (state == GameState::Playing) {
    if (StatesManager* states = StatesManager::instance.Get()) states->PauseGame(false);
  } else if (std::find(reloadAudioInStates.begin(), reloadAudioInStates.end(), state) == reloadAudioInStates.end()) {
    needResetAudioAtHome = true;
    return;
  }
  ReloadAudioWithDelay(0.1f);
}

void SongPlayer::ReloadAudioWithDelay(float delay) {
  // Raised before the waits, so IsReadyForPlaying is false for the whole reload and not just while
  // the file loads.
  isReloading = true;
  LogError("ReloadAudioWithDelay");
  // Several device changes in a row thus end in one reload, counted from the last of them.
  engine::StopRoutine(reloadRoutine_);
  engine::Ref<SongPlayer> self(this);
  reloadRoutine_ = engine::StartRoutine(this, [](engine::Ref<SongPlayer> self, float d) -> engine::Routine {
    if (d <= 0.0f) {
      co_await engine::EndOfFrame();
    } else {
      co_await engine::WaitForSecondsRealtime(d);
    }
    if (!self.Get()) co_return;
    ResetAudio();
    // The audio system gets a moment after its reset before a clip is loaded: with a delay of 0.1
    // the load begins about 0.2 seconds after the change.
    co_await engine::WaitForSecondsRealtime(0.1f);
    if (SongPlayer* player = self.Get()) player->ReloadSong();
  }(self, delay));
}

// Loads the current song again and returns to the last recorded position. The load is forced,
// since the id and clip still match and would otherwise be taken as already installed.
void SongPlayer::ReloadSong() {
  const std::optional<SongSource> song = SongSource::Current();
  if (!song) {
    engine::Log::Error("SongPlayer.Skip reload song due to no current song");
    isReloading = false;
    return;
  }
  const float at = std::max(0.0f, songTimeDuringPlaying);
  SkipTo(at);
  isReloading = true;
  Log("ReloadSong:" + song->name, _warningLevel);
  engine::Ref<SongPlayer> self(this);
  LoadSongForPlaying(
      *song,
      [self](bool) {
        SongPlayer* player = self.Get();
        // Cleared whether or not the load succeeded, or a failed reload would block play for good.
        isReloading = false;
        // LoadSongForPlaying has set the time to 0, so the position is sought again, read afresh
        // in case it changed during the load.
        if (player) player->SkipTo(std::max(0.0f, player->songTimeDuringPlaying));
      },
      true);
}

void SongPlayer::ResetAudioAtHome() {
  // Lowered before the reload, so that one device change leads to one reload and not to another on
  // every later reset.
  needResetAudioAtHome = false;
  ResetAudio();
  ReloadSong();
}

void SongPlayer::OnLoseFocus() {
  engine::AudioSource* s = source();
  if (!s) return;
  s->SetVolume(0.0f);
  s->SetPitch(0.0f);
  // Keeps the last position from normal play as the one a reload would return to.
  recordSongTimeDuringPlaying = false;
  Log(engine::Format("On Lose Focus, Song Time During Playing = {0}, ", songTimeDuringPlaying) +
          engine::Format("audio source time = {0}", s->time()),
      _warningLevel);
}

void SongPlayer::OnResumeFocus(bool suspended) {
  engine::AudioSource* s = source();
  if (!s) return;
  if (suspended) s->SetVolume(1.0f);
  recordSongTimeDuringPlaying = true;
  // The notes fall by CurAudioPitch; the audio must go on at the same pitch or they drift apart.
  s->SetPitch(curAudioPitch_);
}

// The value counts up from the moment the break began: started at 100 and read at 102.5, it is
// 2.5.
float SongPlayer::GetTimeLeftDuringEndlessModeBreak() const {
  return static_cast<float>(engine::Time::timeSinceLevelLoad() - timeEndlessModeBreakStarted_);
}

// Begins the next endless round, faster by a fixed step than the one before. The mixer gets the
// reciprocal of the audio pitch, so the two multiply to 1: a pitch of 1.25 sets the mixer to 0.8.
void SongPlayer::InvokeSongEndEndlessMode() {
  Log("Invoke song end endless mode", _warningLevel);
  isDuringEndlessModeBreak_ = true;
  timeEndlessModeBreakStarted_ = engine::Time::timeSinceLevelLoad();
  curAudioPitch_ += SPEED_ADDED_MULTIPLIER_ENDLESSMODE;
  engine::AudioSource* s = source();
  if (s) {
    s->SetPitch(curAudioPitch_);
    s->SetTime(0.0);
  }
  if (EndlessModeAudioMixer* mixer = EndlessModeAudioMixer::instance.Get()) mixer->SetPitch(1.0f / curAudioPitch_);
  if (GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get())
    tuning->SetGameSpeed(std::clamp(curAudioPitch_, 1.0f, PITCH_MAX));
  OnEndlessModeCoroutineStarted.Invoke();
  engine::Ref<SongPlayer> self(this);
  PlaySongInDelayTime(
      SongManager::EndlessModeTimeBreak(),
      [self] {
        SongPlayer* player = self.Get();
        if (!player) return;
        if (engine::AudioSource* src = player->source()) {
          src->SetTime(0.0);
          // InvokeSongEnd paused the source before the break, so each round has to start it again
          // from 0. The last argument below is false, which keeps a new round from being reported
          // as another song start.
          src->Play();
          src->SetVolume(1.0f);
        }
        Log(player->name() + " played", _warningLevel);
        player->isDuringEndlessModeBreak_ = false;
      },
      false);
}

// Playing is entered for a first start, after a pause in the delay and after a pause in the song,
// and the two flags tell these apart.
void SongPlayer::OnGameStatePlaying() {
  StopDelayedCoroutines();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float delay = tuning ? tuning->SongStartDelay() : 0.0f;
  DebugLog("OnGameStatePlaying");
  // Must be tested before isGameStarted, which is already true during the delay; in the other
  // order a resume would start the song before its countdown ended.
  if (isDuringDelay_) {
    DebugLog("Resume delayPlayingStarted");
    engine::Tweens::Resume(TWEEN_ID_START_DELAY);
    isCountingDownDelayTimeLeft_ = true;
  } else if (isGameStarted) {
    PlaySong();
  } else {
    engine::Ref<SongPlayer> self(this);
    PlaySongInDelayTime(
        delay,
        [self] {
          if (SongPlayer* p = self.Get()) p->PlaySong();
        },
        true);
  }
}

void SongPlayer::OnGamePaused() {
  isCountingDownDelayTimeLeft_ = false;
  // The song has not begun yet, so only the countdown is held and pausedPosition stays unset.
  if (isDuringDelay_) {
    DebugLog("OnGamePaused:delayPlayingStarted");
    engine::Tweens::Pause(TWEEN_ID_START_DELAY);
    return;
  }
  StatesManager* states = StatesManager::instance.Get();
  // A pause reached from any other state leaves the audio and the paused position as they are.
  if (states && states->lastState == GameState::Playing) PauseSong();
}

// Returns true, and tells listeners, only when a pending song end was really cancelled.
bool SongPlayer::StopEndSongCoroutine() {
  if (!engine::IsRoutineRunning(songEndRoutine_)) return false;
  engine::StopRoutine(songEndRoutine_);
  songEndRoutine_ = {};
  DebugLog("Song end coroutine stopped.");
  OnEndSongCoroutineStopped.Invoke();
  return true;
}

void SongPlayer::InvokeSongEnd() {
  DebugLog("Unpause in wexo_songPlayer, waiting for song end");
  isWatingForSongEnd = true;
  // The next round starts from 0 again; an old position of 180 would outrank a pause at 5 and send
  // the resume back to the wrong place.
  if (SongManager::IsEndlessMode()) pausedPosition = -1.0f;
  // A second signal restarts the wait, so the song ends only once.
  engine::StopRoutine(songEndRoutine_);
  engine::Ref<SongPlayer> self(this);
  songEndRoutine_ = engine::StartRoutine(this, [](engine::Ref<SongPlayer> self) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(LastNoteHitSignifier::SongEndTime);
    SongPlayer* player = self.Get();
    if (!player) co_return;
    isWatingForSongEnd = false;
    if (engine::AudioSource* s = player->source()) s->Pause();
    DebugLog("Invoke song end");
    // Leftover notes are cleared before the end is announced, so neither the next round nor the
    // OnSongEnd listeners find them on the track.
    if (EatableGenerator2* generator = EatableGenerator2::instance.Get()) generator->ClearAllActiveNotes();
    if (SongManager::IsEndlessMode()) {
      player->InvokeSongEndEndlessMode();
    } else {
      OnSongEnd.Invoke();
    }
  }(self));
}

void SongPlayer::Update() {
  UpdatePlayTime();
  UpdateCheckPoint();
}

void SongPlayer::UpdatePlayTime() {
  // Sent on every update in every state, with the time as it stood before this update.
  OnSongPlaying.Invoke(playedTime);
  if (CurrentState() != GameState::Playing) return;
  const float t = static_cast<float>(GetSongTime());
  // playedTime is the furthest point reached, so a rewind does not lower the progress: after going
  // from 30 back to 27.5 it stays at 30 until the clock passes that again. In a clip of 120
  // seconds the progress is then 0.25.
  if (t > playedTime) {
    playedTime = t;
    songProgress = clipLength > 0.0f ? playedTime / clipLength : 0.0f;
  }
  // The threshold keeps a clock that has just been set to 0, as a reload does, from wiping out the
  // position to return to.
  if (t > 0.1f && recordSongTimeDuringPlaying) songTimeDuringPlaying = t;
}

// Compares only the next point, so the list must be in ascending order. At most one point fires
// per update: with points 10 and 20 and a jump to 25, 10 fires now and 20 on the following update.
void SongPlayer::UpdateCheckPoint() {
  if (currentCheckPoint >= static_cast<int>(timeCheckPoints.size())) return;
  const int point = timeCheckPoints[static_cast<std::size_t>(currentCheckPoint)];
  if (playedTime >= static_cast<float>(point)) {
    OnSongCheckPoint.Invoke(point);
    ++currentCheckPoint;
  }
}
