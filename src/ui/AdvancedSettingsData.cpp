/*
 * Builds the table behind the settings pages. Small factories make one shared record per row, the
 * group functions list those records in row order, and Data joins the groups on its first call and
 * gives each record its position. Data and Find both hand out that one table, so a change made to
 * a record through either is seen by later readers.
 */
#include "ui/AdvancedSettingsData.h"

#include <string>

#include "engine/Shared.h"

namespace {

using SettingName = SettingManager::SettingName;
using Records = AdvancedSettingsData::Records;

// Row flags.
constexpr unsigned kReloads = 1;
// Each flag is a bit of its own, so flags can be joined with |. For example, kInteger | kReloads
// is 5; testing 5 against kAutoSave gives 0, so such a row has autoSave off.
constexpr unsigned kAutoSave = 2;
constexpr unsigned kInteger = 4;

// Fills the fields that rows bound to a setting share. It looks at kReloads and kAutoSave only;
// kInteger has an effect in Slider and would be ignored on a toggle or dropdown.
void Mark(SettingItemData& record, SettingName key, ListItemType type, unsigned flags) {
  record.key = key;
  record.itemType = type;
  record.id = SettingManager::Key(key);
  record.resetSceneOnChanged = (flags & kReloads) != 0;
  record.autoSave = (flags & kAutoSave) != 0;
}

// Returns the base pointer, so a reader must go by itemType to know that the record is a
// SettingSliderData. The LifeCount row, with flags 5, comes out with limits 1 and 3, isInt true
// and resetSceneOnChanged true.
std::shared_ptr<SettingItemData> Slider(SettingName key, float min, float max, const std::string& format,
                                        unsigned flags = 0) {
  auto record = std::make_shared<SettingSliderData>();
  Mark(*record, key, ListItemType::SettingSlider, flags);
  record->minValue = min;
  record->maxValue = max;
  record->isInt = (flags & kInteger) != 0;
  record->format = format;
  return record;
}

std::shared_ptr<SettingItemData> Toggle(SettingName key, unsigned flags = 0) {
  auto record = std::make_shared<SettingToggleData>();
  Mark(*record, key, ListItemType::SettingToggle, flags);
  return record;
}

// Sets only the key, type, id and the two switches. No list of choices is filled in here.
std::shared_ptr<SettingItemData> Dropdown(SettingName key, unsigned flags = 0) {
  auto record = std::make_shared<SettingDropdownData>();
  Mark(*record, key, ListItemType::SettingDropdown, flags);
  return record;
}

// A button has no SettingName, so Mark is not used: key and the two switches keep their defaults,
// and the id comes from the button's name instead of a setting key.
std::shared_ptr<SettingItemData> Button(SettingButtonName name) {
  auto record = std::make_shared<SettingButtonData>();
  record->itemType = ListItemType::SettingButton;
  record->buttonName = name;
  record->id = ToText(name);
  return record;
}

// Passes no flags, so both switches are false. What tells this record from other rows is its
// itemType.
std::shared_ptr<SettingItemData> Information(SettingName key) {
  auto record = std::make_shared<ItemDataNoPooling>();
  Mark(*record, key, ListItemType::SettingInformation, 0);
  return record;
}

// The place in the braces becomes the row's index: LaneOffset gets 0, NoteScale 1. Inserting a row
// therefore shifts the index of the rows after it.
Records GameplaySettings() {
  return {Slider(SettingName::LaneOffset, 1, 2, "{0.00} unit", kReloads),
          Slider(SettingName::NoteScale, 1, 2, "x{0.00}"),
          Slider(SettingName::CatHeightPercentage, 0, 1, "{0} %", kReloads),
          Slider(SettingName::MoveSpeed, 4, 10, "{0.0} unit"),
          Dropdown(SettingName::LeftObjectColor),
          Dropdown(SettingName::RightObjectColor),
          Toggle(SettingName::ShowGameUI, kReloads),
          Dropdown(SettingName::Theme, kReloads),
          Slider(SettingName::MissedNoteSpeedAccelerator, 1, 10, "", kInteger),
          Slider(SettingName::LifeCount, 1, 3, "{0} lives", kInteger | kReloads),
          Slider(SettingName::TimeStep, 0, 0.5f, ""),
          Slider(SettingName::ScorePerStep, 1, 5, "", kInteger),
          Slider(SettingName::StacksPerScoreStep, 1, 20, "", kInteger),
          Slider(SettingName::InvincibleTime, 0, 10, "{0.0} s"),
          Slider(SettingName::RewindTime, 0, 2, "{0.0} s"),
          Toggle(SettingName::NewHomeScreenLayout),
          Toggle(SettingName::NewSongUI),
          Toggle(SettingName::ShowMoreSongs),
          Toggle(SettingName::DisableObjectInPool),
          Toggle(SettingName::DisableEatingVfx),
          Slider(SettingName::PoolRange, 1, 30, "{0}"),
          Toggle(SettingName::VerifyIronSource),
          Slider(SettingName::RewardLoadingTimeout, 0, 30, "{0}s"),
          Toggle(SettingName::ForceShowBannerAd)};
}

// ShowDebugLogs is the one row in the table built with kAutoSave.
Records DebugSettings() {
  return {Toggle(SettingName::ShowDebugLogs, kAutoSave),
          Dropdown(SettingName::LogLevel),
          Toggle(SettingName::ShowPerformanceStats),
          Toggle(SettingName::ShowSongTime),
          Toggle(SettingName::TestSync),
          Toggle(SettingName::LagSimulator),
          Toggle(SettingName::ReloadRemoteConfig),
          Information(SettingName::DeviceId),
          Information(SettingName::AdsImpressionData),
          Information(SettingName::VariantName)};
}

// The toggles and sliders here pass no flags, so changing one asks for no scene reset, and the
// sliders have isInt false.
Records SeasonalSettings() {
  return {Toggle(SettingName::SeasonalDebugMode),
          Slider(SettingName::SeasonalOnSaleDuration, 0, 5, "{0} mins"),
          Slider(SettingName::SeasonalLateSaleDuration, 0, 10, "{0} mins"),
          Slider(SettingName::SeasonalTimeTravel, 0, 20, "{0} days"),
          Button(SettingButtonName::ExpireEventWithDelay),
          Button(SettingButtonName::ExpireEventNow),
          Button(SettingButtonName::SeasonalClearStateRestart),
          Toggle(SettingName::SeasonalEventTestPack)};
}

Records OtherSettings() {
  // The daily-reward time is read as a whole number of seconds, so its row stores an integer.
  return {Toggle(SettingName::TutorialPassed), Slider(SettingName::DailyRewardTime, 10, 30, "{0} s", kInteger),
          Button(SettingButtonName::DailyRewardAdd1Day), Button(SettingButtonName::DailyRewardReset),
          Button(SettingButtonName::ClearData)};
}

// Entries count from left to right, then down, so Add10KCoin is the sixth and gets index 5.
Records AdsContentsSettings() {
  return {Toggle(SettingName::RemoveAds),         Toggle(SettingName::RemoveRewardAds),
          Toggle(SettingName::UnlockAllItems),    Toggle(SettingName::UnlockAllSongs),
          Toggle(SettingName::NativeFileBrowser), Button(SettingButtonName::Add10KCoin),
          Button(SettingButtonName::Add10Stars),  Button(SettingButtonName::DeleteDownloadedSongs)};
}

Records TutorialSetting() {
  return {Dropdown(SettingName::TutorialConfigVariant, kReloads),
          Toggle(SettingName::ForcePlayTutorial, kReloads),
          Slider(SettingName::EatHitBoxXScale, 50, 200, "{0.00} unit", kReloads),
          Slider(SettingName::LaneOffset, 1, 2, "{0.00} unit", kReloads),
          Slider(SettingName::RewindTime, 0.5f, 3, "{0.00} unit", kReloads),
          Slider(SettingName::MoveSpeed, 4, 10, "{0.00} unit", kReloads)};
}

// A type of its own, by which engine::StateOf finds the table.
struct TableState {
  std::vector<AdvancedSettingsData::Group> data;
};

}  // namespace

const std::vector<AdvancedSettingsData::Group>& AdvancedSettingsData::Data() {
  auto& state = engine::StateOf<TableState>();
  // Empty means not built yet. The build always adds eight groups, so it does not run again on a
  // filled table and records changed since then are not replaced.
  if (state.data.empty()) {
    // The braces copy the lists into the table, but their elements are shared pointers, so the
    // records themselves are not duplicated.
    state.data = {{SettingButtonName::SeasonalSettings, SeasonalSettings()},
                  {SettingButtonName::GameplaySettings, GameplaySettings()},
                  {SettingButtonName::AdsContentsSettings, AdsContentsSettings()},
                  {SettingButtonName::DebugSettings, DebugSettings()},
                  {SettingButtonName::OtherSettings, OtherSettings()},
                  {SettingButtonName::TutorialSetting, TutorialSetting()},
                  {SettingButtonName::ResultScreenImprovement, {Dropdown(SettingName::ResultAdsImprovement, kReloads)}},
                  {SettingButtonName::ViewEndResult, {Dropdown(SettingName::ViewEndResult, kReloads)}}};
    // Numbering starts again at 0 in each group: the LaneOffset record has index 0 among the
    // gameplay rows and 3 among the tutorial rows.
    for (auto& [name, records] : state.data) {
      for (size_t i = 0; i < records.size(); ++i) records[i]->index = static_cast<int>(i);
    }
  }
  return state.data;
}

// The loop must bind by reference: the returned pointer then leads into the lasting table, where a
// copy would be gone on return. Calling Data first means the table is built even if Find is the
// first call.
const AdvancedSettingsData::Records* AdvancedSettingsData::Find(SettingButtonName group) {
  for (const auto& [name, records] : Data()) {
    if (name == group) return &records;
  }
  return nullptr;
}
