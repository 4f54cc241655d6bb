/*
 * Holds what the catalogue knows about a song and adds its JSON keys to those of the base item.
 * Records are shared through SongRef, so a remote override or a new index shows in all lists
 * holding that pointer. The same table reads the song lists and writes the imported songs.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "songs/ItemBaseData.h"

// One song of the catalogue.
class SongInfo : public ItemBaseData {
 public:
  SongInfo() = default;
  // The record of an imported song.
  SongInfo(int index, std::string id, std::string name, std::string fileData, std::string fileAudio, std::string cover,
           std::string unlockType, std::string filePreview, bool isLocal, bool offlineAudio, bool offlineData,
           std::uint32_t firstDelayTime, bool isForceUpdateIndex);

  std::string name;
  // A full path for an imported song, a name under Midi/ with offlineData, otherwise what the
  // downloader fetches.
  std::string fileData;
  std::string fileAudio;
  std::string cover;
  std::string filePreview;
  std::string unlockType;
  // For the ad-type words this is the progress that completes the unlock: price 3 needs a stored
  // 3.
  int price = 0;
  bool tutorial = false;
  bool isLocal = false;
  bool offlineAudio = false;
  bool offlineData = false;
  bool catSong = false;
  std::string category;
  std::string level;
  // A list that leaves the key out lists the song, as records made in code do.
  bool enabled = true;
  // ApplySongControl sets this on the songs it adds; it earns an enabled song a badge.
  bool isNewSong = false;
  // Makes index the place within the category when the song is filed, instead of appending it.
  bool isForceUpdateIndex = false;
  std::uint32_t firstDelayTime = 0;

  bool IsPlayable() const;
  bool IsAvailable() const;
  bool IsAvailableForShowAds() const;
  bool CanUnlockByAd() const;
  std::string ToString() const;

  // A field left out of this table would be lost when imported songs are saved and read back.
  static constexpr auto jsonFields = std::tuple_cat(
      ItemBaseData::jsonFields,
      std::make_tuple(
          engine::JsonField("name", &SongInfo::name), engine::JsonField("fileData", &SongInfo::fileData),
          engine::JsonField("fileAudio", &SongInfo::fileAudio), engine::JsonField("cover", &SongInfo::cover),
          engine::JsonField("filePreview", &SongInfo::filePreview),
          engine::JsonField("unlockType", &SongInfo::unlockType), engine::JsonField("price", &SongInfo::price),
          engine::JsonField("tutorial", &SongInfo::tutorial), engine::JsonField("isLocal", &SongInfo::isLocal),
          engine::JsonField("offlineAudio", &SongInfo::offlineAudio),
          engine::JsonField("offlineData", &SongInfo::offlineData), engine::JsonField("catSong", &SongInfo::catSong),
          engine::JsonField("category", &SongInfo::category), engine::JsonField("level", &SongInfo::level),
          engine::JsonField("enabled", &SongInfo::enabled), engine::JsonField("isNewSong", &SongInfo::isNewSong),
          engine::JsonField("isForceUpdateIndex", &SongInfo::isForceUpdateIndex),
          engine::JsonField("firstDelayTime", &SongInfo::firstDelayTime)));
};

using SongRef = std::shared_ptr<SongInfo>;
