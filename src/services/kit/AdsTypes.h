#pragma once

#include <string>

// The ad formats the kit serves.
enum class AdType { Interstitial = 0, VideoReward = 1, Banner = 2 };
enum class BannerPosition { TOP = 1, BOTTOM = 2 };
enum class LoadAdsState { None = 0, Requesting = 1, Ready = 2 };
enum class ShowAdsState { None = 0, ShowCalled = 1, WaitForAd = 2, Showing = 3, ShowFail = 4, ShowSuccess = 5 };
// Why a show request could or could not find an ad.
enum class AdShowReadyStatus { None = 0, Wifi3GDisabled = 1, NoInternet = 2, WaitForAd = 3, TimeOut = 4, Ready = 5 };

// Bit flags of what has happened to one show request.
enum class AdCallback : int {
  None = 0,
  ShowCalled = 1,
  ShowReadyStatus = 2,
  Open = 4,
  Reward = 8,
  Click = 16,
  Cancel = 32,
  Close = 64,
  Success = 128,
  Fail = 256,
};

constexpr AdCallback operator|(AdCallback a, AdCallback b) {
  return static_cast<AdCallback>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(AdCallback set, AdCallback flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

std::string ToText(AdType type);
std::string ToText(BannerPosition position);
std::string ToText(LoadAdsState state);
std::string ToText(ShowAdsState state);
std::string ToText(AdShowReadyStatus status);
// The set flags joined with "|" ("None" for none).
std::string ToText(AdCallback flags);
