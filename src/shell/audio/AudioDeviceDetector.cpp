/*
 * Takes device texts from the platform adapter, reads the current output again and raises an added
 * or removed event for outputs that are not built in. Each message also restarts a timer that
 * reads the output once more. GetInfo, HandleMessage and Refresh share one cached record.
 */
#include "shell/audio/AudioDeviceDetector.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/Tweens.h"
#include "shell/audio/AudioDeviceDesktop.h"

AudioDeviceDetector* AudioDeviceDetector::FindOrMake() {
  AudioDeviceDetector* found = engine::GameObject::FindObjectOfType<AudioDeviceDetector>(true);
  if (!found) {
    auto* go = engine::GameObject::Create("AudioDeviceInfo");
    engine::GameObject::DontDestroyOnLoad(go);
    found = go->AddComponent<AudioDeviceDetector>();
  }
  instance = engine::Ref<AudioDeviceDetector>(found);
  return found;
}

AudioDeviceDetector::AudioDeviceDetector() : audioDevice(std::make_unique<AudioDeviceDesktop>()) {
  // The instance id keeps one detector's Kill from cancelling another's timer.
  refreshId_ = "AudioDeviceDetector.Refresh." + std::to_string(GetInstanceID());
}

AudioDeviceDetector::~AudioDeviceDetector() = default;

void AudioDeviceDetector::Awake() {
  gameObject()->SetName("AudioDeviceDetector");
  RegisterAudioDeviceEvents();
}

void AudioDeviceDetector::OnDestroy() {
  engine::Tweens::Kill(refreshId_);
  // Another detector may hold the shared reference, so only its holder clears it.
  if (instance.Get() == this) instance.Reset();
}

AudioDeviceInfoPtr AudioDeviceDetector::GetInfo() {
  if (!audioDevice) return nullptr;
  // A null answer is not kept as a result: the next call asks the adapter again.
  if (!currentDeviceInfo) currentDeviceInfo = audioDevice->GetInfo();
  return currentDeviceInfo;
}

void AudioDeviceDetector::RegisterAudioDeviceEvents() {
  // A second registration would deliver each message twice.
  if (isRegistered || !audioDevice) return;
  audioDevice->RegisterEvents();
  isRegistered = true;
}

void AudioDeviceDetector::OnAudioDeviceAddedAndroid(const std::string& text) {
  HandleMessage(text, true);
}
void AudioDeviceDetector::OnAudioDeviceRemovedAndroid(const std::string& text) {
  HandleMessage(text, false);
}

void AudioDeviceDetector::HandleMessage(const std::string& text, bool added) {
  engine::Log::Info(std::string(added ? "[AudioDeviceInfo] On Audio device added native:"
                                      : "[AudioDeviceInfo] On Audio device removed native:") +
                    text);
  if (!audioDevice) return;
  if (AudioDeviceInfoPtr reported = audioDevice->ParseStringInfo(text)) {
    // The text names the device that changed, which need not be the one in use, so the current
    // output is asked for separately. This comes before the events because AudioDeviceManager's
    // handlers call GetInfo.
    currentDeviceInfo = audioDevice->GetInfo();
    if (reported->deviceType != AudioDeviceType::Internal) {
      if (added) {
        OnAudioDeviceAdded.Invoke(reported);
      } else {
        OnAudioDeviceRemoved.Invoke(reported);
      }
    }
  }
  // Runs even when the text could not be parsed, so the cache still catches up.
  ScheduleRefresh();
}

void AudioDeviceDetector::ScheduleRefresh() {
  // A burst of messages ends in one refresh, a second after the last.
  engine::Tweens::Kill(refreshId_);
  engine::Ref<AudioDeviceDetector> self(this);
  engine::Tweens::DelayedCall(kRefreshDelay, [self] {
    if (AudioDeviceDetector* d = self.Get()) d->Refresh();
  }).SetId(refreshId_);
}

void AudioDeviceDetector::Refresh() {
  ++refreshCount_;
  if (audioDevice) currentDeviceInfo = audioDevice->GetInfo();
}
