/*
 * Loads, hands out and lets go of one record's clip, reading the default file asynchronously.
 * LoadAudioClip answers from the clip already held or goes through LoadDefault, which gets a
 * running load from StartLoad. Callers that arrive meanwhile share that load through pending_.
 * Resetting pending_ is how unloading and replacing disown a load, so its late result is not
 * stored.
 */
#include "ui/audio/SoundEffectData.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "shell/GameSystem.h"

std::shared_ptr<engine::AudioClipLoad> SoundEffectData::StartLoad() const {
  for (const char* extension : {".wav", ".mp3"}) {
    // The first file found decides: with both a WAV and an MP3 present the WAV is loaded, and a
    // WAV that fails to read does not fall back to the MP3.
    if (auto path = engine::Resources::Locate(defaultClip + extension))
      return engine::AudioClip::LoadFromFileAsync(*path);
  }
  GameSystem::Log("General SFX no clip " + defaultClip + " (.wav or .mp3) in the resources for " + ToText(sfx),
                  LogLevel::Error);
  return nullptr;
}

engine::Task<std::shared_ptr<engine::AudioClip>> SoundEffectData::LoadDefault() {
  // Keeps the record alive across the co_await when a shared pointer owns it.
  auto keepAlive = weak_from_this().lock();
  if (!pending_) pending_ = StartLoad();
  std::shared_ptr<engine::AudioClipLoad> load = pending_;
  if (!load) co_return nullptr;
  co_await engine::AsyncOperationPtr(load);
  std::shared_ptr<engine::AudioClip> arrived = load->succeeded() ? load->clip() : nullptr;
  if (!arrived) {
    GameSystem::Log("General SFX cannot read " + defaultClip + ": " + load->error(), LogLevel::Error);
  } else if (!arrived->LoadAudioData()) {
    arrived = nullptr;
  }
  // Only the load the record still waits for may store its clip. Of two callers sharing a load,
  // the first to resume stores the clip and clears pending_; the second fails this test but still
  // returns the clip.
  if (pending_ == load) {
    pending_.reset();
    if (arrived) clip = arrived;
  }
  co_return arrived;
}

engine::Task<> SoundEffectData::LoadAudioClip(ClipCallback callback) {
  auto keepAlive = weak_from_this().lock();
  GameSystem::Log("General sfx Load audio clip of " + ToText(sfx), LogLevel::Debug);
  if (clip) {
    if (callback) callback(clip);
    co_return;
  }
  std::shared_ptr<engine::AudioClip> arrived = co_await LoadDefault();
  if (arrived) {
    engine::Log::Warning(
        engine::Format("GeneralSFXManager.load audio success for {0}, clip = {1}", ToText(sfx), arrived->name()));
  } else {
    engine::Log::Error(engine::Format("GeneralSFXManager.load sound failed for {0}", ToText(sfx)));
  }
  if (callback) callback(arrived);
}

void SoundEffectData::UnloadAudioClip() {
  // A load still in flight is let go too, so it cannot bring the clip back afterwards.
  pending_.reset();
  if (!clip) return;
  GameSystem::Log("General sfx Unload audio clip of " + ToText(sfx), LogLevel::Warning);
  // Samples stay loaded while a source uses them; without an isInUse function the clip counts as
  // unused.
  if (!isInUse || !isInUse(clip)) clip->UnloadAudioData();
  clip.reset();
}

engine::Task<> SoundEffectData::ResetClip() {
  auto keepAlive = weak_from_this().lock();
  engine::Log::Warning(engine::Format("GeneralSFXManager.ResetSound default clip = {0}", defaultClip));
  // With no default to return to, the current clip stays.
  if (defaultClip.empty()) co_return;
  UnloadAudioClip();
  co_await LoadDefault();
  engine::Log::Warning("GeneralSFXManager.ResetSound completed");
}

void SoundEffectData::SetClip(std::shared_ptr<engine::AudioClip> newClip) {
  GameSystem::Log("General SFX old clip name = " + (clip ? clip->name() : std::string()) +
                      ", new clip name = " + (newClip ? newClip->name() : std::string()),
                  LogLevel::Debug);
  // A replacement wins over a default clip still loading.
  pending_.reset();
  clip = std::move(newClip);
}

bool SoundEffectData::IsInScene(const std::string& sceneName) const {
  auto scene = ParseAssetSceneReference(sceneName);
  return scene && std::find(sceneReferences.begin(), sceneReferences.end(), *scene) != sceneReferences.end();
}
