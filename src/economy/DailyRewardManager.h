#pragma once

// The daily reward track: a coin claim a day and a special claim at the end of the week.
class DailyRewardManager {
 public:
  // True when a claim waits: not during the tutorial song, and a coin claim or the special
  // claim is available.
  static bool CheckDailyRewardAvailability();
};
