#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/storage/PlayerPrefs.h"

// Persistent counters of game events: one stored integer "eventCount." + the event's text form (an
// enumeration member's name, or the text itself), so SongEvent::song_result and "song_result" share
// one counter. Renaming a member starts its counter again from 0.
class TrackCounter {
 public:
  static constexpr const char* kKeyPrefix = "eventCount.";

  template <class E>
  static std::string BuildKey(const E& type) {
    if constexpr (std::is_enum_v<E>) {
      // The enumeration's own ToText, found by lookup, gives the member's name.
      return kKeyPrefix + ToText(type);
    } else {
      return kKeyPrefix + std::string(std::string_view(type));
    }
  }
  template <class E>
  static int GetCounter(const E& type) {
    return engine::PlayerPrefs::GetInt(BuildKey(type), 0);
  }
  template <class E>
  static void SetCounter(const E& type, int number) {
    engine::PlayerPrefs::SetInt(BuildKey(type), number);
  }
  // Adds one and gives the new count. It reaches the disk with the store's next save: a save here
  // would split a run's end, whose result is written in one save.
  template <class E>
  static int OnCounter(const E& type) {
    const int count = GetCounter(type) + 1;
    SetCounter(type, count);
    return count;
  }
};
