#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "shell/SettingButtonName.h"

// The game's settings over stored preferences: one key per setting, named as the member. Defaults
// live in code and are never written, so a default changed later reaches every player who never
// changed that setting; storing a value equal to its default deletes the key.
class SettingManager {
 public:
  enum class SettingName {
    Sound = 0,
    Music = 1,
    Vibration = 2,
    StartDelay = 3,
    Theme = 4,
    MoveSpeed = 5,
    TimeStep = 6,
    ScorePerStep = 7,
    LaneOffset = 8,
    NoteScale = 9,
    Latency = 10,
    InvincibleTime = 11,
    CatHeightPercentage = 12,
    LifeCount = 13,
    RewindTime = 14,
    MaxCatScale = 15,
    ScaleTimeout = 16,
    MaxScaleHitCount = 17,
    TweenTime = 18,
    ScaleCollider = 19,
    TestSync = 20,
    StacksPerScoreStep = 21,
    TouchSensitivity = 22,
    LeftObjectColor = 23,
    RightObjectColor = 24,
    MissedNoteSpeedAccelerator = 25,
    AdminMode = 26,
    LeftCatSkin = 27,
    RightCatSkin = 28,
    CandyThemeBase = 29,
    EditorRequiredTouches = 30,
    NativeFileBrowser = 31,
    TutorialPassed = 32,
    TutorialDuration = 33,
    RemoveAds = 34,
    ShowPerformanceStats = 35,
    ContentDirection = 36,
    ShowDebugLogs = 37,
    ShowSongTime = 38,
    LogLevel = 39,
    PrintDebug = 40,
    SongSelectionUx = 41,
    LeftCharacter = 42,
    RightCharacter = 43,
    UnlockAllItems = 44,
    UnlockAllSongs = 45,
    ShowGameUI = 46,
    WeddingTheme = 47,
    LagSimulator = 48,
    IsEndless = 49,
    DailyRewardTime = 50,
    BoosterExtraHeartActive = 51,
    RemoveRewardAds = 52,
    ShowSongCategories = 53,
    NewHandIconUI = 54,
    Language = 55,
    ReloadRemoteConfig = 56,
    SummerEventFirstDuration = 57,
    SummerEventSecondDuration = 58,
    SummerEventDebug = 59,
    FirebaseDebugIOS = 60,
    DisableObjectInPool = 61,
    DisableEatingVfx = 62,
    PoolRange = 63,
    VerifyIronSource = 64,
    RewardLoadingTimeout = 65,
    ForceShowBannerAd = 66,
    ControlPregameInteractable = 67,
    TutorialPlayRightAfterRewind = 68,
    EatHitBoxXScale = 69,
    SeasonalDebugMode = 70,
    SeasonalOnSaleDuration = 71,
    SeasonalLateSaleDuration = 72,
    SeasonalTimeTravel = 73,
    SeasonalSecondsBeforeExpired = 74,
    SeasonalEventTestPack = 75,
    NewSongUI = 76,
    NewHomeScreenLayout = 77,
    ShowMoreSongs = 78,
    DeviceId = 79,
    AdsImpressionData = 80,
    VariantName = 81,
    TutorialConfigVariant = 82,
    ForcePlayTutorial = 83,
    ResultAdsImprovement = 84,
    ViewEndResult = 85,
  };
  static constexpr int kSettingCount = 86;

  // A code default keeps its own kind: equality with a written value is that kind's.
  using DefaultValue = std::variant<int, float, bool, std::string>;

  static bool GetBool(SettingName name);
  static int GetInt(SettingName name);
  static float GetFloat(SettingName name);
  static std::string GetString(SettingName name);
  static int GetIntDefault(SettingName name);
  static float GetFloatDefault(SettingName name);
  static std::string GetStringDefault(SettingName name);

  static void SetBool(SettingName name, bool value);
  static void SetInt(SettingName name, int value);
  static void SetFloat(SettingName name, float value);
  static void SetString(SettingName name, const std::string& value);
  // Deletes the key and returns true when the setting's default equals the value.
  static bool CheckDefaultValue(SettingName name, const DefaultValue& value);
  static void SetDefault(SettingName name, const DefaultValue& value);
  static std::optional<DefaultValue> GetDefault(SettingName name);

  static std::vector<std::string> GetDropdownOptions(SettingName name);
  static void SaveAll();
  static void SaveSettings(const std::vector<SettingName>& changed);
  static void SaveSettings(const std::vector<SettingName>& changed, SettingButtonName group);
  static bool IsAdmin() { return GetBool(SettingName::AdminMode); }

  // "MoveSpeed" -> "Move Speed": the row title of an identifier.
  static std::string AddSpacesToSentence(const std::string& text);
  static const std::string& Key(SettingName name);
  static std::optional<SettingName> FromKey(const std::string& key);

  // The options of the two lane-colour settings; index 0 is "Brown".
  static const std::vector<std::string>& objectColors();

 private:
  struct State {
    engine::Event<const std::vector<SettingName>&> OnSettingsChanged;
    engine::Event<SettingButtonName> OnSettingsGroupChanged;
  };

 public:
  static constexpr engine::Shared<&State::OnSettingsChanged> OnSettingsChanged{};
  static constexpr engine::Shared<&State::OnSettingsGroupChanged> OnSettingsGroupChanged{};

  // Puts the code defaults back (run-time defaults are dropped); for tests and data resets.
  static void ResetDefaults();
};

std::string ToText(SettingManager::SettingName name);
