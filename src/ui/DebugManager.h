#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "shell/SettingManager.h"

namespace engine {
class GameObject;
}

// Shows the on-screen log view to testers: in admin mode while ShowDebugLogs is on, else only
// when the scene asks for it. Kept across scene loads.
class DebugManager : public engine::Component {
 public:
  static constexpr int kSortingOrder = 900;

  engine::Ref<engine::GameObject> debugLogs;
  bool enableDebugLogs = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void LoadSettings();
  void OnSettingsChanged(const std::vector<SettingManager::SettingName>& changed);

  // The manager on its own canvas over every screen, with the log view along the bottom (which
  // lets every touch through).
  static DebugManager* Create();

 private:
  engine::EventHandle settingsHandle_ = 0;
};
