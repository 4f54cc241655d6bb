#pragma once

#include <tuple>

#include "engine/json/JsonRecord.h"
#include "services/kit/AdStat.h"
#include "services/kit/AdsTypes.h"
#include "services/kit/ZvkGDK.h"

// The ad layer's statistics, kept as the kit's file "AdsData".
class ZvkGDK::AdsData {
 public:
  static constexpr const char* kFileName = "AdsData";

  AdStat interstitial;
  AdStat reward;

  // An interstitial counts in `interstitial`, every other format in `reward`.
  AdStat& Of(AdType type) { return type == AdType::Interstitial ? interstitial : reward; }

  // The file in the kit's folder; a missing or unreadable file gives zeros.
  static AdsData Load();
  // False (logged) when the file cannot be written; the values in memory stay.
  bool Save() const;
  // The stored form: {"interstitial":{"successTotal":..,"failedTotal":..},"reward":{...}}.
  std::string ToText() const;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("interstitial", &ZvkGDK::AdsData::interstitial),
                                                     engine::JsonField("reward", &ZvkGDK::AdsData::reward));
};
