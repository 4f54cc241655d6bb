#pragma once

#include <string>

#include "songs/ItemBaseData.h"

// A song that a live-op event gives as a reward, as the song list shows it: the entry's id is the
// reward id and songId names the song.
class EventSongRewardData : public ItemBaseData {
 public:
  std::string songId;
};
