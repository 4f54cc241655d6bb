#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/Singleton.h"
#include "shell/AudioDeviceInfo.h"

// Receives the platform's output messages, keeps the output last reported as current and raises
// per-device events. One for the process.
class AudioDeviceDetector : public engine::Component {
  struct State {
    engine::Ref<AudioDeviceDetector> instance;
  };
  static AudioDeviceDetector* FindOrMake();

 public:
  // The one detector, found or made ("AudioDeviceInfo", kept across loads) on first use.
  static constexpr engine::LazyInstance<&State::instance, &AudioDeviceDetector::FindOrMake> instance{};

  static constexpr float kRefreshDelay = 1.0f;

  AudioDeviceDetector();
  ~AudioDeviceDetector() override;
  void Awake() override;
  void OnDestroy() override;

  AudioDeviceInfoPtr GetInfo();
  void RegisterAudioDeviceEvents();

  // The messages the platform sends, each with a device text "name;raw type".
  void OnAudioDeviceAddedAndroid(const std::string& text);
  void OnAudioDeviceRemovedAndroid(const std::string& text);

  engine::Event<AudioDeviceInfoPtr> OnAudioDeviceAdded;
  engine::Event<AudioDeviceInfoPtr> OnAudioDeviceRemoved;

  // Replaces the platform adapter (tests stand in for the platform).
  void SetAudioDevice(std::unique_ptr<IAudioDevice> device) { audioDevice = std::move(device); }
  int refreshCount() const { return refreshCount_; }

 private:
  void HandleMessage(const std::string& text, bool added);
  void ScheduleRefresh();
  void Refresh();

  std::unique_ptr<IAudioDevice> audioDevice;
  AudioDeviceInfoPtr currentDeviceInfo;
  bool isRegistered = false;
  std::string refreshId_;
  int refreshCount_ = 0;
};
