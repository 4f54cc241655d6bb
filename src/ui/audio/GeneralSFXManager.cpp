/*
 * Plays the menu music, the shop's ambience and the button stings on three audio sources. A state
 * change goes through ApplyGameState, which sets the filters and picks a sound; PlaySound routes
 * it to a source, and Play starts the clip from the load's callback. Each source has a request
 * counter, raised by later requests, pauses and stops, so a clip arriving late is dropped.
 * isBgmPlaying, currentBgm and bgmHeld_ decide whether a device change may restart the music.
 * Scene loads decide which clips stay loaded.
 */
#include "ui/audio/GeneralSFXManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "services/AdsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/DownloadManager.h"
#include "ui/audio/SoundEffectData.h"

std::string ToText(GeneralSFXManager::SFX sfx) {
  using SFX = GeneralSFXManager::SFX;
  switch (sfx) {
    case SFX::HomeBG1: return "HomeBG1";
    case SFX::HomeBG2: return "HomeBG2";
    case SFX::ShopOpen: return "ShopOpen";
    case SFX::ShopClose: return "ShopClose";
    case SFX::ShopAmbient: return "ShopAmbient";
    case SFX::ThemeOpen: return "ThemeOpen";
    case SFX::ThemeClose: return "ThemeClose";
    case SFX::BuildingOpen: return "BuildingOpen";
    case SFX::BuildingClose: return "BuildingClose";
    case SFX::BuildingAmbient: return "BuildingAmbient";
  }
  return std::to_string(static_cast<int>(sfx));
}

namespace {

using SFX = GeneralSFXManager::SFX;
using GameState = StatesManager::GameState;

bool SoundOn() {
  return SettingManager::GetBool(SettingManager::SettingName::Sound);
}

engine::AudioSource* AddSource(engine::GameObject* parent, const std::string& name, bool loop) {
  auto* source = engine::GameObject::Create(name, parent)->AddComponent<engine::AudioSource>();
  source->SetLoop(loop);
  return source;
}

}  // namespace

// The scene lists are what LoadSoundEffectsOnSceneChange checks: when Building loads, the three
// Building entries are loaded and the other seven become candidates for unloading.
std::vector<std::shared_ptr<SoundEffectData>> GeneralSFXManager::DefaultSounds() {
  using Scene = AssetSceneReference;
  struct Row {
    SFX sfx;
    std::vector<Scene> scenes;
  };
  // The home screen, the shop and the theme screen live in Main; the tower's button in Main plays
  // its opening sting and the tower's ambience, its back button in Building the closing one.
  const Row rows[] = {
      {SFX::HomeBG1, {Scene::Main}},
      {SFX::HomeBG2, {Scene::Main}},
      {SFX::ShopOpen, {Scene::Main}},
      {SFX::ShopClose, {Scene::Main}},
      {SFX::ShopAmbient, {Scene::Main}},
      {SFX::ThemeOpen, {Scene::Main}},
      {SFX::ThemeClose, {Scene::Main}},
      {SFX::BuildingOpen, {Scene::Main, Scene::Building}},
      {SFX::BuildingClose, {Scene::Main, Scene::Building}},
      {SFX::BuildingAmbient, {Scene::Main, Scene::Building}},
  };
  std::vector<std::shared_ptr<SoundEffectData>> out;
  for (const Row& row : rows) {
    auto data = std::make_shared<SoundEffectData>();
    data->sfx = row.sfx;
    data->sceneReferences = row.scenes;
    data->defaultClip = "Sounds/" + ToText(row.sfx);
    out.push_back(std::move(data));
  }
  return out;
}

GeneralSFXManager* GeneralSFXManager::Build(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("GeneralSFXManager", parent);
  engine::AudioSource* music = AddSource(root, "BackgroundAudio", true);
  // Both filters start off: the music plays clear until the shop or the theme screen opens.
  auto* highPass = music->gameObject()->AddComponent<engine::AudioHighPassFilter>();
  highPass->SetCutoffFrequency(kHighPassCutoff);
  highPass->SetEnabled(false);
  auto* lowPass = music->gameObject()->AddComponent<engine::AudioLowPassFilter>();
  lowPass->SetCutoffFrequency(kLowPassCutoff);
  lowPass->SetEnabled(false);
  engine::AudioSource* ambience = AddSource(root, "SpecificAudio", true);
  engine::AudioSource* stings = AddSource(root, "ButtonAudio", false);

  auto* manager = root->AddComponent<GeneralSFXManager>();
  manager->_backgroundAudioSource = music;
  manager->_specificAudioSource = ambience;
  manager->_buttonAudioSource = stings;
  manager->_highPassFilter = highPass;
  manager->_lowPassFilter = lowPass;
  manager->_generalSfxs = DefaultSounds();
  engine::Ref<GeneralSFXManager> self(manager);
  for (auto& data : manager->_generalSfxs) {
    data->isInUse = [self](const std::shared_ptr<engine::AudioClip>& clip) {
      return self && self->IsClipPlaying(clip);
    };
  }
  return manager;
}

void GeneralSFXManager::Awake() {
  engine::ClaimSingleton(instance, this, true, true);
}

void GeneralSFXManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void GeneralSFXManager::OnEnable() {
  if (instance.Get() != this) return;
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
  adCloseHandle_ = AdsManager::OnAdClose.Add([this](RewardType, bool) { OnAdClose(); });
  deviceHandle_ = AudioDeviceManager::OnAudioDeviceChanged.Add([this] { OnAudioDeviceChanged(); });
  sceneHandle_ = engine::Engine::Current().scenes().sceneLoaded.Add(
      [this](const std::string& name) { LoadSoundEffectsOnSceneChange(name); });
}

void GeneralSFXManager::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  AdsManager::OnAdClose.Remove(adCloseHandle_);
  AudioDeviceManager::OnAudioDeviceChanged.Remove(deviceHandle_);
  if (engine::Engine* e = engine::Engine::TryCurrent()) e->scenes().sceneLoaded.Remove(sceneHandle_);
  stateHandle_ = adCloseHandle_ = deviceHandle_ = sceneHandle_ = 0;
}

// Returns a reference so callers can both raise and compare the counter. Raising it makes the
// result of a load still pending for that source be ignored; only equality is tested, so wrapping
// round does not matter.
unsigned& GeneralSFXManager::RequestOf(const engine::AudioSource* source) {
  if (source == _backgroundAudioSource.Get()) return musicRequest_;
  if (source == _specificAudioSource.Get()) return ambienceRequest_;
  if (source == _buttonAudioSource.Get()) return stingRequest_;
  return otherRequest_;
}

// A paused clip counts as playing, because UnPause needs its samples to continue. A null clip is
// never in use.
bool GeneralSFXManager::IsClipPlaying(const std::shared_ptr<engine::AudioClip>& clip) const {
  if (!clip) return false;
  for (const auto* ref : {&_backgroundAudioSource, &_specificAudioSource, &_buttonAudioSource}) {
    const engine::AudioSource* source = ref->Get();
    if (source && source->clip() == clip && (source->isPlaying() || source->isPaused())) return true;
  }
  return false;
}

void GeneralSFXManager::Play(engine::AudioSource* source, SFX sfx) {
  GameSystem::Log(engine::Format("GeneralSFXManager.PlaySound: {0}", ToText(sfx)), LogLevel::Debug);
  if (!SoundOn() || !source) return;
  // The number is taken before loading and compared when the clip arrives. If Home asks for
  // HomeBG1 as request 5 and Building asks for BuildingAmbient as 6 before it has loaded, the
  // HomeBG1 callback finds 6 instead of 5 and leaves the source alone.
  const unsigned request = ++RequestOf(source);
  engine::Ref<GeneralSFXManager> self(this);
  engine::Ref<engine::AudioSource> target(source);
  for (auto& data : _generalSfxs) {
    if (!data || data->sfx != sfx) continue;
    data->LoadAudioClip([self, target, sfx, request](std::shared_ptr<engine::AudioClip> clip) {
      GeneralSFXManager* manager = self.Get();
      engine::AudioSource* on = target.Get();
      if (!clip || !manager || !on || manager->RequestOf(on) != request) return;
      std::shared_ptr<engine::AudioClip> old = on->clip();
      // The old clip's samples go only when it is another clip and nothing else plays it.
      on->SetClip(clip);
      // This source already holds the new clip here, so IsClipPlaying(old) reports only on the
      // other sources; asked before SetClip, it could count the old clip as still playing on this
      // one.
      if (old && old != clip && !manager->IsClipPlaying(old)) old->UnloadAudioData();
      on->SetTime(0.0);
      on->Play();
      // The music flags change when the track really starts, not when it is requested. A new track
      // also ends a hold set by PauseBGM.
      if (on == manager->_backgroundAudioSource.Get()) {
        manager->isBgmPlaying = true;
        manager->currentBgm = sfx;
        manager->bgmHeld_ = false;
      }
    });
  }
}

// BuildingAmbient goes to the music source, so it replaces the home track and becomes currentBgm,
// while ShopAmbient has its own source and can play over the music. The stings share one source,
// so a new one cuts off the last.
void GeneralSFXManager::PlaySound(SFX sfx) {
  switch (sfx) {
    case SFX::HomeBG1:
    case SFX::HomeBG2:
    case SFX::BuildingAmbient: Play(_backgroundAudioSource.Get(), sfx); break;
    case SFX::ShopAmbient: Play(_specificAudioSource.Get(), sfx); break;
    case SFX::ShopClose:
    case SFX::ThemeClose:
    case SFX::BuildingClose: Play(_buttonAudioSource.Get(), sfx); break;
    case SFX::ShopOpen: PlayShopOpen(); break;
    case SFX::ThemeOpen: PlayThemeOpen(); break;
    case SFX::BuildingOpen: PlayBuildingOpen(); break;
  }
}

void GeneralSFXManager::PlayShopOpen() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::ShopOpen);
}
void GeneralSFXManager::PlayThemeOpen() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::ThemeOpen);
}
void GeneralSFXManager::PlayBuildingOpen() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::BuildingOpen);
}
void GeneralSFXManager::PlayShopClose() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::ShopClose);
}
void GeneralSFXManager::PlayThemeClose() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::ThemeClose);
}
void GeneralSFXManager::PlayBuildingClose() {
  if (GeneralSFXManager* m = instance.Get()) m->Play(m->_buttonAudioSource.Get(), SFX::BuildingClose);
}

// Raising the counter keeps a track that is still loading from starting during the hold.
// isBgmPlaying is left as it was: bgmHeld_ alone tells the device handling to leave the music
// paused.
void GeneralSFXManager::PauseBGM() {
  GeneralSFXManager* m = instance.Get();
  if (!m) return;
  m->bgmHeld_ = true;
  ++m->musicRequest_;
  if (engine::AudioSource* music = m->_backgroundAudioSource.Get()) music->Pause();
}

void GeneralSFXManager::ResumeBGM() {
  GeneralSFXManager* m = instance.Get();
  if (!m) return;
  m->bgmHeld_ = false;
  if (engine::AudioSource* music = m->_backgroundAudioSource.Get()) music->UnPause();
}

// Unlike PauseBGM, this clears isBgmPlaying, so a device change does not restart the music until
// ResumeAudioBackground or a new track sets the flag again.
void GeneralSFXManager::PauseAudioBackground() {
  ++musicRequest_;
  if (engine::AudioSource* music = _backgroundAudioSource.Get()) music->Pause();
  isBgmPlaying = false;
}

void GeneralSFXManager::ResumeAudioBackground() {
  if (engine::AudioSource* music = _backgroundAudioSource.Get()) music->UnPause();
  isBgmPlaying = true;
}

// The counters go up with each stop, or a clip still loading would start after everything was
// silenced. Stopped clips no longer count as in use, so a later scene load may drop them.
void GeneralSFXManager::StopAllSounds() {
  for (auto* ref : {&_backgroundAudioSource, &_specificAudioSource, &_buttonAudioSource}) {
    if (engine::AudioSource* source = ref->Get()) {
      ++RequestOf(source);
      source->Stop();
    }
  }
  isBgmPlaying = false;
}

void GeneralSFXManager::PlayEventAudioClip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!SoundOn()) return;
  if (engine::AudioSource* ambience = _specificAudioSource.Get()) ambience->PlayOneShot(clip);
}

void GeneralSFXManager::SetFilters(bool enabled) {
  if (auto* f = _highPassFilter.Get()) f->SetEnabled(enabled);
  if (auto* f = _lowPassFilter.Get()) f->SetEnabled(enabled);
}

// Also runs outside state changes, from ReReadGameState and after ads, so it can be called twice
// in a row for the same state.
void GeneralSFXManager::ApplyGameState(GameState state) {
  const bool muffled =
      std::find(filterActiveStates.begin(), filterActiveStates.end(), state) != filterActiveStates.end();
  SetFilters(muffled);
  switch (state) {
    case GameState::Home:
      // The two home tracks take turns: with _currentAudioVal at 1, this call plays HomeBG1 and
      // stores 2, and the next plays HomeBG2 and stores 1. The turn passes even when sound is off.
      PlaySound(_currentAudioVal == 1 ? SFX::HomeBG1 : SFX::HomeBG2);
      _currentAudioVal = _currentAudioVal == 1 ? 2 : 1;
      break;
    case GameState::ActionPhase:
    case GameState::Loading:
    case GameState::Shop:
    case GameState::Theme: break;
    case GameState::Building: PlaySound(SFX::BuildingAmbient); break;
    default:
      GameSystem::Log(logIdentifier + " default state pause audio. Potential bug.", _debugLevel);
      PauseAudioBackground();
      break;
  }
  if (state == GameState::Shop) {
    PlaySound(SFX::ShopAmbient);
  } else if (engine::AudioSource* ambience = _specificAudioSource.Get()) {
    // Raised so that a ShopAmbient still loading when the shop is left does not start afterwards.
    // Because the source is paused rather than stopped, its clip counts as in use until a scene
    // load releases it.
    ++ambienceRequest_;
    ambience->Pause();
  }
}

void GeneralSFXManager::OnGameStateChanged(GameState state) {
  ApplyGameState(state);
}

void GeneralSFXManager::ReReadGameState() {
  if (StatesManager* machine = StatesManager::instance.Get()) ApplyGameState(machine->gameState);
}

void GeneralSFXManager::ResumeOnAd() {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine) return;
  // ApplyGameState starts nothing for ActionPhase, so that state is treated as Home and a home
  // track plays; Building, by contrast, starts its own ambience again.
  ApplyGameState(machine->gameState == GameState::ActionPhase ? GameState::Home : machine->gameState);
}

// The game state is read when the delay ends, not when the ad closes, so a change made in between
// is respected. The Ref covers a manager destroyed while waiting.
void GeneralSFXManager::OnAdClose() {
  // Real time: a paused game runs at time scale 0 and would never bring the music back.
  engine::Tweens::DelayedCall(
      kResumeOnAdDelay,
      [self = engine::Ref<GeneralSFXManager>(this)] {
        if (GeneralSFXManager* m = self.Get()) m->ResumeOnAd();
      },
      true)
      .SetTarget(this);
}

void GeneralSFXManager::OpenAdStart() {
  PauseBGM();
}

void GeneralSFXManager::OpenAdFinish() {
  OnAdClose();
}

void GeneralSFXManager::RestartMusic() {
  // Checked again because the music may have been paused or held during the delay.
  if (!isBgmPlaying || bgmHeld_) return;
  Play(_backgroundAudioSource.Get(), currentBgm);
}

void GeneralSFXManager::OnAudioDeviceChanged() {
  // Music held for an event popup stays held; ResumeBGM brings it back.
  if (!isBgmPlaying || bgmHeld_) return;
  // Killing the pending call makes a burst of changes restart the music once, kDeviceChangeDelay
  // after the last one.
  engine::Tweens::Kill(tweenId);
  engine::Tweens::DelayedCall(
      kDeviceChangeDelay,
      [self = engine::Ref<GeneralSFXManager>(this)] {
        if (GeneralSFXManager* m = self.Get()) m->RestartMusic();
      },
      true)
      .SetId(tweenId)
      .SetTarget(this);
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->gameState == GameState::Shop) PlaySound(SFX::ShopAmbient);
}

// Sounds of the new scene are loaded ahead of use; the rest are unloaded unless a source is still
// playing them. Going from Main to Loading with HomeBG1 running, HomeBG1 is kept, while a paused
// ShopAmbient is stopped and unloaded.
void GeneralSFXManager::LoadSoundEffectsOnSceneChange(const std::string& sceneName) {
  for (auto& data : _generalSfxs) {
    if (!data) continue;
    if (data->IsInScene(sceneName)) {
      data->LoadAudioClip();
      continue;
    }
    if (!data->clip) continue;
    for (auto* ref : {&_backgroundAudioSource, &_specificAudioSource, &_buttonAudioSource}) {
      engine::AudioSource* source = ref->Get();
      if (!source || source->clip() != data->clip) continue;
      if (source->isPlaying()) break;
      // Held or stopped on a source: let the source go of it first.
      ++RequestOf(source);
      // Stopping ends the paused state, which IsClipPlaying would otherwise read as in use and so
      // block the unload.
      source->Stop();
    }
    if (IsClipPlaying(data->clip)) {
      GameSystem::Log(logIdentifier + " keeps the playing clip of " + ToText(data->sfx) + " in " + sceneName,
                      LogLevel::Warning);
      continue;
    }
    data->UnloadAudioClip();
  }
}

void GeneralSFXManager::SetClip(SFX sfx, const std::shared_ptr<engine::AudioClip>& clip) {
  engine::Log::Warning(
      engine::Format("GeneralSFXManager.SetClip {0} clip = {1}", ToText(sfx), clip ? clip->name() : std::string()));
  GeneralSFXManager* m = instance.Get();
  if (!m) return;
  for (auto& data : m->_generalSfxs) {
    if (!data || data->sfx != sfx) continue;
    GameSystem::Log(logIdentifier + " change clip of " + ToText(sfx), LogLevel::Debug);
    data->SetClip(clip);
  }
}

// Parameters are taken by value because the routine outlives the call that made it, and references
// could dangle while it waits.
engine::Routine GeneralSFXManager::PickRoutine(std::string path, SFX sfx, std::function<void()> callback) {
  // Shared with the load callback, which may fire after this routine was stopped. The optional
  // tells "nothing yet" from a null clip delivered: null ends the wait, skips SetClip and still
  // runs the callback.
  auto delivered = std::make_shared<std::optional<SongAudioClipPtr>>();
  DownloadManager::LoadAudio(path, [delivered](SongAudioClipPtr clip) { *delivered = std::move(clip); });
  auto arrived = [delivered] { return delivered->has_value(); };
  co_await engine::WaitUntil(arrived);
  SongAudioClipPtr result = delivered->value_or(nullptr);
  if (result && result->clip) {
    SetClip(sfx, result->clip);
    GameSystem::Log(logIdentifier + " set local " + ToText(sfx), LogLevel::Debug);
  }
  if (callback) callback();
}

void GeneralSFXManager::PickSound(const std::string& path, SFX sfx, std::function<void()> callback) {
  const std::string fullPath = DownloadManager::GetFullPathOnPlatform(path);
  GameSystem::Log(logIdentifier + " String path is " + fullPath, LogLevel::Debug);
  GeneralSFXManager* m = instance.Get();
  // With no enabled manager there is nothing to run the routine on, so the callback runs at once
  // and no clip is changed.
  if (!m || !m->isActiveAndEnabled()) {
    GameSystem::Log(logIdentifier + " cannot pick a sound without a running manager", LogLevel::Error);
    if (callback) callback();
    return;
  }
  // One routine serves all sounds: picking HomeBG2 while HomeBG1 is still loading stops the first
  // pick, and its clip and callback are dropped.
  if (engine::IsRoutineRunning(pickRoutine)) engine::StopRoutine(pickRoutine);
  pickRoutine = engine::StartRoutine(m, m->PickRoutine(fullPath, sfx, std::move(callback)));
}

void GeneralSFXManager::Reset(SFX sfx) {
  for (auto& data : _generalSfxs) {
    if (data && data->sfx == sfx) data->ResetClip();
  }
}

void GeneralSFXManager::ResetAll() {
  if (GeneralSFXManager* m = instance.Get()) {
    for (auto& data : m->_generalSfxs) {
      if (data) data->ResetClip();
    }
  }
  // Raised even without a manager, so listeners hear of each reset request.
  OnAllAudioReset();
}
