/*
 * Fills the record of an imported song and answers whether a song may be played and which ways of
 * unlocking it allows. The answers come from comparing the unlockType word, case included, with
 * small fixed sets; stored unlocks are left to SongManager.
 */
#include "songs/SongInfo.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/Format.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"

namespace {

// The sets overlap: "Ads" is in both, "Free" and "Currency" only here, "RoomReward" and "Event"
// only in kAdUnlock.
constexpr std::array<std::string_view, 3> kDirectUnlock{"Free", "Ads", "Currency"};
constexpr std::array<std::string_view, 3> kAdUnlock{"Ads", "RoomReward", "Event"};

template <size_t N>
bool IsOneOf(const std::string& word, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), word) != set.end();
}

}  // namespace

SongInfo::SongInfo(int index, std::string id, std::string name, std::string fileData, std::string fileAudio,
                   std::string cover, std::string unlockType, std::string filePreview, bool isLocal, bool offlineAudio,
                   bool offlineData, std::uint32_t firstDelayTime, bool isForceUpdateIndex)
    : name(std::move(name)),
      fileData(std::move(fileData)),
      fileAudio(std::move(fileAudio)),
      cover(std::move(cover)),
      filePreview(std::move(filePreview)),
      unlockType(std::move(unlockType)),
      isLocal(isLocal),
      offlineAudio(offlineAudio),
      offlineData(offlineData),
      enabled(true),
      isForceUpdateIndex(isForceUpdateIndex),
      firstDelayTime(firstDelayTime) {
  // Base class members cannot stand in the initialiser list above, and the parameters hide them,
  // hence this->.
  this->index = index;
  this->id = std::move(id);
  itemType = ListItemType::Song;
}

// The stored unlock is read only when neither the setting nor the "Free" type has decided.
bool SongInfo::IsPlayable() const {
  return SettingManager::GetBool(SettingManager::SettingName::UnlockAllSongs) || unlockType == "Free" ||
         SongManager::IsSongUnlocked(*this);
}

bool SongInfo::IsAvailable() const {
  return IsOneOf(unlockType, kDirectUnlock);
}

bool SongInfo::IsAvailableForShowAds() const {
  return IsOneOf(unlockType, kAdUnlock);
}

bool SongInfo::CanUnlockByAd() const {
  return IsOneOf(unlockType, kAdUnlock);
}

std::string SongInfo::ToString() const {
  return engine::Format("Ind = {0}\n", index) + "id = " + id + "\nname = " + name + "\n" +
         engine::Format("first delay = {0}", firstDelayTime);
}
