/*
 * Plays interface sounds as one-shots on one source and event music on a second, so stopping one
 * leaves the other running. Requests to start a sound go through Playing, which needs a manager
 * and the Sound setting; stops look at the manager alone and so still work once the setting is
 * off. PlayLocked adds a shared time lock, isFinish, that drops requests rather than queueing
 * them. Build fills in the sources and clips that later calls read.
 */
#include "ui/audio/SoundManager.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "ui/audio/GeneralSFXManager.h"

SoundManager* SoundManager::Build(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("SoundManager", parent);
  auto* ui = engine::GameObject::Create("UIAudio", root)->AddComponent<engine::AudioSource>();
  auto* event = engine::GameObject::Create("EventAudio", root)->AddComponent<engine::AudioSource>();
  auto* manager = root->AddComponent<SoundManager>();
  manager->audioSource = ui;
  manager->eventAudioSource = event;
  // Pairs the address of each clip member with its resource name, so one loop can fill them; a
  // clip that fails to load leaves its member null.
  const std::pair<std::shared_ptr<engine::AudioClip>*, const char*> clips[] = {
      {&manager->sfxClick, "sfxClick"},           {&manager->sfxPurchased, "sfxPurchased"},
      {&manager->sfxEquip, "sfxEquip"},           {&manager->sfxMeow, "sfxMeow"},
      {&manager->sfxNewItem, "sfxNewItem"},       {&manager->sfxNewSong, "sfxNewSong"},
      {&manager->sfxIncreasing, "sfxIncreasing"}, {&manager->sfxGetBonus, "sfxGetBonus"},
      {&manager->sfxPickup, "sfxPickup"},         {&manager->sfxSuccess, "sfxSuccess"},
      {&manager->sfxError, "sfxError"},
  };
  for (const auto& [slot, name] : clips) *slot = LoadClip(name);
  return manager;
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadClip(const std::string& name) {
  const std::string resource = "Sounds/" + name;
  for (const char* extension : {".wav", ".mp3"}) {
    auto path = engine::Resources::Locate(resource + extension);
    if (!path) continue;
    std::string error;
    // A file that is found but unreadable ends the search, so a broken WAV is not replaced by an
    // MP3 of the same name.
    if (auto clip = engine::AudioClip::LoadFromFile(*path, engine::AudioFileType::Auto, &error)) return clip;
    GameSystem::Log("Sound " + *path + " cannot be read (" + error + "); it stays silent", LogLevel::Error);
    return nullptr;
  }
  GameSystem::Log("Sound " + resource + " is not in the resources; it stays silent", LogLevel::Error);
  return nullptr;
}

void SoundManager::Awake() {
  engine::ClaimSingleton(instance, this, true, true);
}

void SoundManager::OnDestroy() {
  // Destroying another instance must not clear the registered one.
  if (instance.Get() == this) instance.Reset();
}

SoundManager* SoundManager::Playing() {
  SoundManager* m = instance.Get();
  // The setting is read at each request, so a change applies from the next sound on.
  if (!m || !SettingManager::GetBool(SettingManager::SettingName::Sound)) return nullptr;
  return m;
}

void SoundManager::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
  SoundManager* m = Playing();
  if (!m) return;
  if (engine::AudioSource* source = m->audioSource.Get()) source->PlayOneShot(clip);
}

void SoundManager::ReleaseLockAfter(float seconds) {
  // PlayLocked clears isFinish before calling, so a lock that is already free needs no timer.
  if (isFinish) return;
  // Real time: the lock must run out while the game is paused too.
  engine::Tweens::DelayedCall(
      seconds, [] { isFinish = true; }, true);
}

void SoundManager::PlayLocked(const std::shared_ptr<engine::AudioClip>& clip, float seconds) {
  SoundManager* m = Playing();
  // While the lock runs, requests are dropped. With 0.1 s, a click at 0.00 plays, one at 0.05 is
  // dropped and one at 0.12 plays again.
  if (!m || !isFinish) return;
  engine::AudioSource* source = m->audioSource.Get();
  // Leaving before isFinish is cleared keeps a missing source from taking the lock.
  if (!source) return;
  source->PlayOneShot(clip);
  isFinish = false;
  ReleaseLockAfter(seconds);
}

void SoundManager::PlayClickSfx() {
  if (SoundManager* m = instance.Get()) PlayLocked(m->sfxClick, kClickLockSeconds);
}

void SoundManager::PlayErrorSound() {
  if (SoundManager* m = instance.Get()) PlayLocked(m->sfxError, kClickLockSeconds);
}

void SoundManager::PlayOnlyOneSound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) {
    GameSystem::Log("PlayOnlyOneSound without a clip", LogLevel::Warning);
    return;
  }
  // A clip of 2 s also silences clicks and error sounds for those 2 s, as they share the lock.
  PlayLocked(clip, static_cast<float>(clip->length()));
}

void SoundManager::PlayPurchasedSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxPurchased);
}

void SoundManager::PlayPurchasedSfx(std::function<void()> callback, float delay) {
  // Reads the manager directly, not through Playing, so the jingle's length is known even with the
  // setting off.
  SoundManager* m = instance.Get();
  std::shared_ptr<engine::AudioClip> jingle = m ? m->sfxPurchased : nullptr;
  PlayOneShot(jingle);
  if (!callback) return;
  // A positive delay wins: 0.5 waits 0.5 s. With 0 or less, a 1.5 s jingle gives 1.5 s, and no
  // jingle gives 0.
  const float wait = delay > 0.0f ? delay : (jingle ? static_cast<float>(jingle->length()) : 0.0f);
  engine::Tweens::DelayedCall(wait, std::move(callback), true);
}

void SoundManager::PlayEquipSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxEquip);
}
void SoundManager::PlayNewItemSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxNewItem);
}
void SoundManager::PlayIncreasingSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxIncreasing);
}
void SoundManager::PlayGetBonusSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxGetBonus);
}
void SoundManager::PlayPickUpSound() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxPickup);
}
void SoundManager::PlayMeowSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxMeow);
}
void SoundManager::PlayNewSongSfx() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxNewSong);
}
void SoundManager::PlaySuccessSound() {
  if (SoundManager* m = instance.Get()) PlayOneShot(m->sfxSuccess);
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  PlayOneShot(clip);
}

void SoundManager::StopAllSounds() {
  SoundManager* m = instance.Get();
  if (!m) return;
  if (engine::AudioSource* source = m->audioSource.Get()) source->Stop();
}

void SoundManager::PlayIntroEventSound(const std::shared_ptr<engine::AudioClip>& clip) {
  // Checked first, so with the Sound setting off the menu music is not held and the intro mark is
  // not set.
  SoundManager* m = Playing();
  if (!m) return;
  GeneralSFXManager::PauseBGM();
  isPlayEventSound = true;
  if (engine::AudioSource* source = m->eventAudioSource.Get()) {
    source->SetLoop(true);
    source->SetClip(clip);
    source->Play();
  }
}

void SoundManager::StopIntroEventSound() {
  SoundManager* m = instance.Get();
  // Without the mark the source may hold a clip from PlayEventSound, which this must not stop.
  if (!m || !isPlayEventSound) return;
  isPlayEventSound = false;
  if (engine::AudioSource* source = m->eventAudioSource.Get()) {
    source->SetLoop(false);
    source->Stop();
  }
}

void SoundManager::PlayEventSound(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
  SoundManager* m = Playing();
  if (!m) return;
  if (engine::AudioSource* source = m->eventAudioSource.Get()) {
    source->SetClip(clip);
    source->SetLoop(loop);
    source->Play();
  }
}

void SoundManager::StopEventSound(const std::shared_ptr<engine::AudioClip>& clip) {
  SoundManager* m = instance.Get();
  if (!m) return;
  engine::AudioSource* source = m->eventAudioSource.Get();
  // Compares the pointer, not the name or content: if B has replaced A on the source, a late stop
  // for A leaves B playing.
  if (source && source->clip() == clip) source->Stop();
}

bool SoundManager::IsPlayIntroEventSound() {
  return isPlayEventSound;
}
