/*
 * Turns the ad enums into readable text. The single-value overloads fall back to the number for a
 * value outside the enum, while the flag overload joins the names of the set bits.
 */
#include "services/kit/AdsTypes.h"

#include <array>
#include <utility>

std::string ToText(AdType type) {
  switch (type) {
    case AdType::Interstitial: return "Interstitial";
    case AdType::VideoReward: return "VideoReward";
    case AdType::Banner: return "Banner";
  }
  // A value cast in from outside the enum still prints: 7 becomes "7". As the switch has no
  // default case, compilers that check enum switches can point out a newly added name.
  return std::to_string(static_cast<int>(type));
}

std::string ToText(BannerPosition position) {
  switch (position) {
    case BannerPosition::TOP: return "TOP";
    case BannerPosition::BOTTOM: return "BOTTOM";
  }
  return std::to_string(static_cast<int>(position));
}

std::string ToText(LoadAdsState state) {
  switch (state) {
    case LoadAdsState::None: return "None";
    case LoadAdsState::Requesting: return "Requesting";
    case LoadAdsState::Ready: return "Ready";
  }
  return std::to_string(static_cast<int>(state));
}

std::string ToText(ShowAdsState state) {
  switch (state) {
    case ShowAdsState::None: return "None";
    case ShowAdsState::ShowCalled: return "ShowCalled";
    case ShowAdsState::WaitForAd: return "WaitForAd";
    case ShowAdsState::Showing: return "Showing";
    case ShowAdsState::ShowFail: return "ShowFail";
    case ShowAdsState::ShowSuccess: return "ShowSuccess";
  }
  return std::to_string(static_cast<int>(state));
}

std::string ToText(AdShowReadyStatus status) {
  switch (status) {
    case AdShowReadyStatus::None: return "None";
    case AdShowReadyStatus::Wifi3GDisabled: return "Wifi3GDisabled";
    case AdShowReadyStatus::NoInternet: return "NoInternet";
    case AdShowReadyStatus::WaitForAd: return "WaitForAd";
    case AdShowReadyStatus::TimeOut: return "TimeOut";
    case AdShowReadyStatus::Ready: return "Ready";
  }
  return std::to_string(static_cast<int>(status));
}

std::string ToText(AdCallback flags) {
  // The order here is the order of the names in the text, and the array size must grow with a new
  // flag.
  static constexpr std::array<std::pair<AdCallback, const char*>, 9> kNames = {{
      {AdCallback::ShowCalled, "ShowCalled"},
      {AdCallback::ShowReadyStatus, "ShowReadyStatus"},
      {AdCallback::Open, "Open"},
      {AdCallback::Reward, "Reward"},
      {AdCallback::Click, "Click"},
      {AdCallback::Cancel, "Cancel"},
      {AdCallback::Close, "Close"},
      {AdCallback::Success, "Success"},
      {AdCallback::Fail, "Fail"},
  }};
  std::string text;
  // Each bit is tested on its own, so 5 (1 + 4) gives "ShowCalled|Open". A bit without an entry in
  // the table adds nothing, so 512 alone gives "None".
  for (const auto& [flag, name] : kNames) {
    if (!HasFlag(flags, flag)) continue;
    if (!text.empty()) text += "|";
    text += name;
  }
  return text.empty() ? "None" : text;
}
