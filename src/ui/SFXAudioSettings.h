#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/audio/GeneralSFXManager.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class ColorState;

// One row of the testers' sound panel: a menu sound that can be replaced by an MP3 picked on the
// device, played, and put back to its default.
class LoadSFXItemView : public engine::Component {
 public:
  static constexpr const char* kMimeType = "audio/mpeg";
  static constexpr const char* kDefaultStatus = "default";

  engine::Ref<engine::Text> varName;
  GeneralSFXManager::SFX sfx = GeneralSFXManager::SFX::HomeBG1;
  engine::Ref<engine::Text> status;
  std::vector<engine::Ref<ColorState>> colorStates;
  std::function<void(GeneralSFXManager::SFX)> OnClickAction;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void OnLoadButtonClick();
  void OnResetButtonClick();
  void OnClick();
  void SetSelected(bool selected);

 private:
  void ShowStatus(const std::string& text);
};

// The testers' sound panel: its rows; clicking one selects it and plays its sound.
class SFXAudioSettings : public engine::Component {
 public:
  std::vector<engine::Ref<LoadSFXItemView>> items;

  // The panel with a row for every menu sound under parent.
  static SFXAudioSettings* Build(engine::GameObject* parent);

  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

// Empty stand-ins kept with the panels.
class LoadLocalSFX : public engine::Component {};
class TestComponent : public engine::Component {
 public:
  int value = 0;
};
