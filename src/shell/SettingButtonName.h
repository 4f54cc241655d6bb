#pragma once

#include <string>

// The groups and action buttons of the settings page; carried by the settings store's group event.
enum class SettingButtonName {
  AboutView = 0,
  GameplaySettings,
  AudioSettings,
  AnimationTesting,
  HapticsSettings,
  SummerEventSettings,
  AdsContentsSettings,
  DebugSettings,
  OtherSettings,
  AnimationSettings,
  Add10KCoin,
  Add10Stars,
  DeleteDownloadedSongs,
  HapticsDemo,
  DailyRewardAdd1Day,
  DailyRewardReset,
  SeasonalSettings,
  ExpireEventWithDelay,
  ExpireEventNow,
  SeasonalClearStateRestart,
  ClearData,
  TutorialSetting,
  ResultScreenImprovement,
  ViewEndResult,
};

std::string ToText(SettingButtonName name);
