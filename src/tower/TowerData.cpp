/*
 * Gathers the per-floor lists into one and builds room names; the gathered lists share their
 * records with the floors, since only the pointers are copied.
 */
#include "tower/TowerData.h"

std::vector<std::shared_ptr<CharacterSlotData>> TowerData::GetAllCharacterSlotData() const {
  std::vector<std::shared_ptr<CharacterSlotData>> all;
  for (const FloorData& floor : floors) all.insert(all.end(), floor.characterSlots.begin(), floor.characterSlots.end());
  return all;
}

std::vector<std::shared_ptr<DecorationData>> TowerData::GetAllDecorationData() const {
  std::vector<std::shared_ptr<DecorationData>> all;
  for (const FloorData& floor : floors) all.insert(all.end(), floor.decorations.begin(), floor.decorations.end());
  return all;
}

std::string FloorData::GetRoomNameFromIdAndTitle(const std::string& id, const std::string& title) {
  if (id.empty() || title.empty()) return {};
  // Without a "_" find gives npos and the whole title is kept: "F03" and "garden" give
  // "03_garden".
  return id.substr(1) + "_" + title.substr(0, title.find('_'));
}
