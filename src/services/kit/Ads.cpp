/*
 * Runs one full-screen ad request at a time through the adapter's logic for its format, and keeps
 * the banner, the sound and the clock in step with it. A show call stores a request as the shared
 * context and starts the logic; while that context is in place further show calls are refused.
 * Init must have found an adapter before a show can start, whereas a banner asked for earlier is
 * remembered and shown by Init. The elapsed-time queries and the capping test read the stored
 * statistics.
 */
#include "services/kit/Ads.h"

#include <cmath>
#include <utility>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/json/Json.h"
#include "services/kit/AdLogic.h"
#include "services/kit/Adapter.h"
#include "services/kit/IAdAdapter.h"
#include "services/kit/Logging.h"

namespace {

double Now() {
  return engine::Time::realtimeSinceStartup();
}

// Drops the fraction, so a time of 3.0 read at 12.9 gives 9 whole seconds.
int Since(float time) {
  return static_cast<int>(Now() - static_cast<double>(time));
}

}  // namespace

void ZvkGDK::Ads::Init() {
  IAdAdapter* found = Adapter::GetSingleAdapter<IAdAdapter>("IAdAdapter");
  adapter_ = found;
  adConfig_ = nullptr;
  if (found) {
    // The ad interface is cast across to the adapter base, which is where the configuration lookup
    // lives; if the cast or the lookup yields null, the configuration stays null.
    if (auto* context = dynamic_cast<AdapterContext*>(found)) {
      adConfig_ = context->GetAdapterConfig<AdAdapterConfig>();
    }
    if (!adConfig_.value()) Logging::LogWarning("[Ad] the ad adapter has no ad configuration; using the defaults");
    if (AdLogic* logic = found->interstitial()) logic->StartLoadAd();
    if (AdLogic* logic = found->rewardVideo()) logic->StartLoadAd();
  }
  if (isBannerShowing_) {
    // ShowBanner returns at once while the flag is set, so it is cleared first; otherwise the
    // remembered banner would not reach the new adapter.
    isBannerShowing_ = false;
    ShowBanner(showingBannerPosition_.value());
  }
}

ZvkGDK::AdsData& ZvkGDK::Ads::localData() {
  std::optional<AdsData>& data = localData_.value();
  if (!data) data = AdsData::Load();
  return *data;
}

const ZvkGDK::AdAdapterConfig* ZvkGDK::Ads::adConfig() {
  return adConfig_;
}

// Every type but Interstitial goes to the rewarded video logic, the same split that AdsData::Of
// makes. The result can be null, so callers test it.
AdLogic* ZvkGDK::Ads::LogicOf(AdType type) {
  IAdAdapter* a = adapter_;
  if (!a) return nullptr;
  return type == AdType::Interstitial ? a->interstitial() : a->rewardVideo();
}

IAdCallback* ZvkGDK::Ads::ShowInterstitial(const std::string& placementName, const UserData& userData,
                                           std::optional<int> showTimeoutInSecs) {
  return ShowRequest(AdType::Interstitial, placementName, userData, showTimeoutInSecs);
}

IAdCallback* ZvkGDK::Ads::ShowRewardedVideo(const std::string& placementName, const UserData& userData,
                                            std::optional<int> showTimeoutInSecs) {
  return ShowRequest(AdType::VideoReward, placementName, userData, showTimeoutInSecs);
}

IAdCallback* ZvkGDK::Ads::ShowRequest(AdType type, const std::string& placementName, const UserData& userData,
                                      std::optional<int> showTimeoutInSecs) {
  if (ShowAdContext* inFlight = context()) {
    Logging::LogWarning(engine::Format("[AD] ShowRequest IGNORED as another ad is showing (elapsedTime: {0:F2}s):\n",
                                       Now() - inFlight->showCallAt) +
                        engine::DumpJson(inFlight->ToJson(), 2));
    return nullptr;
  }
  AdLogic* logic = LogicOf(type);
  if (!logic) {
    // Before the kit is ready there is no adapter to show through.
    Logging::LogWarning("[AD] ShowRequest IGNORED: no ad adapter (is the kit ready?) for " + ToText(type));
    return nullptr;
  }
  auto request = std::make_unique<ShowAdContext>();
  request->adType = type;
  request->placementName = placementName;
  request->userData = userData;
  request->showTimeoutInSecs = showTimeoutInSecs;
  request->showCallAt = static_cast<float>(Now());
  // Stored before the logic starts, so that code reached from StartShowAd can find the request
  // through context(). The shared state owns it; the caller gets a plain pointer that must not be
  // used once the request is destroyed.
  context_ = std::move(request);
  ShowAdContext* made = context();
  logic->StartShowAd();
  return made;
}

// Moving the pointer out leaves the shared context null, so IsAdShowing turns false and the next
// show request is accepted while the caller still owns the old one.
std::unique_ptr<ShowAdContext> ZvkGDK::Ads::TakeContext() {
  return std::move(context_.value());
}

void ZvkGDK::Ads::ShowBanner(std::optional<BannerPosition> position) {
  if (isBannerShowing_) return;
  isBannerShowing_ = true;
  // The wish is kept even if nothing can be shown yet; an absent position stays absent until a
  // configuration can supply the default.
  showingBannerPosition_ = position;
  IAdAdapter* a = adapter_;
  const AdAdapterConfig* config = adConfig_;
  // Served by Init once the adapter is there.
  if (!a || !config) return;
  const BannerPosition where = position.value_or(config->bannerPosition);
  showingBannerPosition_ = where;
  a->ShowBanner(where);
}

void ZvkGDK::Ads::HideBanner() {
  if (!isBannerShowing_) return;
  isBannerShowing_ = false;
  if (IAdAdapter* a = adapter_) a->HideBanner();
}

void ZvkGDK::Ads::StopWaitForAd() {
  ShowAdContext* request = context();
  if (!request) return;
  if (AdLogic* logic = LogicOf(request->adType)) logic->StopShowAd();
}

bool ZvkGDK::Ads::StopWaitingRequest() {
  ShowAdContext* request = context();
  if (!request) return false;
  AdLogic* logic = LogicOf(request->adType);
  if (!logic) return false;
  const ShowAdsState state = logic->showState();
  if (state != ShowAdsState::ShowCalled && state != ShowAdsState::WaitForAd) return false;
  logic->StopShowAd();
  return true;
}

bool ZvkGDK::Ads::HasInterstitial() {
  AdLogic* logic = LogicOf(AdType::Interstitial);
  return logic && logic->hasAd();
}

bool ZvkGDK::Ads::HasRewardedVideo() {
  AdLogic* logic = LogicOf(AdType::VideoReward);
  return logic && logic->hasAd();
}

bool ZvkGDK::Ads::IsAdShowing() {
  return context() != nullptr;
}

bool ZvkGDK::Ads::IsInterstitialShowing() {
  ShowAdContext* request = context();
  return request && request->adType == AdType::Interstitial;
}

bool ZvkGDK::Ads::IsRewardedVideoShowing() {
  ShowAdContext* request = context();
  return request && request->adType != AdType::Interstitial;
}

bool ZvkGDK::Ads::IsCapped(float interstitialCappingTime, float rewardedVideoCappingTime) {
  if (interstitialCappingTime > 0 && static_cast<float>(TimeSinceLastInterstitialSucceed()) < interstitialCappingTime) {
    return true;
  }
  return rewardedVideoCappingTime > 0 &&
         static_cast<float>(TimeSinceLastVideoRewardSucceed()) < rewardedVideoCappingTime;
}

int ZvkGDK::Ads::TimeSinceLastInterstitialSucceed() {
  return Since(localData().interstitial.lastSuccessTime);
}

int ZvkGDK::Ads::TimeSinceLastVideoRewardSucceed() {
  return Since(localData().reward.lastSuccessTime);
}

int ZvkGDK::Ads::TimeSinceLastAdSucceed() {
  return std::min(TimeSinceLastInterstitialSucceed(), TimeSinceLastVideoRewardSucceed());
}

int ZvkGDK::Ads::TimeSinceLastInterstitialShowCalled() {
  return Since(localData().interstitial.lastCallTime);
}

int ZvkGDK::Ads::TimeSinceLastVideoRewardShowCalled() {
  return Since(localData().reward.lastCallTime);
}

int ZvkGDK::Ads::InterstitialShowCalledInSession() {
  return localData().interstitial.callCount;
}

int ZvkGDK::Ads::RewardVideoShowCalledInSession() {
  return localData().reward.callCount;
}

void ZvkGDK::Ads::SetUserId(const std::string& id) {
  if (IAdAdapter* a = adapter_) a->SetUserId(id);
}

void ZvkGDK::Ads::HandleBeforeAdShow() {
  const AdAdapterConfig* config = adConfig_;
  const AdAdapterConfig defaults;
  if (!config) config = &defaults;
  // A negative saved value means nothing is saved. A repeated call finds the volume at 0 or a
  // value already saved, so the first one, say 0.8, is kept until it has been restored.
  if (config->autoMute && engine::AudioListener::volume() > 0 && savedVolume_ < 0) {
    savedVolume_ = engine::AudioListener::volume();
    engine::AudioListener::SetVolume(0);
  }
  if (config->autoTimeScale && engine::Time::timeScale() > 0 && savedTimeScale_ < 0) {
    savedTimeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
  }
  if (ShowAdContext* request = context()) request->onBeforeAdOpen.Invoke();
  if (IAdAdapter* a = adapter_) a->HandleBeforeAdShow();
}

void ZvkGDK::Ads::HandleAfterAdShow() {
  const AdAdapterConfig* config = adConfig_;
  const AdAdapterConfig defaults;
  if (!config) config = &defaults;
  // The saved volume goes back only if the sound is still muted; a volume set by other code during
  // the ad is left as it is.
  if (config->autoMute && engine::AudioListener::volume() == 0 && savedVolume_ > 0) {
    engine::AudioListener::SetVolume(savedVolume_);
  }
  // The saved value is dropped once the sound is on again: 0.8 is restored above, the volume is
  // then over 0, and -1 frees the slot for the next ad.
  if (savedVolume_ >= 0 && engine::AudioListener::volume() > 0) savedVolume_ = -1.0f;
  if (config->autoTimeScale && engine::Time::timeScale() == 0 && savedTimeScale_ > 0) {
    engine::Time::SetTimeScale(savedTimeScale_);
  }
  if (savedTimeScale_ >= 0 && engine::Time::timeScale() > 0) savedTimeScale_ = -1.0f;
  if (IAdAdapter* a = adapter_) a->HandleAfterAdShow();
}
