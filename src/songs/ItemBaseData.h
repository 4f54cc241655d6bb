#pragma once

#include <string>
#include <tuple>

#include "engine/json/JsonRecord.h"

// The kind of a list item; the list screens pick the cell kind from it. Stored as its integer.
enum class ListItemType {
  Song = 0,
  File = 1,
  Character = 2,
  Food = 3,
  Decoration = 4,
  CharacterSlot = 5,
  Theme = 6,
  ImportSong = 7,
  ShelfItemShopCharacter = 8,
  ShelfItemShopFood = 9,
  SongEventPackageExplore = 10,
  SongEvent = 11,
  FoodEvent = 12,
  ShelfEventCharacter = 13,
  ShelfEventFood = 14,
  SettingHeader = 15,
  SettingButton = 16,
  SettingToggle = 17,
  SettingSlider = 18,
  SettingDropdown = 19,
  SettingInformation = 20,
  SongEventReward = 21,
};

// The base record of every scrolling list's items; every field is set by its owner.
class ItemBaseData {
 public:
  virtual ~ItemBaseData() = default;

  std::string id;
  int index = 0;
  ListItemType itemType = ListItemType::Song;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &ItemBaseData::id), engine::JsonField("index", &ItemBaseData::index),
                      engine::JsonField("itemType", &ItemBaseData::itemType));
};

// A song row's record; it adds nothing of its own.
class SongItemData : public ItemBaseData {};
