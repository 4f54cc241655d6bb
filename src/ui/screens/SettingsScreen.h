#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/ui/RecyclingListView.h"
#include "shell/SettingButtonName.h"
#include "shell/SettingManager.h"
#include "songs/ItemBaseData.h"
#include "ui/BackPressHandler.h"
#include "ui/SettingItemData.h"

class AnimatedUI;
class LocalizedText;
class SettingButton;
class SettingItem;
class ToggleSetting;
namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class VerticalLayoutGroup;
}  // namespace engine

// The settings page of the home menu, shown in the Settings state: the basic view of rows placed
// by hand, group pages that slide in over it (about, audio) and, in admin mode, the advanced pages
// of the tester table in a recycling list.
class SettingsScreen : public engine::Component,
                       public IBackPressListener,
                       public engine::IRecyclingListViewDataSource {
 public:
  using SettingName = SettingManager::SettingName;
  enum class SettingView { BasicSettings = 0, GroupSettings = 1, AdvancedSettings = 2 };

  // How long a view takes to slide in or out.
  static constexpr float kSlideSeconds = 0.2f;
  // The reference width; a wider screen pads its lists to keep the rows this wide.
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr int kExpireDelaySeconds = 20;
  static constexpr int kAdminTapsNeeded = 3;

 private:
  struct State {
    engine::Ref<SettingsScreen> instance;
    std::vector<std::shared_ptr<SettingItemData>> advancedSettingsData;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // The records of the advanced page open now.
  static constexpr engine::Shared<&State::advancedSettingsData> advancedSettingsData{};

  // Scene data.
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::Text> version;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Slider> sentitivitySlider;
  std::vector<engine::Ref<AnimatedUI>> animations;
  engine::Ref<AnimatedUI> settingView;
  engine::Ref<AnimatedUI> aboutView;
  engine::Ref<AnimatedUI> audioSettingView;
  engine::Ref<AnimatedUI> btnReset;
  engine::Ref<AnimatedUI> ResetBtn;
  engine::Ref<AnimatedUI> ResetAudioBtn;
  engine::Ref<LocalizedText> title;
  engine::Ref<ToggleSetting> adminModeSetting;
  engine::Ref<engine::VerticalLayoutGroup> listSettings;
  engine::Ref<engine::VerticalLayoutGroup> listAudioSettings;
  engine::Ref<engine::GameObject> aboutContent;
  engine::Ref<engine::ScrollRect> aboutScroll;
  engine::Ref<engine::ScrollRect> audioScroll;
  engine::Ref<engine::RectTransform> settingScreenRectTransform;
  engine::Ref<engine::GameObject> btnAdSetting;
  engine::Ref<engine::RecyclingListView> advancedSettingsListItem;
  engine::Ref<engine::GameObject> adsImpressionSetting;
  engine::Ref<engine::GameObject> deviceIdSetting;
  engine::Ref<engine::GameObject> variantNameSetting;
  std::vector<engine::Ref<SettingButton>> preAddedAdvancedSettings;
  // The template heights of the advanced list's cells, measured from these when the screen starts.
  engine::Ref<engine::RectTransform> buttonTemplate;
  engine::Ref<engine::RectTransform> sliderTemplate;
  engine::Ref<engine::RectTransform> dropdownTemplate;
  engine::Ref<engine::RectTransform> toggleTemplate;
  // The page the privacy-policy button opens.
  std::string privacyPolicyUrl = "https://dravonquil.example/privacy";

  // State.
  int tapCount = 0;
  bool adminModeEnabled = false;
  std::map<float, int> adminCondition{{2.0f, 0}, {3.0f, 0}, {4.0f, 0}, {5.0f, 0}};
  float currentSensitivity = 0.0f;
  bool interactable = false;
  bool resetSceneOnSave = false;
  SettingView currentView = SettingView::BasicSettings;
  engine::Ref<SettingButton> currentSettingGroup;
  SettingButtonName currentAdvancedSetting = SettingButtonName::AboutView;
  std::map<ListItemType, float> itemSize;
  engine::Vector2 positionCenter;
  engine::Vector2 positionLeft;
  engine::Vector2 positionRight;

  // The whole screen on the hub's canvas, hidden until shown.
  static SettingsScreen* Build(engine::GameObject* canvasParent);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Shows the screen after an interstitial; false when it is already shown or on its way.
  bool ShowAdsSettingScreen();
  void Show();
  bool OnBackPress() override;
  bool IsShown() const;

  void GoBack();
  void OnResetClick();
  void OnResetAudioClick();
  void ShowCredit();
  void ShowAudioSetting();
  void ShowPrivacyPolicy();
  void SendFeedback();
  void RateAndReview();
  void OnAdSettingClick();
  void ClearData();
  void ClearDataAndCheat();
  void TestAnimation();

  void OnSoundSettingChanged(bool on);
  void OnSensitivityChanged(float value);
  void OnSettingsUpdated(const std::vector<SettingName>& changed);

  void ShowSettingGroup(SettingButton& button);
  void HideSettingGroup(SettingButton* button);
  void ShowAdvancedSettings(SettingButton& button);
  void HideAdvancedSettings();
  void OnBack();
  void SaveBasicSettings();
  void SaveAdvancedSettings();
  void Hide();
  void ResetSettings();
  void OnButtonClick(SettingButton& button);
  void SetSeasonalBeforeExpired(int seconds);
  void UpdatePadding();
  void ApplyVisibility(bool admin);

  int GetNumberOfCells(engine::RecyclingListView& list) override;
  float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

  // The setting rows directly under the basic list, in order.
  std::vector<SettingItem*> BasicRows() const;

 private:
  void InitAdvancedSettings();
  void ReadViewPositions();
  void MoveList(engine::RectTransform* view, engine::Vector2 target, bool hide);
  engine::RectTransform* BasicView() const;
  engine::RectTransform* AdvancedView() const;
  void SetTitleKey(const std::string& key);
  void SetTitleLiteral(const std::string& text);
  void ReloadBasicRows();
  // A wipe of every stored preference asks first, saying so; quit closes the game afterwards.
  void ConfirmWipe(const std::string& titleText, const std::string& message, std::function<void()> wipe, bool quit);

  bool showRequested_ = false;
  engine::EventHandle settingsHandle_ = 0;
  engine::EventHandle soundHandle_ = 0;
  engine::EventHandle sensitivityHandle_ = 0;
  engine::EventHandle languageHandle_ = 0;
};
