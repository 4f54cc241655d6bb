#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Task.h"
#include "ui/audio/AssetSceneReference.h"
#include "ui/audio/GeneralSFXManager.h"

namespace engine {
class AudioClip;
class AudioClipLoad;
}  // namespace engine

// One menu sound: which sfx it is, the scenes that keep its clip loaded, and the built-in clip it
// starts from. The clip is loaded on first need and let go by scene loads that do not list it.
// Kept by shared pointer: a load in flight keeps its record alive.
class SoundEffectData : public std::enable_shared_from_this<SoundEffectData> {
 public:
  using SFX = GeneralSFXManager::SFX;
  using ClipCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;

  std::vector<AssetSceneReference> sceneReferences;
  SFX sfx = SFX::HomeBG1;
  // A resource path without extension ("Sounds/HomeBG1"), read as WAV or MP3; empty: none.
  std::string defaultClip;
  // The loaded clip, empty until loaded.
  std::shared_ptr<engine::AudioClip> clip;
  // Whether a source still plays a clip; its samples are then kept when the record lets it go.
  std::function<bool(const std::shared_ptr<engine::AudioClip>&)> isInUse;

  const std::shared_ptr<engine::AudioClip>& Clip() const { return clip; }
  // Hands the clip to the callback, loading the default clip first when none is loaded; the
  // callback gets null when that fails.
  engine::Task<> LoadAudioClip(ClipCallback callback = nullptr);
  void UnloadAudioClip();
  // Back to the default clip.
  engine::Task<> ResetClip();
  void SetClip(std::shared_ptr<engine::AudioClip> newClip);
  bool IsInScene(const std::string& sceneName) const;
  bool isLoading() const { return pending_ != nullptr; }

 private:
  std::shared_ptr<engine::AudioClipLoad> StartLoad() const;
  // Waits for the default clip (joining a load already running) and keeps it unless the record
  // let go of that load meanwhile; gives what arrived.
  engine::Task<std::shared_ptr<engine::AudioClip>> LoadDefault();

  std::shared_ptr<engine::AudioClipLoad> pending_;
};
