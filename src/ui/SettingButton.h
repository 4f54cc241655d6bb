#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/SettingButtonName.h"
#include "ui/SettingRows.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
class Transform;
}  // namespace engine
class LocalizedText;

// A button of the settings lists: opens a group page, an admin page, or runs a tester action.
class SettingButton : public SettingItem {
 public:
  engine::Ref<engine::Text> label;
  // The page this button opens, or none.
  engine::Ref<engine::GameObject> groupContent;
  engine::Ref<LocalizedText> localizedLabel;
  engine::Ref<engine::Button> button;
  // The reset button stays visible on the page this button opens.
  bool showReset = true;
  SettingButtonName buttonName = SettingButtonName::AboutView;
  std::function<void(SettingButton&)> OnClick;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  std::string GetTitleFromName() const;
  std::string GetTitle() const;

 private:
  engine::EventHandle clickHandle_ = 0;
};

// A collapsible header: remembers per label whether its group is open.
class SettingGroup : public SettingItem {
 private:
  struct State {
    engine::Event<> OnUpdate;
  };

 public:
  static constexpr engine::Shared<&State::OnUpdate> OnUpdate{};
  static constexpr const char* kVisibleKeyPrefix = "group_visible_";

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Transform> iconArrow;

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void OnStateChanged(bool open);
  void UpdateUI();
  bool IsOn() const;
  std::string VisibleKey() const;

 private:
  engine::EventHandle toggleHandle_ = 0;
};

// For a button that deletes every downloaded song.
class DeleteAllDownloadedSongsButton : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  void DeleteDownloadedSongs();
};
