/*
 * Reads and writes the game's settings in PlayerPrefs, with a table of defaults in memory behind
 * them. A getter answers the stored value, or the current default when nothing is stored. A setter
 * that receives the default removes the stored key instead of writing it, so a default changed
 * later through SetDefault still reaches every setting left at its default. Writes raise no event
 * by themselves: the caller finishes a batch with SaveSettings, which saves and then tells the
 * listeners.
 */
#include "shell/SettingManager.h"

#include "engine/Shared.h"

#include <array>
#include <cctype>
#include <map>

#include "engine/Format.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"

namespace {

using SettingName = SettingManager::SettingName;
using DefaultValue = SettingManager::DefaultValue;

// Indexed by the enum's integer value, so the order here must follow the enum's order. The texts
// are also the PlayerPrefs keys: renaming one leaves the player's stored value behind under the
// old key. An entry too few would leave a null pointer at the end, which Key cannot turn into a
// string.
const std::array<const char*, SettingManager::kSettingCount> kNames = {
    "Sound",
    "Music",
    "Vibration",
    "StartDelay",
    "Theme",
    "MoveSpeed",
    "TimeStep",
    "ScorePerStep",
    "LaneOffset",
    "NoteScale",
    "Latency",
    "InvincibleTime",
    "CatHeightPercentage",
    "LifeCount",
    "RewindTime",
    "MaxCatScale",
    "ScaleTimeout",
    "MaxScaleHitCount",
    "TweenTime",
    "ScaleCollider",
    "TestSync",
    "StacksPerScoreStep",
    "TouchSensitivity",
    "LeftObjectColor",
    "RightObjectColor",
    "MissedNoteSpeedAccelerator",
    "AdminMode",
    "LeftCatSkin",
    "RightCatSkin",
    "CandyThemeBase",
    "EditorRequiredTouches",
    "NativeFileBrowser",
    "TutorialPassed",
    "TutorialDuration",
    "RemoveAds",
    "ShowPerformanceStats",
    "ContentDirection",
    "ShowDebugLogs",
    "ShowSongTime",
    "LogLevel",
    "PrintDebug",
    "SongSelectionUx",
    "LeftCharacter",
    "RightCharacter",
    "UnlockAllItems",
    "UnlockAllSongs",
    "ShowGameUI",
    "WeddingTheme",
    "LagSimulator",
    "IsEndless",
    "DailyRewardTime",
    "BoosterExtraHeartActive",
    "RemoveRewardAds",
    "ShowSongCategories",
    "NewHandIconUI",
    "Language",
    "ReloadRemoteConfig",
    "SummerEventFirstDuration",
    "SummerEventSecondDuration",
    "SummerEventDebug",
    "FirebaseDebugIOS",
    "DisableObjectInPool",
    "DisableEatingVfx",
    "PoolRange",
    "VerifyIronSource",
    "RewardLoadingTimeout",
    "ForceShowBannerAd",
    "ControlPregameInteractable",
    "TutorialPlayRightAfterRewind",
    "EatHitBoxXScale",
    "SeasonalDebugMode",
    "SeasonalOnSaleDuration",
    "SeasonalLateSaleDuration",
    "SeasonalTimeTravel",
    "SeasonalSecondsBeforeExpired",
    "SeasonalEventTestPack",
    "NewSongUI",
    "NewHomeScreenLayout",
    "ShowMoreSongs",
    "DeviceId",
    "AdsImpressionData",
    "VariantName",
    "TutorialConfigVariant",
    "ForcePlayTutorial",
    "ResultAdsImprovement",
    "ViewEndResult",
};

// The kind of each default matters as much as its value, because SameAsDefault compares both: a
// setting written with SetFloat needs a float here, or its default is never recognised. Names
// without an entry, such as DeviceId or LeftCharacter, read as 0 or empty text, and whatever is
// written to them is stored.
std::map<SettingName, DefaultValue> CodeDefaults() {
  std::map<SettingName, DefaultValue> d;
  d[SettingName::Sound] = 1;
  d[SettingName::Music] = 1;
  d[SettingName::Vibration] = 1;
  d[SettingName::StartDelay] = 1.0f;
  d[SettingName::Theme] = 0;
  d[SettingName::MoveSpeed] = 6.5f;
  d[SettingName::TimeStep] = 0.25f;
  d[SettingName::ScorePerStep] = 3;
  d[SettingName::LaneOffset] = 1.55f;
  d[SettingName::NoteScale] = 1.0f;
  d[SettingName::Latency] = 0;
  d[SettingName::InvincibleTime] = 0;
  d[SettingName::CatHeightPercentage] = 0.4f;
  d[SettingName::LifeCount] = 1;
  d[SettingName::RewindTime] = 1.0f;
  d[SettingName::MaxCatScale] = 1.2f;
  d[SettingName::ScaleTimeout] = 0.5f;
  d[SettingName::MaxScaleHitCount] = 5;
  d[SettingName::TweenTime] = 0.5f;
  d[SettingName::ScaleCollider] = 1;
  d[SettingName::TestSync] = 0;
  d[SettingName::StacksPerScoreStep] = 5;
  d[SettingName::TouchSensitivity] = 3.5f;
  d[SettingName::LeftObjectColor] = 0;
  d[SettingName::RightObjectColor] = 1;
  d[SettingName::MissedNoteSpeedAccelerator] = 4;
  d[SettingName::AdminMode] = 0;
  d[SettingName::LeftCatSkin] = 0;
  d[SettingName::RightCatSkin] = 1;
  d[SettingName::CandyThemeBase] = 0;
  d[SettingName::EditorRequiredTouches] = 2;
  d[SettingName::NativeFileBrowser] = 1;
  d[SettingName::TutorialPassed] = 0;
  d[SettingName::TutorialDuration] = 10.0f;
  d[SettingName::RemoveAds] = 0;
  d[SettingName::ShowPerformanceStats] = 0;
  d[SettingName::ContentDirection] = 2;
  d[SettingName::ShowDebugLogs] = 0;
  d[SettingName::ShowSongTime] = 0;
  d[SettingName::LogLevel] = 0;
  d[SettingName::PrintDebug] = 0;
  d[SettingName::SongSelectionUx] = 0;
  d[SettingName::UnlockAllItems] = 0;
  d[SettingName::UnlockAllSongs] = 0;
  d[SettingName::ShowGameUI] = 1;
  d[SettingName::WeddingTheme] = 0;
  d[SettingName::LagSimulator] = 0;
  d[SettingName::IsEndless] = 0;
  d[SettingName::DailyRewardTime] = 0;
  d[SettingName::BoosterExtraHeartActive] = 0;
  d[SettingName::RemoveRewardAds] = 0;
  d[SettingName::ShowSongCategories] = 1;
  d[SettingName::NewHandIconUI] = 0;
  d[SettingName::Language] = 0;
  d[SettingName::ReloadRemoteConfig] = 0;
  d[SettingName::DisableObjectInPool] = 0;
  d[SettingName::DisableEatingVfx] = 0;
  d[SettingName::PoolRange] = 30.0f;
  d[SettingName::VerifyIronSource] = 0;
  d[SettingName::RewardLoadingTimeout] = 30;
  d[SettingName::ForceShowBannerAd] = 0;
  // A real boolean, unlike the 1 and 0 used for the other switches. SetBool writes an integer, and
  // SameAsDefault has a branch that lets 1 meet this true.
  d[SettingName::ControlPregameInteractable] = true;
  d[SettingName::TutorialPlayRightAfterRewind] = true;
  d[SettingName::EatHitBoxXScale] = 100.0f;
  d[SettingName::SeasonalDebugMode] = 0;
  d[SettingName::SeasonalOnSaleDuration] = 0;
  d[SettingName::SeasonalLateSaleDuration] = 0;
  d[SettingName::SeasonalTimeTravel] = 0;
  d[SettingName::SeasonalSecondsBeforeExpired] = 0;
  d[SettingName::SeasonalEventTestPack] = 0;
  d[SettingName::NewSongUI] = 1;
  d[SettingName::NewHomeScreenLayout] = 1;
  d[SettingName::ShowMoreSongs] = 1;
  d[SettingName::TutorialConfigVariant] = 0;
  d[SettingName::ResultAdsImprovement] = 0;
  d[SettingName::ViewEndResult] = 0;
  return d;
}

// Starts from the code defaults; SetDefault then changes this copy and ResetDefaults refills it.
struct DefaultsState {
  std::map<SettingName, DefaultValue> defaults = CodeDefaults();
};

std::map<SettingName, DefaultValue>& Defaults() {
  return engine::StateOf<DefaultsState>().defaults;
}

// Floats lose their fraction toward zero, so the MoveSpeed default 6.5 reads as 6. Text is not
// parsed and gives 0, even when it holds digits.
int AsInt(const DefaultValue& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}

// Lets an integer default answer a float getter: LifeCount 1 reads as 1.0. Text gives 0 here too.
float AsFloat(const DefaultValue& v) {
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
  return 0.0f;
}

// The one conversion that covers all four kinds, so SetDefault can log any value it is given.
std::string AsText(const DefaultValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return engine::ToText(*f);
  if (auto* b = std::get_if<bool>(&v)) return engine::ToText(*b);
  return {};
}

// A written value meets a default only in the default's own kind; a boolean default meets the
// switch integers 1 and 0.
bool SameAsDefault(const DefaultValue& def, const DefaultValue& value) {
  // With a default of true, the integer 1 and the boolean true match; 0, 2 and the float 1.0 do
  // not.
  if (auto* b = std::get_if<bool>(&def)) {
    if (auto* i = std::get_if<int>(&value)) return *i == (*b ? 1 : 0);
    if (auto* vb = std::get_if<bool>(&value)) return *vb == *b;
    return false;
  }
  // No conversion between kinds: the integer 1 does not match a default of 1.0. Floats must be
  // exactly equal, with no tolerance.
  return def.index() == value.index() && def == value;
}

// Copies the fixed table, so the caller owns its list and may change it.
template <class E, size_t N>
std::vector<std::string> Names(const std::array<const char*, N>& names) {
  return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace

// The list is built on the first call and lives until exit, so the returned reference stays valid.
// A value outside the enum gives empty text; a negative one becomes a huge index in the cast and
// fails the same test.
const std::string& SettingManager::Key(SettingName name) {
  static const std::vector<std::string> keys(kNames.begin(), kNames.end());
  static const std::string invalid;
  auto i = static_cast<size_t>(name);
  return i < keys.size() ? keys[i] : invalid;
}

// The inverse of Key, by a linear scan. The match is exact and case-sensitive, so "sound" finds
// nothing while "Sound" gives the first setting.
std::optional<SettingName> SettingManager::FromKey(const std::string& key) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (key == kNames[i]) return static_cast<SettingName>(i);
  }
  return std::nullopt;
}

std::string ToText(SettingManager::SettingName name) {
  return SettingManager::Key(name);
}

// The two colour settings hold positions in this list: their defaults 0 and 1 mean Brown on the
// left and Pink on the right.
const std::vector<std::string>& SettingManager::objectColors() {
  static const std::vector<std::string> colors = {"Brown", "Pink"};
  return colors;
}

// Uses find rather than the index operator, which would insert an entry for a name without a
// default and make it look as if it had one.
std::optional<DefaultValue> SettingManager::GetDefault(SettingName name) {
  auto it = Defaults().find(name);
  if (it == Defaults().end()) return std::nullopt;
  return it->second;
}

int SettingManager::GetIntDefault(SettingName name) {
  auto d = GetDefault(name);
  return d ? AsInt(*d) : 0;
}

float SettingManager::GetFloatDefault(SettingName name) {
  auto d = GetDefault(name);
  return d ? AsFloat(*d) : 0.0f;
}

std::string SettingManager::GetStringDefault(SettingName name) {
  auto d = GetDefault(name);
  return d ? AsText(*d) : std::string();
}

// Only the integer 1 is on; a stored 2 or -1 reads as off. A boolean default of true arrives here
// as 1 through AsInt.
bool SettingManager::GetBool(SettingName name) {
  return GetInt(name) == 1;
}

// The default is looked up on each call, so a SetDefault takes effect at the next read wherever no
// value is stored.
int SettingManager::GetInt(SettingName name) {
  return engine::PlayerPrefs::GetInt(Key(name), GetIntDefault(name));
}

float SettingManager::GetFloat(SettingName name) {
  return engine::PlayerPrefs::GetFloat(Key(name), GetFloatDefault(name));
}

std::string SettingManager::GetString(SettingName name) {
  return engine::PlayerPrefs::GetString(Key(name), GetStringDefault(name));
}

// More than a test: on a match it deletes the stored key. True tells the setter that the work is
// done and nothing must be written.
bool SettingManager::CheckDefaultValue(SettingName name, const DefaultValue& value) {
  auto d = GetDefault(name);
  if (!d || !SameAsDefault(*d, value)) return false;
  engine::PlayerPrefs::DeleteKey(Key(name));
  return true;
}

// Switches are stored as integers, the form GetBool reads back.
void SettingManager::SetBool(SettingName name, bool value) {
  SetInt(name, value ? 1 : 0);
}

// With the Sound default 1, writing 0 stores 0, and writing 1 afterwards deletes the key, so the
// setting follows the default again.
void SettingManager::SetInt(SettingName name, int value) {
  if (CheckDefaultValue(name, DefaultValue{value})) return;
  engine::PlayerPrefs::SetInt(Key(name), value);
}

void SettingManager::SetFloat(SettingName name, float value) {
  if (CheckDefaultValue(name, DefaultValue{value})) return;
  engine::PlayerPrefs::SetFloat(Key(name), value);
}

// The code defaults hold no text, so a text is stored unless SetDefault has given the setting an
// equal text default.
void SettingManager::SetString(SettingName name, const std::string& value) {
  if (CheckDefaultValue(name, DefaultValue{value})) return;
  engine::PlayerPrefs::SetString(Key(name), value);
}

// Changes only the table in memory. A value the player has stored still wins, even when it equals
// the new default, because the key is removed only by a later write. The new value's kind replaces
// the old one: an integer put over a float default would stop SetFloat from recognising it.
void SettingManager::SetDefault(SettingName name, const DefaultValue& value) {
  GameSystem::Log(engine::Format("SetDefault: {0}={1}", Key(name), AsText(value)), LogLevel::Debug);
  Defaults()[name] = value;
}

// Drops the changes made by SetDefault, including entries added for names that had none. Stored
// values are not touched.
void SettingManager::ResetDefaults() {
  Defaults() = CodeDefaults();
}

// The choices for a setting whose integer value is a position in the list; a setting without a
// list gets an empty one. New choices belong at the end, since inserting one would shift the
// meaning of values already stored.
std::vector<std::string> SettingManager::GetDropdownOptions(SettingName name) {
  static const std::array<const char*, 20> themes = {"Default",
                                                     "Wedding",
                                                     "Autumn",
                                                     "Spring",
                                                     "Winter",
                                                     "Wednesday",
                                                     "Bedroom",
                                                     "Livingroom",
                                                     "Beach",
                                                     "Coffee",
                                                     "Galaxy",
                                                     "Birthday",
                                                     "Kitchen",
                                                     "SwimmingPool",
                                                     "Halloween",
                                                     "Christmas_Frozen",
                                                     "Christmas_House",
                                                     "Lunar_New_Year_InDoor",
                                                     "Lunar_New_Year_OutDoor",
                                                     "Coming_Soon"};
  static const std::array<const char*, 5> logLevels = {"None", "Debug", "Warning", "Error", "Verbose"};
  // SecurityManager picks languages by these positions: 1 Vietnamese, 3 Portuguese, 5 Indonesian
  // and 7 Korean. Reordering the list means changing its constants too.
  static const std::array<const char*, 11> languages = {
      "English",    "Vietnamese", "Spanish", "Portuguese",         "German",
      "Indonesian", "Japanese",   "Korean",  "Chinese_simplified", "Chinese_traditional",
      "Russian"};
  static const std::array<const char*, 4> tutorialVariants = {"Var0", "Var1", "Var2", "Var3"};
  static const std::array<const char*, 4> resultVariants = {"Off", "Varian_1", "Varian_2", "Varian_3"};
  static const std::array<const char*, 2> endResultViews = {"Default", "Show_Disc"};
  switch (name) {
    case SettingName::Theme: return Names<void>(themes);
    case SettingName::LeftObjectColor:
    case SettingName::RightObjectColor: return objectColors();
    case SettingName::LogLevel: return Names<void>(logLevels);
    case SettingName::Language: return Names<void>(languages);
    case SettingName::TutorialConfigVariant: return Names<void>(tutorialVariants);
    case SettingName::ResultAdsImprovement: return Names<void>(resultVariants);
    case SettingName::ViewEndResult: return Names<void>(endResultViews);
    default: return {};
  }
}

// Saves without raising an event, for callers whose changes no listener needs to hear about.
void SettingManager::SaveAll() {
  engine::PlayerPrefs::Save();
}

// Saving comes first, so the values are already handed to storage when a listener reacts. The list
// is passed on as given: nothing checks that those settings really changed.
void SettingManager::SaveSettings(const std::vector<SettingName>& changed) {
  engine::PlayerPrefs::Save();
  OnSettingsChanged.Invoke(changed);
}

// Listeners to single settings run before the group's listeners, which can therefore rely on the
// first ones having finished their direct work.
void SettingManager::SaveSettings(const std::vector<SettingName>& changed, SettingButtonName group) {
  SaveSettings(changed);
  OnSettingsGroupChanged.Invoke(group);
}

// Turns a key into a label by putting a space before each capital and before the first digit of a
// number: "Add10KCoin" becomes "Add 10 K Coin". Capitals in a row are split as well, so
// "ShowGameUI" becomes "Show Game U I".
std::string SettingManager::AddSpacesToSentence(const std::string& text) {
  // Stays true for empty text too, and the early return then protects the read of text[0] below.
  bool blank = true;
  // The unsigned type is needed because isspace is undefined for negative values, which plain char
  // can hold for bytes above 127.
  for (unsigned char c : text) blank = blank && std::isspace(c);
  if (blank) return {};
  std::string out;
  // At most one space goes before each character after the first, so twice the length is enough
  // without growing.
  out.reserve(text.size() * 2);
  out += text[0];
  for (size_t i = 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned char prev = static_cast<unsigned char>(text[i - 1]);
    bool digitAfterNonDigit = std::isdigit(c) && !std::isdigit(prev);
    // A space already in the text is not doubled, so a label that has been spaced once comes
    // through unchanged.
    if (prev != ' ' && (std::isupper(c) || digitAfterNonDigit)) out += ' ';
    out += static_cast<char>(c);
  }
  return out;
}

// The table follows the enum's order, from AboutView at 0 to ViewEndResult at 23. A new button
// needs its text at the same position.
std::string ToText(SettingButtonName name) {
  static const std::array<const char*, 24> names = {"AboutView",
                                                    "GameplaySettings",
                                                    "AudioSettings",
                                                    "AnimationTesting",
                                                    "HapticsSettings",
                                                    "SummerEventSettings",
                                                    "AdsContentsSettings",
                                                    "DebugSettings",
                                                    "OtherSettings",
                                                    "AnimationSettings",
                                                    "Add10KCoin",
                                                    "Add10Stars",
                                                    "DeleteDownloadedSongs",
                                                    "HapticsDemo",
                                                    "DailyRewardAdd1Day",
                                                    "DailyRewardReset",
                                                    "SeasonalSettings",
                                                    "ExpireEventWithDelay",
                                                    "ExpireEventNow",
                                                    "SeasonalClearStateRestart",
                                                    "ClearData",
                                                    "TutorialSetting",
                                                    "ResultScreenImprovement",
                                                    "ViewEndResult"};
  auto i = static_cast<size_t>(name);
  // A value beyond the table is shown as its number, so 24 gives "24" and -1 gives "-1".
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(name));
}

// The texts repeat the log level choices in GetDropdownOptions, in the same order; a level added
// to one list belongs in the other as well.
std::string ToText(LogLevel level) {
  static const std::array<const char*, 5> names = {"None", "Debug", "Warning", "Error", "Verbose"};
  auto i = static_cast<size_t>(level);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(level));
}
