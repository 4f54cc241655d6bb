/*
 * Measures each reported note against the song's audio and sends the result to the overlay. Start
 * finds the audio by tag and sets the overlay's first visibility; a settings event changes it
 * later. The overlay drops measurements while isTestingNoteSync is off.
 */
#include "shell/tools/GameplayTestManager.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioSource.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/tools/CanvasTestSync.h"
#include "track/SongPlayer.h"

using Tuner = GameplaySceneTesterSetting;

void GameplayTestManager::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void GameplayTestManager::OnEnable() {
  engine::Ref<GameplayTestManager> self(this);
  syncHandle_ = Tuner::onTestSyncStatusChanged.Add([self](bool enabled) {
    if (GameplayTestManager* m = self.Get()) m->ShowOverlay(enabled);
  });
}

void GameplayTestManager::OnDisable() {
  Tuner::onTestSyncStatusChanged.Remove(syncHandle_);
  syncHandle_ = 0;
}

void GameplayTestManager::Start() {
  if (engine::GameObject* player = engine::GameObject::FindWithTag(kSongPlayerTag))
    audioSource = engine::Ref<engine::AudioSource>(player->GetComponent<engine::AudioSource>());
  // Covers the setting's present value, since the event subscription only brings later changes.
  ShowOverlay(Tuner::TestSyncEnabled());
}

void GameplayTestManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void GameplayTestManager::CheckNoteSync(double noteTimeMs) {
  const engine::AudioSource* source = audioSource.Get();
  if (!source) return;
  // At pitch 1.5 and latency 0.1, a note at 3000 ms is due at 3.0 / 1.5 + 0.1 = 2.1 s. Audio at
  // 2.14 s is 0.04 off and counts as a miss with the default threshold.
  const double due = noteTimeMs / 1000.0 / CurrentPitch() + Tuner::Latency();
  // Compared in the precision the threshold is given in, so that a delta of exactly 0.03 s is in sync.
  const auto delta = static_cast<float>(std::abs(source->time() - due));
  UpdateTestSyncUI(delta, delta > epsilon);
}

void GameplayTestManager::SwitchTestSyncNoteState() {
  isTestingNoteSync = !isTestingNoteSync;
  if (CanvasTestSync* overlay = canvasTestSync.Get()) overlay->OnTestSyncStateSwitched(isTestingNoteSync);
}

void GameplayTestManager::UpdateTestSyncUI(float delta, bool missed) {
  if (CanvasTestSync* overlay = canvasTestSync.Get()) overlay->UpdateTexts(delta, missed);
}

// Changes visibility only: a running test stays on while its overlay is hidden.
void GameplayTestManager::ShowOverlay(bool shown) {
  if (CanvasTestSync* overlay = canvasTestSync.Get()) overlay->gameObject()->SetActive(shown);
}

// Prefers the pitch of the SongPlayer beside the source, then the source's own, then 1.
float GameplayTestManager::CurrentPitch() const {
  const engine::AudioSource* source = audioSource.Get();
  const SongPlayer* player = source ? source->GetComponent<SongPlayer>() : nullptr;
  const float pitch = player ? player->CurAudioPitch() : (source ? source->pitch() : 1.0f);
  // A held or broken pitch would put every note at infinity.
  return pitch > 0.0f && std::isfinite(pitch) ? pitch : 1.0f;
}
