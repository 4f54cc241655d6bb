#pragma once

#include <tuple>

#include "engine/json/JsonRecord.h"
#include "services/kit/ZvkGDK.h"

// Show statistics of one format: this launch's counts and times, and the totals of every launch
// (the only fields stored).
class ZvkGDK::AdStat {
 public:
  // Real seconds since launch.
  float lastCallTime = 0.0f;
  int callCount = 0;
  // Whole real seconds since launch (truncated).
  float lastSuccessTime = 0.0f;
  int success = 0;
  int failed = 0;
  int successTotal = 0;
  int failedTotal = 0;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("successTotal", &ZvkGDK::AdStat::successTotal),
                                                     engine::JsonField("failedTotal", &ZvkGDK::AdStat::failedTotal));
};
