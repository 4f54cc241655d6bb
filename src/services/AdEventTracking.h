#pragma once

#include <map>
#include <string>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "services/AnalyticsParams.h"
#include "services/kit/AdsTypes.h"

namespace engine {
struct AdImpression;
struct AdNetworkEvent;
}  // namespace engine

// Every step of an advertisement's life as an analytics event: request, show call, readiness,
// impression, failure, click and finish, and each impression's revenue. Listens to the ad
// network's interstitial, rewarded-video and impression reports and is called by the adapter's
// two logics.
class AdEventTracking {
 public:
  static constexpr const char* INTER_REQUEST = "fullads_request";
  static constexpr const char* INTER_REQUEST_FAILED = "fullads_request_failed";
  static constexpr const char* INTER_REQUEST_SUCCESS = "fullads_request_success";
  static constexpr const char* INTER_SHOW_CALLED = "fullads_show_called";
  static constexpr const char* INTER_SHOW_READY = "fullads_show_ready";
  static constexpr const char* INTER_SHOW_NOTREADY = "fullads_show_notready";
  static constexpr const char* INTER_IMPRESSION = "fullads_show";
  static constexpr const char* INTER_SHOW_FAILED = "fullads_show_failed";
  static constexpr const char* INTER_CLICK = "fullads_click";
  static constexpr const char* INTER_CLOSE = "fullads_finish";
  static constexpr const char* REWARD_SHOW_CALLED = "videoads_show_called";
  static constexpr const char* REWARD_SHOW_READY = "videoads_show_ready";
  static constexpr const char* REWARD_SHOW_NOTREADY = "videoads_show_notready";
  static constexpr const char* REWARD_IMPRESSION = "videoads_show";
  static constexpr const char* REWARD_SHOW_FAILED = "videoads_show_failed";
  static constexpr const char* REWARD_RECEIVED = "videoads_finish";
  static constexpr const char* REWARD_CLICK = "videoads_click";
  static constexpr const char* AF_INTER_DISPLAYED = "af_inters_displayed";
  static constexpr const char* AF_REWARD_DISPLAYED = "af_rewarded_displayed";

  static constexpr const char* OPEN_ADS_REQUEST = "openads_request";
  static constexpr const char* OPEN_ADS_REQUEST_FAILED = "openads_request_failed";
  static constexpr const char* OPEN_ADS_REQUEST_SUCCESS = "openads_request_success";
  static constexpr const char* OPEN_ADS_SHOW_READY = "openads_show_ready";
  static constexpr const char* OPEN_ADS_SHOW_NOT_READY = "openads_show_notready";
  static constexpr const char* OPEN_ADS_SHOW = "openads_show";
  static constexpr const char* OPEN_ADS_CLICK = "openads_click";
  static constexpr const char* OPEN_ADS_FINISH = "openads_finish";

  // Once per game: a second call warns and leaves the one set of listeners.
  static void Init();
  static bool hasInited() { return _hasInited; }

  static void Inter_Request();
  static void Inter_ShowCalled();
  static void Reward_ShowCalled();
  static void Inter_ShowReady();
  static void Reward_ShowReady();
  static void Inter_ShowNotReady(AdShowReadyStatus status);
  static void Reward_ShowNotReady(AdShowReadyStatus status);
  static std::string GetReason(AdShowReadyStatus status);

  // The common path: adds "connection" and "mediation" and hands the event to the hub's ad path.
  static void LogAdEvent(const std::string& adEvent, const AnalyticsParams* customParams = nullptr);

  static void OnImpressionDataReady(const engine::AdImpression* record);
  static void FirebaseLogEventImpressionData(const AnalyticsParams& params);
  static void AppsFlyerLogEventAdRevenue(const std::string& network, double revenue,
                                         const std::map<std::string, std::string>& values);

 private:
  static void OnNetworkEvent(const engine::AdNetworkEvent& event);
  // Whole seconds since the previous show call of the format (since launch before the first).
  static int SecondsSincePreviousCall(double& previous);

  struct State {
    bool _hasInited = false;
    engine::EventHandle listener = 0;
    double lastInterShowCalled = 0.0;
    double lastRewardShowCalled = 0.0;
  };
  static constexpr engine::Shared<&State::_hasInited> _hasInited{};
  static constexpr engine::Shared<&State::listener> listener_{};
  static constexpr engine::Shared<&State::lastInterShowCalled> lastInterShowCalled_{};
  static constexpr engine::Shared<&State::lastRewardShowCalled> lastRewardShowCalled_{};
};
