#pragma once

#include <string>

// What a clickable button is for. Screens switch on it, analytics map some ids to features and
// the click guard logs the names, so a member's name is part of the log.
enum class ButtonID {
  None = 0,
  Settings = 1,
  Pause = 2,
  Songs = 3,
  Resume = 4,
  Back = 5,
  Home = 6,
  Replay = 7,
  Revive = 8,
  Skip = 9,
  Next = 10,
  PlayNext = 11,
  Unlock = 12,
  SongItem = 13,
  Information = 14,
  DailyReward = 15,
  SelectSkins = 16,
  // 17 is reserved.
  ExtraHeart = 18,
  Building = 19,
  Theme = 20,
  Shop = 21,
  ShopBack = 22,
  ThemeBack = 23,
  BuildingBack = 24,
  MoreSong = 25,
  BonusToken = 26,
};

// The member's name ("SelectSkins"); a value without a member prints as its number.
std::string ButtonIdName(ButtonID id);
