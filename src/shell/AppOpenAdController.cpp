/*
 * Runs the life of one app-open advertisement: request, hold, show, dispose, request again.
 * ReloadLoop asks for an ad whenever none is held, and LoadAd's answer stores it and attaches
 * handlers that drive the rest of the show. ShowAd either hands its callback to that show or runs
 * it at once, and RunFinish releases a stored callback on close, on failure or on a return to the
 * splash. The loading and active flags are shared statics, while the ad, the callback and the
 * generation counter belong to the instance. The generation counter keeps events of a disposed ad
 * from touching the current one.
 */
#include "shell/AppOpenAdController.h"

#include <cstdio>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/Waits.h"
#include "engine/services/AppOpenAdService.h"
#include "engine/services/AttributionService.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"

namespace {

// Both impression times and the capping check read this one clock, so their differences are plain
// seconds.
float RealNow() {
  return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Six significant digits with trailing zeros dropped: 0.0123456789 becomes "0.0123457". The
// longest results use an exponent and still fit the 32 characters easily.
std::string ValueText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// Ads are asked for only once the player's consent is settled; without a consent flow there is
// nothing to wait for.
bool ConsentSettled() {
  CMPWrapper* cmp = CMPWrapper::Instance.Get();
  return !cmp || cmp->ConsentCheckPassed();
}

}  // namespace

bool AppOpenAdController::IsEnabled() {
  return RemoteConfig::GetBoolConfig(RemoteConfig::ENABLE_APP_OPEN_ADS) &&
         !SettingManager::GetBool(SettingManager::SettingName::RemoveAds);
}

// A negative level, the default, is written as a warning; callers that want another level pass a
// LogLevel cast to int.
void AppOpenAdController::Log(const std::string& message, int level) const {
  GameSystem::Log("AppOpenAds:" + message, level < 0 ? LogLevel::Warning : static_cast<LogLevel>(level));
}

void AppOpenAdController::Track(const std::string& name) const {
  if (hooks->trackEvent) hooks->trackEvent(name);
}

void AppOpenAdController::Awake() {
  // The first controller to wake keeps the shared slot; a later one leaves it alone.
  if (!Instance.Get()) Instance = engine::Ref<AppOpenAdController>(this);
}

void AppOpenAdController::Start() {
  engine::StartRoutine(this, ReloadLoop());
}

void AppOpenAdController::OnDestroy() {
  // Raising the generation makes the handlers of an attached ad stale, so they do nothing from
  // here on.
  ++adGeneration_;
  if (Instance.Get() == this) Instance = engine::Ref<AppOpenAdController>();
}

void AppOpenAdController::OnVideoAdOpenOrClose() {
  videoAdImpressionTime = RealNow();
}

engine::Routine AppOpenAdController::ReloadLoop() {
  while (true) {
    // While an ad is held, or consent is open, the round asks for nothing. A request still under
    // way is caught inside LoadAd.
    const bool wanted = IsEnabled() && !adObject_ && ConsentSettled();
    if (wanted) LoadAd();
    // The round lives in this frame, so the condition holds two pointers and needs no heap.
    const struct {
      double from;
      bool wanted;
    } round{engine::Time::time(), wanted};
    // A round that could not ask yet (remote switch or consent not settled) asks as soon as it can.
    co_await engine::WaitUntil([this, &round] {
      // A round that asked waits the full interval, which also spaces out retries after a failed
      // load. A round begun at 100 without asking ends at 105, or at 102 if consent settles then.
      if (engine::Time::time() - round.from >= kReloadCheckInterval) return true;
      return !round.wanted && IsEnabled() && !adObject_ && ConsentSettled();
    });
  }
}

bool AppOpenAdController::HasAdObject() const {
  return adObject_ != nullptr;
}

void AppOpenAdController::DestroyAd() {
  if (adObject_) {
    Log("Destroying ad object");
    // The generation moves before Destroy, so an event raised during disposal already finds its
    // handler stale.
    ++adGeneration_;
    adObject_->Destroy();
    adObject_.reset();
  }
  IsAdActive = false;
}

void AppOpenAdController::LoadAd() {
  // The held ad goes before the enabled check, so a call made with ads switched off still disposes
  // of it.
  if (adObject_) DestroyAd();
  if (!IsEnabled()) {
    Log("Skip loading ad due to not enabled");
    return;
  }
  // One request at a time: the flag is shared, so each way out of the answer below has to clear
  // it, or no controller could load again.
  if (IsAdOnLoading) return;
  IsAdOnLoading = true;
  Log("Start loading ad");
  Track("openads_request");
  engine::Ref<AppOpenAdController> self(this);
  engine::AppOpenAdService::Load(adUnitId.value(), [self](std::shared_ptr<engine::AppOpenAd> ad,
                                                          const engine::AppOpenAdError* error) {
    AppOpenAdController* controller = self.Get();
    // The controller may be gone when the answer comes. Nobody would own the ad then, so it is
    // destroyed here.
    if (!controller) {
      IsAdOnLoading = false;
      if (ad) ad->Destroy();
      return;
    }
    if (error || !ad) {
      if (error) {
        controller->Log(engine::Format("Load failed, error : {0}", error->message), static_cast<int>(LogLevel::Error));
      } else {
        controller->Log("Load failed. Unexpected error: no ad object");
      }
      controller->Track("openads_request_failed");
      IsAdOnLoading = false;
      return;
    }
    controller->Track("openads_request_success");
    engine::PlayerPrefs::SetString(OPEN_AD_DATA, ad->ResponseInfo());
    engine::PlayerPrefs::Save();
    controller->Log("Load success");
    controller->Log(ad->LoadedAdapterResponseInfo());
    // The move empties the local pointer, so the lines that read the ad come before it.
    // AttachHandlers dereferences adObject_ and has to come after.
    controller->adObject_ = std::move(ad);
    IsAdOnLoading = false;
    IsAdReady = true;
    controller->AttachHandlers();
  });
}

void AppOpenAdController::AttachHandlers() {
  engine::AppOpenAd& ad = *adObject_;
  // Each handler remembers the number of its own ad. The first ad gets 1, DestroyAd raises the
  // counter to 2 and the next ad gets 3, so a late event carrying 1 is ignored.
  const int generation = ++adGeneration_;
  engine::Ref<AppOpenAdController> self(this);
  // A handler of an advertisement that was replaced since is ignored.
  auto live = [self, generation]() -> AppOpenAdController* {
    AppOpenAdController* c = self.Get();
    return c && c->adGeneration_ == generation ? c : nullptr;
  };
  ad.OnAdPaid.Add([live](const engine::AdPaidValue& paid) {
    if (auto* c = live()) c->OnAdPaid(paid.valueMicros, paid.currencyCode);
  });
  ad.OnAdImpressionRecorded.Add([live] {
    if (auto* c = live()) c->Log("On Ad impression");
  });
  ad.OnAdClicked.Add([live] {
    if (auto* c = live()) {
      c->Log("On Ad click");
      c->Track("openads_click");
    }
  });
  ad.OnAdFullScreenContentOpened.Add([live] {
    if (auto* c = live()) {
      c->Log("On Ad open");
      IsAdActive = true;
      lastAdImpressionTime = RealNow();
      c->Track("openads_show");
    }
  });
  ad.OnAdFullScreenContentClosed.Add([live] {
    if (auto* c = live()) {
      c->Log("On Ad close");
      c->Track("openads_finish");
      // The flag drops before the callback and the event run, so code called from them sees no ad
      // on screen. LoadAd comes last because adObject_ still holds the shown ad, which it destroys
      // before asking for a new one.
      IsAdActive = false;
      lastAdImpressionTime = RealNow();
      c->RunFinish();
      OpenAdFinish.Invoke();
      c->LoadAd();
    }
  });
  ad.OnAdFullScreenContentFailed.Add([live](const engine::AppOpenAdError& error) {
    if (auto* c = live()) {
      IsAdActive = false;
      c->Log(engine::Format("Show failed : {0}", error.message), static_cast<int>(LogLevel::Error));
      c->RunFinish();
      OpenAdFinish.Invoke();
    }
  });
}

// The callback of a show runs once, however the show ends.
void AppOpenAdController::RunFinish() {
  // The callback is taken out and the member cleared before the call, so a callback that starts
  // another show can store its own without losing it.
  std::function<void()> finish = std::move(onAdFinish_);
  onAdFinish_ = nullptr;
  if (finish) finish();
}

// Each refusal runs the callback before returning and raises neither OpenAdStart nor OpenAdFinish,
// so listeners see only shows that were really attempted.
void AppOpenAdController::ShowAd(std::function<void()> callback) {
  auto run = [&callback] {
    if (callback) callback();
  };
  if (!IsEnabled()) {
    run();
    return;
  }
  if (hooks->otherAdVisible && hooks->otherAdVisible()) {
    Log("Skip showing open ads due to another ad visible");
    run();
    return;
  }
  if (!adObject_ || !adObject_->CanShowAd() || GameSystem::IsEditor()) {
    Log(engine::Format("Skip showing due to no ad object or already show, ad object = {0}",
                       adObject_ ? "loaded" : "null"),
        static_cast<int>(LogLevel::Error));
    // Read before the callback runs, since the callback may itself load or destroy an ad. Only a
    // missing ad leads to a new request.
    const bool missing = !adObject_;
    run();
    if (missing) {
      Track("openads_show_notready");
      LoadAd();
    }
    return;
  }
  Log("Start showing ad");
  Track("openads_show_ready");
  // The flag and the callback are in place before the event and Show, so a listener sees the
  // active state and a show that ends at once still finds its callback.
  IsAdActive = true;
  onAdFinish_ = std::move(callback);
  OpenAdStart.Invoke();
  adObject_->Show();
}

void AppOpenAdController::OnApplicationPause(bool paused) {
  if (!paused) engine::StartRoutine(this, HandleForeground());
}

engine::Routine AppOpenAdController::HandleForeground() {
  co_await engine::EndOfFrame();
  if (!GameSystem::GameStarted) {
    // Back in the splash: an advertisement still on screen is gone for good, and the splash goes on.
    if (IsAdActive) {
      // DestroyAd makes the old handlers stale, so its close event can no longer release the
      // waiting callback; RunFinish below does that instead.
      DestroyAd();
      LoadAd();
    }
    RunFinish();
    IsAdActive = false;
    co_return;
  }
  if (!SettingManager::GetBool(SettingManager::SettingName::TutorialPassed)) co_return;
  // With another ad noted at 100.0, a return at 102.5 is skipped and one at 103.5 may show. The
  // stored time starts at 0, so the first three seconds after start-up are capped too.
  if (RealNow() - videoAdImpressionTime > kMinimalCappingTime) {
    // OnAdPaid reads this name when revenue is reported, so it has to be set before the show
    // begins.
    location = std::string("app_resume");
    ShowAd(nullptr);
  } else {
    Log("Skip showing ad on resume due to capping time with other ads");
  }
}

std::vector<std::pair<std::string, std::string>> AppOpenAdController::RevenueParameters(double value,
                                                                                        const std::string& currency,
                                                                                        const std::string& location) {
  const std::string text = ValueText(value);
  return {{"ad_platform", "admob"},  {"ad_source", "admob"}, {"ad_unit_name", "open_app"},
          {"ad_format", "open_app"}, {"currency", currency}, {"value", text},
          {"type", "open_app"},      {"location", location}, {"value_string", text}};
}

void AppOpenAdController::OnAdPaid(long long valueMicros, const std::string& currency) {
  // Micro-units to whole units: 12345 becomes 0.012345. The float step limits the precision before
  // the value is widened again.
  const double value = static_cast<float>(static_cast<double>(valueMicros) * 0.000001);
  Log(engine::Format("Ad revenue {0} {1}.", ValueText(value), currency));
  const auto params = RevenueParameters(value, currency, location.value());
  if (hooks->logRevenueEvent) {
    hooks->logRevenueEvent("ad_impression", params);
    hooks->logRevenueEvent("ad_impression_zvk", params);
  }
  engine::AttributionAdRevenue revenue;
  revenue.monetizationNetwork = "admob";
  revenue.mediationNetwork = "GoogleAdMob";
  revenue.currencyCode = currency;
  revenue.value = value;
  // An unset id hook sends an empty text, so the entry itself is still present.
  revenue.parameters = {{"appsflyerid", hooks->attributionId ? hooks->attributionId() : std::string()},
                        {"zvk_device_id ", hooks->deviceId ? hooks->deviceId() : std::string()},
                        {"monetizationNetwork", "admob"},
                        {"mediationNetwork", "GoogleAdMob"},
                        {"eventRevenue", ValueText(value)},
                        {"revenueCurrency", currency},
                        {"ad_placement", "open_ads"},
                        {"ad_unit_name", "open_ads"}};
  engine::AttributionService::LogAdRevenue(revenue);
}
