/*
 * Turns text messages about the mute switch into a bool event and forwards the silent-mode request
 * to the native binding. A valid message that arrives while no event is set is dropped.
 */
#include "shell/MuteSwitchDetector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "shell/QvorlanNativeBinding.h"

void MuteSwitchDetector::Awake() {
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void MuteSwitchDetector::Start() {
  // An event set earlier is kept, since replacing it would lose its subscribers.
  if (!onMuteSwitchChanged) onMuteSwitchChanged = std::make_shared<engine::Event<bool>>();
}

void MuteSwitchDetector::OnMuteStateChanged(const std::string& message) {
  std::string lower = message;
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which plain char can produce.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower != "true" && lower != "false") {
    engine::Log::Warning("MuteSwitchDetector: unknown mute state " + message);
    return;
  }
  if (onMuteSwitchChanged) onMuteSwitchChanged->Invoke(lower == "true");
}

void MuteSwitchDetector::EnableSilentModeWithDelay() {
  char seconds[32];
  // Cut, not rounded, to two decimals.
  std::snprintf(seconds, sizeof seconds, "%.2f", std::floor(engine::Time::realtimeSinceStartup() * 100.0) / 100.0);
  engine::Log::Warning(std::string("EnableSilentModeWithDelay at time = ") + seconds);
  QvorlanNativeBinding::PlaySoundInSilentMode();
}
