/*
 * Runs the settings screen: a basic list, group pages that slide in from the right, and an
 * advanced list whose cells are built on demand. Opening and leaving both pass through an
 * interstitial whose callback continues the work, and currentView decides what a step back does.
 * Edits stay in the row records until a view is left: leaving the advanced list saves its records,
 * and leaving the basic list saves its rows and then hides the screen. The interactable flag
 * blocks input while a slide runs, and resetSceneOnSave collects changes that need a scene reload
 * on the way out.
 */
#include "ui/screens/SettingsScreen.h"

#include <cmath>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "events/SeasonalEventManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "songs/DownloadManager2.h"
#include "track/SongPlayer.h"
#include "ui/AdvancedSettingsData.h"
#include "ui/AnimatedUI.h"
#include "ui/DailyRewardResetButton.h"
#include "ui/DebugInformation.h"
#include "ui/PopupManager.h"
#include "ui/RateManager.h"
#include "ui/SettingButton.h"
#include "ui/SettingRowBuild.h"
#include "ui/SettingRows.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

using SettingName = SettingManager::SettingName;
// These two are translation keys for SetTitleKey; titles that are already plain text go through
// SetTitleLiteral instead.
constexpr const char* kSettingTitle = "setting_title";
constexpr const char* kAboutTitle = "about_title";

// Used for the log line in OnBack. The return after the switch covers a value outside the enum, so
// the function still yields a string.
std::string ViewName(SettingsScreen::SettingView view) {
  switch (view) {
    case SettingsScreen::SettingView::BasicSettings: return "BasicSettings";
    case SettingsScreen::SettingView::GroupSettings: return "GroupSettings";
    case SettingsScreen::SettingView::AdvancedSettings: return "AdvancedSettings";
  }
  return "BasicSettings";
}

// Passes null through, so callers can chain it on an optional object and test only the final
// result.
engine::RectTransform* RectOf(engine::GameObject* object) {
  return object ? object->GetTransform<engine::RectTransform>() : nullptr;
}

// These messages go to ConfirmWipe, which shows them as written and not as translation keys.
constexpr const char* kClearDataMessage = "Application will be closed. Do you want to continue?";
constexpr const char* kDailyRewardResetMessage =
    "Every stored setting and all progress will be deleted. Do you want to continue?";
constexpr const char* kClearSeasonalMessage =
    "Every stored setting and all progress will be deleted and the game closed. Do you wish to continue?";

void NotAvailable(SettingButtonName name) {
  GameSystem::Log("SettingScreen: " + ToText(name) + " is not available in this version", LogLevel::Warning);
}

}  // namespace

// Sets the shared instance and the admin state, then hooks up the controls. The handles returned
// by Add are kept because OnDestroy needs them to remove these exact listeners.
void SettingsScreen::Awake() {
  instance = engine::Ref<SettingsScreen>(this);
  adminModeEnabled = SettingManager::IsAdmin();
  currentSensitivity = SettingManager::GetFloat(SettingName::TouchSensitivity);
  // Covers just the rows that already exist in the list. The advanced buttons are created later by
  // InitAdvancedSettings, which sets their visibility itself.
  ApplyVisibility(adminModeEnabled);
  if (engine::Toggle* sound = soundToggle.Get())
    soundHandle_ = sound->onValueChanged.Add([this](bool on) { OnSoundSettingChanged(on); }, this);
  if (engine::Slider* slider = sentitivitySlider.Get())
    sensitivityHandle_ = slider->onValueChanged.Add([this](float v) { OnSensitivityChanged(v); }, this);
  // The language manager applies what the language row picks.
  languageHandle_ = LanguageDropdownSetting::OnLanguageChanged.Add(
      [](int index) {
        // The manager is looked up at the time of the event, so a language change with no manager
        // present is simply ignored.
        if (LocalizationManager* manager = LocalizationManager::instance.Get())
          manager->OnLanguageChangedInSetting(index);
      },
      this);
}

// Subscribes to settings changes only when no handle is held, because Hide may also have
// subscribed and a second listener would run OnSettingsUpdated twice per change.
void SettingsScreen::OnEnable() {
  BackPressHandler::AddListener(this);
  if (!settingsHandle_)
    settingsHandle_ = SettingManager::OnSettingsChanged.Add(
        [this](const std::vector<SettingName>& changed) { OnSettingsUpdated(changed); }, this);
  // The ad settings button is hidden only when a consent module exists and says consent is not
  // required. With no module the button stays, and OnAdSettingClick logs a warning.
  const CMPWrapper* consent = CMPWrapper::Instance.Get();
  if (engine::GameObject* button = btnAdSetting.Get()) button->SetActive(!consent || consent->isRequire);
}

void SettingsScreen::OnDisable() {
  BackPressHandler::RemoveListener(this);
  SettingManager::OnSettingsChanged.Remove(settingsHandle_);
  // Zero means not subscribed. Without this reset the check in OnEnable would see the old handle
  // and never listen again.
  settingsHandle_ = 0;
}

// Padding is widened at once, while the advanced setup waits for the end of the frame.
void SettingsScreen::Start() {
  UpdatePadding();
  engine::Ref<SettingsScreen> self(this);
  // The reference is passed as a parameter, not captured, because a coroutine copies its
  // parameters into its own frame, while captures live in the lambda object, which is gone before
  // the routine resumes.
  engine::StartRoutine(this, [](engine::Ref<SettingsScreen> screen) -> engine::Routine {
    co_await engine::EndOfFrame();
    if (SettingsScreen* s = screen.Get()) s->InitAdvancedSettings();
  }(self));
}

// Undoes the subscriptions from Awake and kills the tweens tagged with this screen's id, which
// include the slides and the delayed deactivation.
void SettingsScreen::OnDestroy() {
  if (engine::Toggle* sound = soundToggle.Get()) sound->onValueChanged.Remove(soundHandle_);
  if (engine::Slider* slider = sentitivitySlider.Get()) slider->onValueChanged.Remove(sensitivityHandle_);
  LanguageDropdownSetting::OnLanguageChanged.Remove(languageHandle_);
  engine::Tweens::Kill(engine::TweenId(this));
  // Clears the shared instance only if it still points here, so a newer screen that has already
  // registered itself is left in place.
  if (instance.Get() == this) instance.Reset();
}

// --- Showing and leaving

bool SettingsScreen::ShowAdsSettingScreen() {
  // The hub asks on the state change and the home button asks again; one showing is enough.
  if (showRequested_ || IsShown()) return false;
  // Set before the ad is requested, so a second request made while the ad is up returns false. The
  // callback clears it just before showing the screen, whatever result the ad reports.
  showRequested_ = true;
  engine::Ref<SettingsScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (SettingsScreen* s = self.Get()) {
          s->showRequested_ = false;
          s->Show();
        }
      },
      false);
  return true;
}

// Starts a fresh visit: the reload flag is cleared, input is enabled and the basic rows are read
// again from storage, so edits that were never saved do not reappear.
void SettingsScreen::Show() {
  AdsManager::ResetLastFsImpressionFromScreen();
  AnalyticsManager::SetAdLocation(AdsLocation::setting);
  gameObject()->SetActive(true);
  resetSceneOnSave = false;
  adminModeEnabled = SettingManager::IsAdmin();
  interactable = true;
  for (const auto& part : animations) {
    if (AnimatedUI* ui = part.Get()) ui->Appear();
  }
  ReloadBasicRows();
}

// An active object is not enough. After Hide the object stays active while its parts animate out,
// but interactable is already false, so the screen counts as closed and can be requested again.
bool SettingsScreen::IsShown() const {
  return gameObject()->activeSelf() && interactable;
}

bool SettingsScreen::OnBackPress() {
  if (interactable) GoBack();
  return false;
}

// Entry point for leaving a view. The step itself happens in OnBack once the interstitial has
// finished, and the weak reference covers a screen destroyed in the meantime.
void SettingsScreen::GoBack() {
  if (!interactable) return;
  engine::Ref<SettingsScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (SettingsScreen* s = self.Get()) s->OnBack();
      },
      false);
}

void SettingsScreen::OnBack() {
  engine::Log::Info("SettingScreen:onBack currentView = " + ViewName(currentView));
  // Tested again because GoBack checked before the ad; a slide or another back step may have
  // started since.
  if (!interactable) return;
  // One call goes back one level: the advanced list and a group page return to the basic list, and
  // only the basic list leaves the screen.
  switch (currentView) {
    case SettingView::AdvancedSettings:
      AnalyticsManager::SetAdLocation(AdsLocation::setting);
      HideAdvancedSettings();
      break;
    case SettingView::GroupSettings:
      AnalyticsManager::SetAdLocation(AdsLocation::setting);
      SetTitleKey(kSettingTitle);
      HideSettingGroup(currentSettingGroup.Get());
      break;
    case SettingView::BasicSettings:
      // Stops listening before saving, so the screen does not react to its own save. If leaving is
      // refused, Hide subscribes again.
      SettingManager::OnSettingsChanged.Remove(settingsHandle_);
      settingsHandle_ = 0;
      // Must run before Hide, because saving may set resetSceneOnSave, which Hide reads to choose
      // between a reload and a plain close.
      SaveBasicSettings();
      Hide();
      break;
  }
}

// Has three outcomes: reload the scene if a saved change asks for it, stay open if the state
// machine is absent or refuses, or animate out and deactivate afterwards.
void SettingsScreen::Hide() {
  StatesManager* machine = StatesManager::instance.Get();
  if (resetSceneOnSave) {
    interactable = false;
    if (machine) machine->ReloadScene();
    return;
  }
  // The state change is tried before anything visible happens, so a refusal leaves the parts in
  // place and input enabled.
  if (!machine || !machine->ChangeToHome(false)) {
    // Refused: the screen stays as it is, and listens to the settings again.
    if (!settingsHandle_)
      settingsHandle_ = SettingManager::OnSettingsChanged.Add(
          [this](const std::vector<SettingName>& changed) { OnSettingsUpdated(changed); }, this);
    return;
  }
  for (const auto& part : animations) {
    if (AnimatedUI* ui = part.Get()) ui->Disappear();
  }
  interactable = false;
  engine::Ref<SettingsScreen> self(this);
  // Waits for twice the slide time before deactivating, which leaves the parts time to disappear
  // first.
  engine::Tweens::DelayedCall(
      kSlideSeconds * 2,
      [self] {
        SettingsScreen* s = self.Get();
        // The screen may have been reopened during the delay. Show sets interactable again, and a
        // request still waiting for its ad has showRequested_ set; in both cases the object must
        // stay active.
        if (s && !s->interactable && !s->showRequested_) s->gameObject()->SetActive(false);
      },
      true)
      .SetId(engine::TweenId(this));
}

// --- Rows of the basic view

std::vector<SettingItem*> SettingsScreen::BasicRows() const {
  std::vector<SettingItem*> rows;
  engine::GameObject* list = content.Get();
  if (!list) return rows;
  const engine::Transform& parent = list->transform();
  for (int i = 0; i < parent.childCount(); ++i) {
    if (auto* item = parent.GetChild(i)->gameObject()->GetComponent<SettingItem>()) rows.push_back(item);
  }
  return rows;
}

void SettingsScreen::ReloadBasicRows() {
  for (SettingItem* item : BasicRows()) {
    // Rows that are not a SettingBase hold no stored value here and are passed over. The record is
    // loaded first because the row then redraws from it.
    if (auto* row = dynamic_cast<SettingBase*>(item)) {
      row->Record()->LoadSettingValue();
      row->Reload();
    }
  }
}

// Writes the modified rows to their settings, then reports all changed names in a single
// SaveSettings call. If nothing changed, no save is made.
void SettingsScreen::SaveBasicSettings() {
  std::vector<SettingName> changed;
  for (SettingItem* item : BasicRows()) {
    auto* row = dynamic_cast<SettingBase*>(item);
    if (!row || !row->IsModified()) continue;
    changed.push_back(row->key);
    row->Record()->SaveSettingValue();
    // One such row is enough. The flag is never cleared here, so a request raised earlier by the
    // advanced list or by the feedback popup survives.
    if (row->ResetSceneOnChange) resetSceneOnSave = true;
  }
  if (!changed.empty()) SettingManager::SaveSettings(changed);
}

// Works on the records and not on the cells, since cells are recycled and a record scrolled out of
// view has none. Needs ShowAdvancedSettings to have filled the data first.
void SettingsScreen::SaveAdvancedSettings() {
  std::vector<SettingName> changed;
  for (const auto& record : advancedSettingsData.value()) {
    if (!record->IsModified()) continue;
    changed.push_back(record->key);
    record->SaveSettingValue();
    GameSystem::Log("Save settings:" + SettingManager::Key(record->key) + " = " + record->GetStringValue(),
                    LogLevel::Debug);
    // The reload does not happen now; the flag waits until the basic list is left and Hide reads
    // it.
    if (record->resetSceneOnChanged) resetSceneOnSave = true;
  }
  if (changed.empty()) return;
  SettingManager::SaveSettings(changed, currentAdvancedSetting);
  SettingManager::SaveAll();
}

// Only a change of AdminMode affects this screen, since it decides which rows are visible; other
// names are skipped, and one match is enough.
void SettingsScreen::OnSettingsUpdated(const std::vector<SettingName>& changed) {
  for (SettingName name : changed) {
    if (name != SettingName::AdminMode) continue;
    adminModeEnabled = SettingManager::IsAdmin();
    ApplyVisibility(adminModeEnabled);
    return;
  }
}

void SettingsScreen::ApplyVisibility(bool admin) {
  for (SettingItem* item : BasicRows()) {
    bool shown = true;
    switch (item->visiblity) {
      case AdvancedVisibility::AlwaysHidden: shown = false; break;
      case AdvancedVisibility::HideOnAdvanced: shown = !admin; break;
      case AdvancedVisibility::ShowOnAdvanced: shown = admin; break;
      case AdvancedVisibility::AlwaysVisible: shown = true; break;
      // Its owner shows and hides it.
      case AdvancedVisibility::ManualControl: continue;
    }
    item->gameObject()->SetActive(shown);
  }
}

// --- The admin gesture

void SettingsScreen::OnSensitivityChanged(float value) {
  currentSensitivity = value;
  tapCount = 0;
}

// Counts how often sound is switched on at each listed slider position and turns on admin mode
// once every entry in adminCondition has passed the limit. Switching off is not counted, and
// nothing is counted once admin mode is on.
void SettingsScreen::OnSoundSettingChanged(bool on) {
  if (adminModeEnabled || !on) return;
  ++tapCount;
  // Rounded down to match the whole-number keys: a slider value of 2.7 counts for the entry at 2.
  const float position = std::floor(currentSensitivity);
  auto it = adminCondition.find(position);
  // An entry follows the running count until it exceeds the limit and is then frozen. If the limit
  // were 3, four switch-ons would store 1, 2, 3 and 4; the entry is then done and keeps its 4 when
  // the slider moves on. An unfinished entry starts over, because the next visit overwrites it
  // with 1.
  if (it != adminCondition.end() && it->second <= kAdminTapsNeeded) it->second = tapCount;
  for (const auto& [at, count] : adminCondition) {
    if (count <= kAdminTapsNeeded) return;
  }
  adminModeEnabled = true;
  SettingManager::SetInt(SettingName::AdminMode, 1);
  if (ToggleSetting* admin = adminModeSetting.Get()) {
    // The admin row still holds the old value in its record, so it is loaded again before
    // redrawing. Otherwise the row would show admin mode as off.
    admin->ToggleData().LoadSettingValue();
    admin->Reload();
  }
  ApplyVisibility(true);
}

// --- Pages

engine::RectTransform* SettingsScreen::BasicView() const {
  AnimatedUI* view = settingView.Get();
  return view ? RectOf(view->gameObject()) : nullptr;
}

engine::RectTransform* SettingsScreen::AdvancedView() const {
  engine::RecyclingListView* list = advancedSettingsListItem.Get();
  return list ? RectOf(list->gameObject()) : nullptr;
}

void SettingsScreen::SetTitleKey(const std::string& key) {
  if (LocalizedText* text = title.Get()) text->ChangeTranslationKey(key);
}

void SettingsScreen::SetTitleLiteral(const std::string& text) {
  if (LocalizedText* t = title.Get()) t->SetTextLocalized(text);
}

// Starts one horizontal slide and blocks input until it ends. A page change calls this twice, once
// for the view leaving and once for the view arriving, with the same duration. A null view is
// ignored and leaves interactable untouched.
void SettingsScreen::MoveList(engine::RectTransform* view, engine::Vector2 target, bool hide) {
  if (!view) return;
  interactable = false;
  engine::Ref<SettingsScreen> self(this);
  engine::Ref<engine::RectTransform> moved(view);
  engine::UiTweens::AnchorPosX(*view, target.x, kSlideSeconds)
      .SetUpdate(true)
      .SetId(engine::TweenId(this))
      .OnComplete([self, moved, hide] {
        SettingsScreen* s = self.Get();
        if (!s) return;
        s->interactable = true;
        // The leaving view is switched off only after it has slid out, so it remains visible
        // during the move. The reference is tested because the view may be gone by then.
        if (hide && moved) moved->gameObject()->SetActive(false);
      });
}

// Opens the page that belongs to a button: the basic list slides out to the left while the page
// comes in from the right. A button without a page does nothing.
void SettingsScreen::ShowSettingGroup(SettingButton& button) {
  if (!interactable) return;
  engine::RectTransform* page = RectOf(button.groupContent.Get());
  if (!page) return;
  currentView = SettingView::GroupSettings;
  currentSettingGroup = engine::Ref<SettingButton>(&button);
  // Placed off to the right before it is activated, so the page does not appear for a moment at
  // its last position.
  page->SetAnchoredPosition(positionRight);
  page->gameObject()->SetActive(true);
  MoveList(BasicView(), positionLeft, true);
  MoveList(page, positionCenter, false);
  // A normalized vertical position of 1 is the top, so the page opens there and not where it was
  // last scrolled to.
  if (auto* scroll = page->gameObject()->GetComponentInChildren<engine::ScrollRect>())
    scroll->SetVerticalNormalizedPosition(1.0f);
  SetTitleLiteral(button.GetTitle());
  if (!button.showReset) {
    if (AnimatedUI* reset = btnReset.Get()) reset->Disappear();
  }
  // Has to come after the title is set above, because ShowCredit replaces it with the translated
  // about title.
  if (button.buttonName == SettingButtonName::AboutView) ShowCredit();
}

// Returns to the basic list. The button may be null if it was destroyed while its page was open;
// the list still slides back, and only the page and reset button steps are skipped.
void SettingsScreen::HideSettingGroup(SettingButton* button) {
  SetTitleKey(kSettingTitle);
  currentView = SettingView::BasicSettings;
  engine::RectTransform* page = button ? RectOf(button->groupContent.Get()) : nullptr;
  if (page) page->SetAnchoredPosition(positionRight);
  if (engine::RectTransform* basic = BasicView()) {
    // ShowSettingGroup deactivated this view when its slide ended, so it must be active again
    // before it moves back.
    basic->gameObject()->SetActive(true);
    MoveList(basic, positionCenter, false);
  }
  if (page) {
    // The page jumps out of view at once; the basic view slides back over it.
    page->gameObject()->SetActive(false);
  }
  // Mirrors ShowSettingGroup: the reset button comes back only if this page had removed it.
  if (button && !button->showReset) {
    if (AnimatedUI* reset = btnReset.Get()) reset->Appear();
  }
  AnalyticsManager::SetAdLocation(AdsLocation::setting);
}

// Fills the shared advanced list with the records of one category and slides it in. A category
// without records leaves the current view as it is.
void SettingsScreen::ShowAdvancedSettings(SettingButton& button) {
  currentAdvancedSetting = button.buttonName;
  const AdvancedSettingsData::Records* records = AdvancedSettingsData::Find(button.buttonName);
  if (!records) return;
  advancedSettingsData = *records;
  SetTitleLiteral(SettingManager::AddSpacesToSentence(ToText(button.buttonName)));
  // Values are loaded before the list is rebuilt, since the cells take what they show from these
  // records.
  for (const auto& record : *records) record->LoadSettingValue();
  engine::RecyclingListView* list = advancedSettingsListItem.Get();
  if (list) {
    list->gameObject()->SetActive(true);
    list->ReloadData(0.0f);
  }
  currentView = SettingView::AdvancedSettings;
  MoveList(BasicView(), positionLeft, true);
  MoveList(AdvancedView(), positionCenter, false);
}

// Saves before the slide starts, while the records of the category being left are still the
// current ones.
void SettingsScreen::HideAdvancedSettings() {
  SetTitleKey(kSettingTitle);
  currentView = SettingView::BasicSettings;
  SaveAdvancedSettings();
  if (engine::RectTransform* basic = BasicView()) {
    basic->gameObject()->SetActive(true);
    MoveList(basic, positionCenter, false);
  }
  MoveList(AdvancedView(), positionRight, true);
}

void SettingsScreen::ShowCredit() {
  SetTitleKey(kAboutTitle);
  if (engine::ScrollRect* scroll = aboutScroll.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
  if (AnimatedUI* reset = btnReset.Get()) reset->SetDisappear();
  AnalyticsManager::SetAdLocation(AdsLocation::about);
  engine::Ref<engine::GameObject> about = aboutContent;
  // The rebuild waits one frame so that the page just activated can settle first. The box is
  // passed as a reference and may be gone by then, which RectOf turns into a null that is skipped.
  engine::StartRoutine(this, [](engine::Ref<engine::GameObject> box) -> engine::Routine {
    co_await engine::NextFrame();
    if (engine::RectTransform* rect = RectOf(box.Get())) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }(about));
}

void SettingsScreen::ShowAudioSetting() {
  SetTitleLiteral("Audio Setting");
  for (AnimatedUI* part : {settingView.Get(), aboutView.Get(), ResetBtn.Get()}) {
    if (part) part->Disappear();
  }
  for (AnimatedUI* part : {audioSettingView.Get(), ResetAudioBtn.Get()}) {
    if (part) part->Appear();
  }
  if (engine::ScrollRect* scroll = audioScroll.Get()) scroll->SetVerticalNormalizedPosition(1.0f);
}

// Derives the three resting places from the basic view. With the view at x = 0 and a width of
// 1080, left is -1080 and right is 1080, so a parked page lies exactly one width away. The basic
// view must be at its centre position when this runs, as that is taken as the reference.
void SettingsScreen::ReadViewPositions() {
  engine::RectTransform* basic = BasicView();
  if (!basic) return;
  positionCenter = basic->anchoredPosition();
  const float width = basic->rect().width;
  positionLeft = {positionCenter.x - width, positionCenter.y};
  positionRight = {positionCenter.x + width, positionCenter.y};
  // Parks the advanced list on the right, which is where its first slide in has to start.
  if (engine::RectTransform* list = AdvancedView()) list->SetAnchoredPosition(positionRight);
}

// On screens wider than the reference, splits the extra width between left and right padding so
// the rows keep their width. Narrower or equal screens are left alone.
void SettingsScreen::UpdatePadding() {
  engine::RectTransform* screen = settingScreenRectTransform.Get();
  if (!screen) return;
  const float width = screen->rect().width;
  if (width <= kReferenceWidth) return;
  // Rounded down to whole units: a screen 101 units wider gets 50 on each side.
  const float extra = std::floor((width - kReferenceWidth) / 2.0f);
  engine::RectOffset padding;
  if (engine::VerticalLayoutGroup* list = listSettings.Get()) {
    padding = list->padding();
    padding.left += extra;
    padding.right += extra;
    list->SetPadding(padding);
  }
  // Left and right are copied as final values, not added, so the advanced and audio lists line up
  // with the main list; their top and bottom padding is unchanged.
  if (engine::RecyclingListView* advanced = advancedSettingsListItem.Get()) {
    advanced->padding.left = padding.left;
    advanced->padding.right = padding.right;
  }
  if (engine::VerticalLayoutGroup* audio = listAudioSettings.Get()) {
    engine::RectOffset audioPadding = audio->padding();
    audioPadding.left = padding.left;
    audioPadding.right = padding.right;
    audio->SetPadding(audioPadding);
  }
}

// Prepares what the advanced list needs: row heights, the data source, the slide positions and one
// button per category. It runs at the end of the first frame, started from Start.
void SettingsScreen::InitAdvancedSettings() {
  const std::pair<ListItemType, engine::RectTransform*> templates[] = {
      {ListItemType::SettingButton, buttonTemplate.Get()},
      {ListItemType::SettingDropdown, dropdownTemplate.Get()},
      {ListItemType::SettingSlider, sliderTemplate.Get()},
      {ListItemType::SettingToggle, toggleTemplate.Get()},
      {ListItemType::SettingInformation, RectOf(deviceIdSetting.Get())}};
  for (const auto& [type, rect] : templates) {
    if (!rect) continue;
    // The height is measured while the template is still active, then the template is hidden.
    // GetCellViewSize later answers from this table, so it needs no cell to know a row's size.
    itemSize[type] = rect->rect().height;
    rect->gameObject()->SetActive(false);
  }
  if (engine::RecyclingListView* list = advancedSettingsListItem.Get()) {
    list->SetDataSource(this);
    list->gameObject()->SetActive(false);
  }
  engine::Ref<SettingsScreen> self(this);
  engine::StartRoutine(this, [](engine::Ref<SettingsScreen> screen) -> engine::Routine {
    // Waits for another full frame, so the view width is read after the layout has taken in the
    // padding and the rows added below.
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    if (SettingsScreen* s = screen.Get()) s->ReadViewPositions();
  }(self));
  // Buttons placed in the scene that own a page open it as a group; those without a page keep
  // whatever handler they have.
  for (const auto& button : preAddedAdvancedSettings) {
    SettingButton* b = button.Get();
    if (!b || !b->groupContent) continue;
    b->OnClick = [self](SettingButton& clicked) {
      if (SettingsScreen* s = self.Get()) s->ShowSettingGroup(clicked);
    };
  }
  engine::GameObject* list = content.Get();
  if (!list) return;
  // Categories from the data get a button built at run time, which opens the advanced list and not
  // a page of its own.
  for (const auto& [name, records] : AdvancedSettingsData::Data()) {
    SettingButton* button = settingrows::Button(list, name);
    auto record = std::make_shared<SettingButtonData>();
    record->itemType = ListItemType::SettingButton;
    record->buttonName = name;
    button->SetData(record);
    button->OnClick = [self](SettingButton& clicked) {
      if (SettingsScreen* s = self.Get()) s->ShowAdvancedSettings(clicked);
    };
    button->gameObject()->SetName(ToText(name));
    button->visiblity = AdvancedVisibility::ShowOnAdvanced;
    // Set directly because Awake applied the visibility before these buttons existed. Later
    // changes reach them through ApplyVisibility, which finds them by the flag set above.
    button->gameObject()->SetActive(SettingManager::IsAdmin());
  }
  // Keeps the version text below the buttons just added.
  if (engine::Text* text = version.Get()) text->transform().SetAsLastSibling();
}

// --- The advanced list

int SettingsScreen::GetNumberOfCells(engine::RecyclingListView&) {
  return static_cast<int>(advancedSettingsData->size());
}

// Looks up the height measured for the row's type. An index out of range or a type with no
// measured template gives 0.
float SettingsScreen::GetCellViewSize(engine::RecyclingListView&, int dataIndex) {
  const auto& records = advancedSettingsData.value();
  if (dataIndex < 0 || dataIndex >= static_cast<int>(records.size())) return 0.0f;
  auto it = itemSize.find(records[dataIndex]->itemType);
  return it == itemSize.end() ? 0.0f : it->second;
}

// Supplies the cell for one record. Ordinary rows take a cell from the list by its type name,
// while information rows use single views that are placed in the list when needed. Returns null
// for a bad index, an unknown type or a missing view.
engine::RecyclingListViewCell* SettingsScreen::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
  const auto& records = advancedSettingsData.value();
  if (dataIndex < 0 || dataIndex >= static_cast<int>(records.size())) return nullptr;
  const std::shared_ptr<SettingItemData>& record = records[dataIndex];
  engine::RecyclingListViewCell* cell = nullptr;
  switch (record->itemType) {
    case ListItemType::SettingButton: {
      auto* button = dynamic_cast<SettingButton*>(list.GetCellView("SettingButton"));
      if (button) {
        engine::Ref<SettingsScreen> self(this);
        // Assigned each time a cell is handed out. The handler acts on the button it receives, so
        // a cell reused for another record triggers that record's action.
        button->OnClick = [self](SettingButton& clicked) {
          if (SettingsScreen* s = self.Get()) s->OnButtonClick(clicked);
        };
      }
      cell = button;
      break;
    }
    case ListItemType::SettingToggle: cell = list.GetCellView("SettingToggle"); break;
    case ListItemType::SettingSlider: cell = list.GetCellView("SettingSlider"); break;
    case ListItemType::SettingDropdown: cell = list.GetCellView("SettingDropdown"); break;
    case ListItemType::SettingInformation: {
      engine::GameObject* view = nullptr;
      // Each information key has exactly one view, so a key must not appear twice in a category:
      // the second row would take the view away from the first.
      if (record->key == SettingName::VariantName) view = variantNameSetting.Get();
      if (record->key == SettingName::AdsImpressionData) view = adsImpressionSetting.Get();
      if (record->key == SettingName::DeviceId) view = deviceIdSetting.Get();
      if (!view) return nullptr;
      if (engine::RectTransform* listContent = list.content()) view->transform().SetParent(listContent, false);
      // Read again on every showing: the impression or variant may have changed since.
      if (auto* panel = view->GetComponent<DebugInformation>()) panel->Refresh();
      cell = view->GetComponent<engine::RecyclingListViewCell>();
      break;
    }
    default: return nullptr;
  }
  if (!cell) return nullptr;
  // Needed because InitAdvancedSettings deactivated the templates, among them the device id view
  // that is used here directly.
  cell->gameObject()->SetActive(true);
  if (auto* view = dynamic_cast<ItemBaseView*>(cell)) view->SetData(record);
  return cell;
}

// --- Buttons

void SettingsScreen::OnResetClick() {
  if (!interactable) return;
  engine::Ref<SettingsScreen> self(this);
  PopupManager::ShowConfirmWithTranslation(LocalizationManager::POPUP_MSG_RESET_CONFIRM_TITLE,
                                           LocalizationManager::POPUP_MSG_RESET_CONFIRM_QUESTION, [self] {
                                             if (SettingsScreen* s = self.Get()) s->ResetSettings();
                                           });
}

// Unlike OnResetClick, this resets at once without asking.
void SettingsScreen::OnResetAudioClick() {
  if (!interactable) return;
  GeneralSFXManager::ResetAll();
}

// Resets just the view that is open. Called after the user confirms in the popup, so it reads
// currentView at that moment.
void SettingsScreen::ResetSettings() {
  switch (currentView) {
    case SettingView::AdvancedSettings:
      for (const auto& record : advancedSettingsData.value()) record->ResetToDefault();
      break;
    case SettingView::GroupSettings: {
      SettingButton* group = currentSettingGroup.Get();
      if (!group) return;
      // Audio values are reset through their own managers, not through rows, so this page returns
      // before the row search below.
      if (group->buttonName == SettingButtonName::AudioSettings) {
        SongPlayer::ResetAudio();
        GeneralSFXManager::ResetAll();
        return;
      }
      engine::GameObject* page = group->groupContent.Get();
      // The rows sit two levels down, under the first child of the page's first child. Rows nested
      // elsewhere are not reset, and a page without that structure is left alone.
      engine::Transform* first = page && page->transform().childCount() > 0 ? page->transform().GetChild(0) : nullptr;
      engine::Transform* scroll = first && first->childCount() > 0 ? first->GetChild(0) : nullptr;
      if (!scroll) return;
      for (int i = 0; i < scroll->childCount(); ++i) {
        if (auto* row = scroll->GetChild(i)->gameObject()->GetComponent<SettingBase>()) row->ResetDefault();
      }
      break;
    }
    case SettingView::BasicSettings:
      for (SettingItem* item : BasicRows()) {
        auto* row = dynamic_cast<SettingBase*>(item);
        // AdminMode is left out so that resetting the basic settings does not change the admin
        // state.
        if (row && row->key != SettingName::AdminMode) row->ResetDefault();
      }
      break;
  }
}

void SettingsScreen::ShowPrivacyPolicy() {
  if (!interactable) return;
  engine::Application::OpenURL(privacyPolicyUrl);
}

// The feedback popup can change the admin setting. When it closes, the stored state is compared
// with the one held here, and only a difference updates the rows and requests a scene reload on
// leaving.
void SettingsScreen::SendFeedback() {
  if (!interactable) return;
  engine::Ref<SettingsScreen> self(this);
  PopupManager::ShowFeedback([self] {
    SettingsScreen* s = self.Get();
    if (!s || SettingManager::IsAdmin() == s->adminModeEnabled) return;
    s->adminModeEnabled = SettingManager::IsAdmin();
    s->ApplyVisibility(s->adminModeEnabled);
    if (ToggleSetting* admin = s->adminModeSetting.Get()) {
      admin->ToggleData().LoadSettingValue();
      admin->Reload();
    }
    s->resetSceneOnSave = true;
  });
}

void SettingsScreen::RateAndReview() {
  if (!interactable) return;
  RateManager::ForceShowRate();
}

// Here the module is looked up again, because the button is also visible when none exists.
void SettingsScreen::OnAdSettingClick() {
  if (CMPWrapper* consent = CMPWrapper::Instance.Get()) {
    consent->ForceShowConsentForm();
  } else {
    GameSystem::Log("SettingScreen: no consent module to show the form", LogLevel::Warning);
  }
}

// Shared by the destructive actions. Nothing is deleted until the user confirms, and the wipe runs
// before the quit so that it is finished when the application closes. The wipe must be callable,
// since an empty std::function throws when invoked.
void SettingsScreen::ConfirmWipe(const std::string& titleText, const std::string& message, std::function<void()> wipe,
                                 bool quit) {
  PopupManager::ShowConfirmWithoutTranslation(titleText, message, [wipe = std::move(wipe), quit] {
    wipe();
    if (quit) engine::Application::Quit();
  });
}

void SettingsScreen::ClearData() {
  if (!interactable) return;
  ConfirmWipe(
      "Clear Data", kClearDataMessage, [] { GameSystem::ClearData(); }, true);
}

void SettingsScreen::ClearDataAndCheat() {
  ConfirmWipe(
      "Clear Data", kClearDataMessage, [] { GameSystem::ClearDataAndCheat(); }, true);
}

// Loads the animation test scene behind the loading screen, but only if that scene is registered;
// otherwise it logs a warning and stays here.
void SettingsScreen::TestAnimation() {
  if (!engine::SceneManager::IsRegistered("Animation Testing")) {
    NotAvailable(SettingButtonName::AnimationTesting);
    return;
  }
  PopupManager::ShowLoadingScreen([] {
    GameSystem::LoadSceneAsync(
        SceneName::AnimationTesting, [](float progress) { PopupManager::SetLoadingScreenProgress(progress); },
        [](const std::function<void()>&) { PopupManager::HideLoadingScreen(); });
  });
}

// Carries out the action of a button in the advanced list, chosen by its name. Names without a
// case do nothing.
void SettingsScreen::OnButtonClick(SettingButton& button) {
  SeasonalEventManager* seasonal = SeasonalEventManager::Instance.Get();
  switch (button.buttonName) {
    case SettingButtonName::Add10KCoin:
      CurrencyManager::AddCurrency(CurrencyType::Coin, 10000, true, CurrencyEarnLocation::none);
      SoundManager::PlayPurchasedSfx();
      break;
    case SettingButtonName::Add10Stars:
      ScoresManager::AddTotalStar(10);
      SoundManager::PlayGetBonusSfx();
      break;
    case SettingButtonName::DailyRewardAdd1Day: DailyRewardResetButton::OnResetDailyRewardDataBtnClicked(); break;
    case SettingButtonName::DailyRewardReset:
      // It deletes every stored preference, so it asks first, like the other wipes.
      ConfirmWipe(
          "Daily Reward Reset", kDailyRewardResetMessage, [] { DailyRewardResetButton::ClearData(); }, false);
      break;
    case SettingButtonName::ExpireEventWithDelay: SetSeasonalBeforeExpired(kExpireDelaySeconds); break;
    case SettingButtonName::ExpireEventNow:
      if (seasonal) seasonal->ExpireActiveEvent();
      break;
    case SettingButtonName::SeasonalClearStateRestart:
      if (!seasonal) break;
      ConfirmWipe(
          "Clear Seasonal State", kClearSeasonalMessage,
          [] {
            // Looked up again because the confirmation comes later and the manager found above may
            // no longer exist.
            if (SeasonalEventManager* runner = SeasonalEventManager::Instance.Get()) runner->ClearEventState();
          },
          true);
      break;
    case SettingButtonName::ClearData: ClearData(); break;
    case SettingButtonName::DeleteDownloadedSongs: DownloadManager2::DeleteDownloadedSongs(); break;
    default: break;
  }
}

// Stores the delay even when no event manager is running, then passes it to the manager if there
// is one.
void SettingsScreen::SetSeasonalBeforeExpired(int seconds) {
  SettingManager::SetInt(SettingName::SeasonalSecondsBeforeExpired, seconds);
  if (SeasonalEventManager* seasonal = SeasonalEventManager::Instance.Get())
    seasonal->SetEventExpiredInSeconds(seconds);
}
