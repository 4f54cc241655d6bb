#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Shared.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

// The interface's one-shot sounds and the event music. Every call does nothing without a manager
// or while the Sound setting is off. Clicks, error sounds and one-only sounds share one short lock
// so that rapid taps do not stack. One instance for the whole process.
class SoundManager : public engine::Component {
 private:
  struct State {
    engine::Ref<SoundManager> instance;
    bool isFinish = true;
    bool isPlayEventSound = false;
  };

 public:
  // How long a click or an error sound keeps the lock, in real seconds.
  static constexpr float kClickLockSeconds = 0.1f;

  static constexpr engine::Shared<&State::instance> instance{};
  // True while no lock runs.
  static constexpr engine::Shared<&State::isFinish> isFinish{};
  // True while an event's intro music plays.
  static constexpr engine::Shared<&State::isPlayEventSound> isPlayEventSound{};

  // The manager with its two sources and the built-in clips, as the start-up scene holds it.
  static SoundManager* Build(engine::GameObject* parent = nullptr);
  // A built-in clip "Sounds/<name>" (WAV or MP3), or null with the reason logged.
  static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name);

  // Scene data.
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> eventAudioSource;
  std::shared_ptr<engine::AudioClip> sfxClick;
  std::shared_ptr<engine::AudioClip> sfxPurchased;
  std::shared_ptr<engine::AudioClip> sfxEquip;
  std::shared_ptr<engine::AudioClip> sfxMeow;
  std::shared_ptr<engine::AudioClip> sfxNewItem;
  std::shared_ptr<engine::AudioClip> sfxNewSong;
  std::shared_ptr<engine::AudioClip> sfxIncreasing;
  std::shared_ptr<engine::AudioClip> sfxGetBonus;
  std::shared_ptr<engine::AudioClip> sfxPickup;
  std::shared_ptr<engine::AudioClip> sfxSuccess;
  std::shared_ptr<engine::AudioClip> sfxError;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  static void PlayClickSfx();
  static void PlayErrorSound();
  static void PlayPurchasedSfx();
  // Plays the jingle and calls back after the delay (the jingle's length when 0), on real time.
  // Silent, the callback still comes after the same wait, so a purchase flow never hangs.
  static void PlayPurchasedSfx(std::function<void()> callback, float delay);
  static void PlayEquipSfx();
  static void PlayNewItemSfx();
  static void PlayIncreasingSfx();
  static void PlayGetBonusSfx();
  static void PlayPickUpSound();
  static void PlayMeowSfx();
  static void PlayNewSongSfx();
  static void PlaySuccessSound();
  static void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
  // Plays only while no lock runs, then locks for the clip's length.
  static void PlayOnlyOneSound(const std::shared_ptr<engine::AudioClip>& clip);
  static void StopAllSounds();
  // Holds the menu music and loops the clip on the event source.
  static void PlayIntroEventSound(const std::shared_ptr<engine::AudioClip>& clip);
  static void StopIntroEventSound();
  static void PlayEventSound(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
  // Stops the event source only when it holds that clip.
  static void StopEventSound(const std::shared_ptr<engine::AudioClip>& clip);
  static bool IsPlayIntroEventSound();

 private:
  // The manager when one exists and the Sound setting is on.
  static SoundManager* Playing();
  static void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip);
  // Plays under the shared lock and holds it for that long.
  static void PlayLocked(const std::shared_ptr<engine::AudioClip>& clip, float seconds);
  static void ReleaseLockAfter(float seconds);
};
