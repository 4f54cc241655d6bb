/*
 * Turns ad activity into analytics events. Network reports arrive through one listener and are
 * sorted by kind and ad unit, while the game's own request and show steps come in through the
 * Inter_ and Reward_ calls; both routes meet in LogAdEvent, which adds the shared parameters.
 * Impression data takes a separate path: it goes to analytics under two event names and, when a
 * revenue is known, to the attribution service as well. Init has to run before network reports are
 * heard.
 */
#include "services/AdEventTracking.h"

#include <cmath>
#include <optional>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/AttributionService.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/kit/Ads.h"
#include "services/kit/Logging.h"
#include "services/kit/ShowAdContext.h"
#include "shell/GameSystem.h"

namespace {

using Kind = engine::AdNetworkEvent::Kind;

// The seasonal runner's active event id; empty without one.
std::string ActiveEventId() {
  // An unset hook is treated like a game without an active event, so callers only need to test for
  // an empty string.
  const auto& hook = AnalyticsManager::hooks->activeEventId;
  return hook ? hook() : std::string();
}

}  // namespace

void AdEventTracking::Init() {
  // A second listener would log each network report twice, so repeated calls stop here with a
  // warning.
  if (_hasInited) {
    Logging::LogWarning("AdEventTracking already init!");
    return;
  }
  _hasInited = true;
  // One listener serves the interstitial, rewarded-video and impression reports, in that order
  // of the network's own reports.
  listener_ = engine::AdNetworkService::AddListener([](const engine::AdNetworkEvent& event) { OnNetworkEvent(event); });
  Logging::Log("AdEventTracking: the attribution ad-revenue module is started");
}

void AdEventTracking::OnNetworkEvent(const engine::AdNetworkEvent& event) {
  // Handled before the unit is looked at, because impression data takes the same path for all ad
  // units. The optional record is passed on as a pointer, null when the report carries none.
  if (event.kind == Kind::ImpressionDataReady) {
    OnImpressionDataReady(event.impression ? &*event.impression : nullptr);
    return;
  }
  // The two units do not report the same set: load results are logged for interstitials only and
  // the reward only for rewarded videos. Kinds without a case are dropped silently.
  if (event.unit == engine::AdUnit::Interstitial) {
    switch (event.kind) {
      case Kind::LoadFailed: LogAdEvent(INTER_REQUEST_FAILED); break;
      case Kind::LoadSucceeded: LogAdEvent(INTER_REQUEST_SUCCESS); break;
      case Kind::Opened:
        LogAdEvent(INTER_IMPRESSION);
        // An opened ad is reported twice on purpose of two audiences: as an ad event for analytics
        // and as a separate event through SendAppsflyerEvent. The rewarded branch does the same
        // with its own names.
        AnalyticsManager::SendAppsflyerEvent(AF_INTER_DISPLAYED);
        break;
      case Kind::ShowFailed: LogAdEvent(INTER_SHOW_FAILED); break;
      case Kind::Clicked: LogAdEvent(INTER_CLICK); break;
      case Kind::Closed: LogAdEvent(INTER_CLOSE); break;
      default: break;
    }
  } else if (event.unit == engine::AdUnit::RewardedVideo) {
    switch (event.kind) {
      case Kind::Opened:
        LogAdEvent(REWARD_IMPRESSION);
        AnalyticsManager::SendAppsflyerEvent(AF_REWARD_DISPLAYED);
        break;
      case Kind::ShowFailed: LogAdEvent(REWARD_SHOW_FAILED); break;
      case Kind::Clicked: LogAdEvent(REWARD_CLICK); break;
      case Kind::Rewarded: LogAdEvent(REWARD_RECEIVED); break;
      default: break;
    }
  }
}

void AdEventTracking::Inter_Request() {
  LogAdEvent(INTER_REQUEST);
}

// Returns whole seconds and moves the caller's timestamp to now, so it must be called once per
// event; a second call straight after would give 0.
int AdEventTracking::SecondsSincePreviousCall(double& previous) {
  const double now = engine::Time::realtimeSinceStartup();
  // A hair over, so a clock that lands a rounding below a whole second still counts it.
  const int seconds = static_cast<int>(std::floor(now - previous + 1e-6));
  previous = now;
  // A negative difference is reported as 0.
  return seconds > 0 ? seconds : 0;
}

void AdEventTracking::Inter_ShowCalled() {
  // The kit records this call before it tells us, so its own "time since" would always be 0.
  const int since = SecondsSincePreviousCall(lastInterShowCalled_.value());
  const AnalyticsParams params{{"int_time_diff_last_fire", since},
                               {"int_count_in_session", ZvkGDK::Ads::InterstitialShowCalledInSession()}};
  LogAdEvent(INTER_SHOW_CALLED, &params);
}

void AdEventTracking::Reward_ShowCalled() {
  // Rewarded videos keep their own timestamp, so an interstitial shown in between does not shorten
  // the reported gap.
  const int since = SecondsSincePreviousCall(lastRewardShowCalled_.value());
  const AnalyticsParams params{{"int_time_diff_last_fire", since},
                               {"int_count_in_session", ZvkGDK::Ads::RewardVideoShowCalledInSession()}};
  LogAdEvent(REWARD_SHOW_CALLED, &params);
}

void AdEventTracking::Inter_ShowReady() {
  LogAdEvent(INTER_SHOW_READY);
}

void AdEventTracking::Reward_ShowReady() {
  LogAdEvent(REWARD_SHOW_READY);
}

void AdEventTracking::Inter_ShowNotReady(AdShowReadyStatus status) {
  const AnalyticsParams params{{"reason", GetReason(status)}};
  LogAdEvent(INTER_SHOW_NOTREADY, &params);
}

void AdEventTracking::Reward_ShowNotReady(AdShowReadyStatus status) {
  const AnalyticsParams params{{"reason", GetReason(status)}};
  LogAdEvent(REWARD_SHOW_NOTREADY, &params);
}

std::string AdEventTracking::GetReason(AdShowReadyStatus status) {
  switch (status) {
    case AdShowReadyStatus::Wifi3GDisabled: return "wifi3g_disabled";
    case AdShowReadyStatus::NoInternet: return "no_internet";
    case AdShowReadyStatus::TimeOut: return "timeout";
    // Any other status gives an empty text. The "reason" parameter is still sent, with an empty
    // value.
    default: return {};
  }
}

void AdEventTracking::LogAdEvent(const std::string& adEvent, const AnalyticsParams* customParams) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // names beginning with "videoads_" are flagged as rewarded.
  const bool rewardInfo = adEvent.rfind("videoads_", 0) == 0;
  // Works on a copy, so the caller's parameters stay unchanged and a null pointer simply means an
  // empty set to start from.
  AnalyticsParams params = customParams ? *customParams : AnalyticsParams{};
  // Mobile data is a connection too: only no network at all is "offline".
  params.Add("connection", AnalyticsManager::ConnectionText());
  params.Add("mediation", "ironsource");
  AnalyticsManager::LogAdEvent(adEvent, true, rewardInfo, &params);
}

void AdEventTracking::OnImpressionDataReady(const engine::AdImpression* record) {
  if (!record) return;
  // A missing revenue is sent as the number 0, with "value_string" left empty, which lets a reader
  // of the data tell unknown revenue from a real zero.
  const double revenue = record->revenue.value_or(0.0);
  AnalyticsParams params{{"ad_platform", "ironSource"},
                         {"ad_source", record->adNetwork},
                         {"ad_format", record->adUnit},
                         {"ad_unit_name", record->instanceName},
                         {"currency", "USD"},
                         {"value", revenue},
                         {"value_string", record->revenue ? engine::ToText(*record->revenue) : std::string()},
                         {"type", record->adUnit},
                         {"location", AnalyticsManager::adLocation()}};
  // The show request may be absent, and its user data may lack either key. Only the keys found are
  // added, so an impression without a reward carries no empty reward fields.
  if (const ShowAdContext* request = ZvkGDK::Ads::context()) {
    for (const char* key : {"reward", "reward_id"}) {
      auto it = request->userData.find(key);
      if (it != request->userData.end()) params.Set(key, it->second);
    }
  }
  const std::string eventId = ActiveEventId();
  if (!eventId.empty()) params.Set("event_name", eventId);
  FirebaseLogEventImpressionData(params);
  // Unknown revenue is not passed to attribution, where it would count as an amount of 0. A
  // reported revenue of exactly 0 is still sent.
  if (record->revenue) {
    AppsFlyerLogEventAdRevenue(record->adNetwork, *record->revenue,
                               {{"auction_id", record->auctionId},
                                {"ad_unit ", record->adUnit},
                                {"instance_name", record->instanceName},
                                {"country", record->country},
                                {"placement", record->placement},
                                {"precision", record->precision},
                                {"encryptedCPM", record->encryptedCPM}});
  }
}

void AdEventTracking::FirebaseLogEventImpressionData(const AnalyticsParams& params) {
  // The service takes events only once its dependency check passed, impressions included.
  if (!GameSystem::FirebaseAvailable) {
    engine::Log::Error("Firebase is not available for sending event ad_impression");
    return;
  }
  // Both names carry identical parameters. They skip LogAdEvent, so its "connection" and
  // "mediation" entries are not added here.
  AnalyticsManager::LogEventDirect("ad_impression", params);
  AnalyticsManager::LogEventDirect("ad_impression_zvk", params);
}

void AdEventTracking::AppsFlyerLogEventAdRevenue(const std::string& network, double revenue,
                                                 const std::map<std::string, std::string>& values) {
  engine::AttributionAdRevenue record;
  record.monetizationNetwork = network;
  record.mediationNetwork = "ironsource";
  // The currency is fixed, so the caller must pass the revenue in US dollars; no conversion takes
  // place.
  record.currencyCode = "USD";
  record.value = revenue;
  record.parameters = values;
  engine::AttributionService::LogAdRevenue(record);
}
