#pragma once

#include <map>
#include <string>

#include "engine/Event.h"

// Ad placements reported with advertisement events.
enum class AdsLocation { home_screen = 0, loading = 3, gameplay = 4, building = 15 };
// Where song events happen.
enum class ScreenLocation { building = 3 };
// Funnel events, each sent once per install.
enum class FnEvent { fn_loading_start = 0, fn_loading_end = 1, fn_song_ap = 4 };

enum class ButtonID;

std::string ToText(AdsLocation location);
std::string ToText(ScreenLocation location);
std::string ToText(FnEvent event);

// The analytics hub. Events are appended by the analytics stand-in; until it is connected the hub
// keeps the placement state and counts what was sent.
class AnalyticsManager {
 public:
  static void SetAdLocation(AdsLocation location);
  static void SetSongLocation(ScreenLocation location);
  static void SendFnEvent(FnEvent event, const std::map<std::string, std::string>& params = {});
  static void SongEnd();
  // Sends "song_start" with the song's parameters and "int_song_duration".
  static void SongStart();
  // The song length, kept in whole seconds for the song events.
  static void SetSongDuration(float duration);
  static int songDuration() { return songDuration_; }
  static void LogButtonClick(ButtonID id);

  static AdsLocation adLocation() { return adLocation_; }
  static ScreenLocation songLocation() { return songLocation_; }
  // Event name to the number of times it was sent in this process.
  static const std::map<std::string, int>& sentCounts() { return sent_; }
  static void ResetForTests();

 private:
  static void Count(const std::string& name) { ++sent_[name]; }
  static inline AdsLocation adLocation_ = AdsLocation::loading;
  static inline ScreenLocation songLocation_ = ScreenLocation::building;
  static inline std::map<std::string, int> sent_;
  static inline int songDuration_ = 0;
};
