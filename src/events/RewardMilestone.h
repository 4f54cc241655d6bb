#pragma once

#include <string>

#include "songs/ItemBaseData.h"

// Where a milestone of the live-ops event's reward track stands.
enum class ProgressState { None = 0, UnAvailable = 1, Available = 2, Claimed = 3 };

// One reward of the live-ops event's track, as its preview and tooltip read it.
struct RewardMilestone {
  std::string id;
  ListItemType itemType = ListItemType::Song;
  // A random reward names its kind, not the item it will be.
  bool isRandom = false;
};
