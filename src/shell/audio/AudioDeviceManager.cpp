/*
 * Compares the detector's reports with one shared current record, and passes on only real changes,
 * to listeners and to analytics. Initialize must run first to subscribe both handlers. An addition
 * adopts the reported device, while a removal adopts whatever the detector now reads as current.
 */
#include "shell/audio/AudioDeviceManager.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "services/AnalyticsManager.h"
#include "shell/audio/AudioDeviceDetector.h"

void AudioDeviceManager::Initialize() {
  AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get();
  if (!detector) return;
  // Removing by owner first lets Initialize run again without doubling the handlers; the address
  // of current_ serves as the owner key.
  detector->OnAudioDeviceAdded.RemoveOwner(&current_);
  detector->OnAudioDeviceRemoved.RemoveOwner(&current_);
  detector->OnAudioDeviceAdded.Add(&AudioDeviceManager::OnAdded, &current_);
  detector->OnAudioDeviceRemoved.Add(&AudioDeviceManager::OnRemoved, &current_);
  initialized_ = true;
}

std::string AudioDeviceManager::GetAudioDeviceParams() {
  AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get();
  AudioDeviceInfoPtr info = detector ? detector->GetInfo() : nullptr;
  if (!info) return "None";
  return engine::Format("{0}.{1}", ToText(info->deviceType), info->deviceName);
}

bool AudioDeviceManager::IsNewAudioDevice(const AudioDeviceInfoPtr& info) {
  // The order matters: with nothing current, even null counts as new, but afterwards null does
  // not. The raw type is not compared, so the same name moving from TYPE_BLUETOOTH_A2DP to
  // TYPE_BLUETOOTH_SCO is no change.
  if (!current_) return true;
  if (!info) return false;
  return current_->deviceType != info->deviceType || current_->deviceName != info->deviceName;
}

std::string AudioDeviceManager::GetDeviceInfo(const AudioDeviceInfoPtr& info) {
  if (!info) return {};
  return engine::Format("audioDeviceInfo: deviceName = {0}, deviceType = {1}, deviceRawType = {2}", info->deviceName,
                        ToText(info->deviceType), info->deviceRawType);
}

void AudioDeviceManager::OnAdded(AudioDeviceInfoPtr info) {
  if (!IsNewAudioDevice(info)) return;
  // Set before the event, so listeners that read currentDeviceInfo get the new device.
  current_ = info;
  AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get();
  AudioDeviceInfoPtr detected = detector ? detector->GetInfo() : nullptr;
  std::string lines = GetDeviceInfo(info);
  if (detected) lines += "\n" + GetDeviceInfo(detected);
  engine::Log::Warning(lines);
  OnAudioDeviceChanged.Invoke();
  AnalyticsManager::LogAudioEvent(AudioEvent::extaudio_connect, *info);
}

void AudioDeviceManager::OnRemoved(AudioDeviceInfoPtr info) {
  AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get();
  AudioDeviceInfoPtr detected = detector ? detector->GetInfo() : nullptr;
  // Nothing readable is current after the removal: keep what we have.
  if (!detected || !IsNewAudioDevice(detected)) return;
  // If "Buds" is removed and the built-in output takes over, that output becomes current, while
  // the analytics event below still describes "Buds".
  current_ = detected;
  engine::Log::Warning(GetDeviceInfo(info) + "\n" + GetDeviceInfo(detected));
  OnAudioDeviceChanged.Invoke();
  if (info) AnalyticsManager::LogAudioEvent(AudioEvent::extaudio_disconnect, *info);
}
