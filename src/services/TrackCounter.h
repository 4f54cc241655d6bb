#pragma once

#include <string>

#include "engine/Format.h"
#include "engine/storage/PlayerPrefs.h"

// Persistent counters of game events: one stored integer "eventCount." + the member's name.
class TrackCounter {
 public:
  template <class E>
  static std::string BuildKey(E member) {
    return "eventCount." + ToText(member);
  }
  template <class E>
  static int GetCounter(E member) {
    return engine::PlayerPrefs::GetInt(BuildKey(member), 0);
  }
  template <class E>
  static void SetCounter(E member, int count) {
    engine::PlayerPrefs::SetInt(BuildKey(member), count);
  }
  // Adds one and gives the new count.
  template <class E>
  static int OnCounter(E member) {
    int count = GetCounter(member) + 1;
    SetCounter(member, count);
    return count;
  }
};
