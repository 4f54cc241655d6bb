/*
 * Runs loading and showing for one ad format as two routines that share this object's state. The
 * load routine asks the network for an ad and repeats until one is ready, while the show routine
 * waits for that ad, shows it and polls the request's callback flags until it can decide the
 * result. The network handlers only record what happened and invoke the matching callbacks; the
 * routines act on it at their next check. A show ends in ShowAdRoutineCompleted, which takes the
 * request out of the shared Ads context, updates the statistics and reports the result.
 */
#include "services/kit/AdLogic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/json/Json.h"
#include "engine/net/Reachability.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/kit/AdAdapterConfig.h"
#include "services/kit/Ads.h"
#include "services/kit/Logging.h"
#include "services/kit/ShowAdContext.h"

namespace {

float Now() {
  return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// The kit's routines run on its component; without one (no kit in the scene) they run on their own.
engine::RoutineHandle RunOnKit(engine::Routine routine) {
  if (engine::Component* host = ZvkGDK::routineHost()) return engine::StartRoutine(host, std::move(routine));
  return engine::StartGlobalRoutine(std::move(routine));
}

// Read again for each load attempt, so a configuration that appears later takes effect at the next
// request. Without one, the default in AdAdapterConfig applies, 60 seconds.
int LoadTimeout() {
  const ZvkGDK::AdAdapterConfig* config = ZvkGDK::Ads::adConfig();
  return config ? config->adLoadTimeoutInSecs : ZvkGDK::AdAdapterConfig{}.adLoadTimeoutInSecs;
}

}  // namespace

// Both routines use this object's members, so they must be stopped before it goes away.
AdLogic::~AdLogic() {
  if (static_cast<bool>(_loadRoutine)) engine::StopRoutine(_loadRoutine);
  if (static_cast<bool>(_showAdRoutine)) engine::StopRoutine(_showAdRoutine);
}

std::string AdLogic::Name() const {
  return ToText(adType());
}

// A handle stays set after its routine has finished, so the scheduler is asked as well.
bool AdLogic::isShowRoutineRunning() const {
  return static_cast<bool>(_showAdRoutine) && engine::IsRoutineRunning(_showAdRoutine);
}

// Loading starts only from None. The state stays None during the new routine's first pause, so a
// second call in that time stops the routine and starts the pause over.
void AdLogic::StartLoadAd() {
  if (_loadState != LoadAdsState::None) {
    Logging::LogWarning("[Ad] StartLoadAd() --> Invalid state: " + ToText(_loadState));
    return;
  }
  Logging::Log("[Ad] StartLoadAd");
  if (static_cast<bool>(_loadRoutine)) engine::StopRoutine(_loadRoutine);
  _loadRoutine = RunOnKit(LoadAdRoutine());
}

void AdLogic::StopLoadAd() {
  Logging::Log("[Ad] StopLoadAd");
  // Only an unfinished request is dropped back to None. A Ready state is kept, so stopping the
  // loading does not forget an ad that is already there.
  if (_loadState == LoadAdsState::Requesting) _loadState = LoadAdsState::None;
  if (static_cast<bool>(_loadRoutine)) engine::StopRoutine(_loadRoutine);
  _loadRoutine = {};
}

// Waits in real time, so a stopped game clock does not hold it up. A skippable wait also ends once
// retryNow_ is set and then clears the flag; a plain wait ignores the flag and leaves it set.
engine::Routine AdLogic::WaitSeconds(float seconds, bool skippable) {
  const double until = engine::Time::realtimeSinceStartup() + seconds;
  if (!skippable) {
    co_await engine::WaitForSecondsRealtime(seconds);
    co_return;
  }
  co_await engine::WaitUntil(
      [this, until] { return retryNow_ || engine::Time::realtimeSinceStartup() >= until - 1e-6; });
  retryNow_ = false;
}

engine::Routine AdLogic::LoadAdRoutine() {
  if (isAdReady()) {
    Logging::Log("[Ad] LoadAdRoutine skipped because isAdReady = true!");
    // The ad is already there, so the state is brought in line with the network without a new
    // request.
    _loadState = LoadAdsState::Ready;
    co_return;
  }
  Logging::Log("[Ad] LoadAdRoutine start(): isAdReady = false");
  co_await WaitSeconds(1.0f, false);
  while (true) {
    while (true) {
      // Both conditions are checked before every attempt, including repeats, and polled once a
      // second until they hold together.
      if (!ZvkGDK::Ads::allowAdRequest) {
        Logging::Log("[Ad] LoadAdRoutine: allowAdRequest = false");
      } else if (!engine::Reachability::IsReachable()) {
        Logging::Log("[Ad] LoadAdRoutine: hasInternet = false");
      } else {
        break;
      }
      co_await WaitSeconds(1.0f, false);
    }

    _loadState = LoadAdsState::Requesting;
    _isRequesting = true;
    loadFailed_ = false;
    // Clears a wish left from before this request, which would otherwise cut short the pause after
    // its failure.
    retryNow_ = false;
    Logging::Log("[Ad] LoadAdRoutine: RequestAd()");
    RequestAd();
    const int timeout = LoadTimeout();
    int counter = 0;
    // Each pass waits one second, so a timeout of 60 gives the network up to 60 passes and -1 has
    // no limit. With 0 there is no wait, and only an answer given inside RequestAd() itself
    // counts.
    if (timeout > 0 || timeout == -1) {
      do {
        co_await WaitSeconds(1.0f, false);
        ++counter;
      } while (_isRequesting && (counter < timeout || timeout == -1));
    }
    // Still no answer. The routine asks again after one second, and the back-off delay is left
    // alone because it grows only after answered requests. The state stays Requesting throughout.
    if (_isRequesting) {
      Logging::Log("[Ad] LoadAdRoutine: RequestAd not responding (timeout) " + std::to_string(timeout) + " secs");
      co_await WaitSeconds(1.0f, false);
      continue;
    }
    // An answer alone is not enough: the network must also report an ad ready, otherwise the
    // attempt counts as failed.
    if (isAdReady()) {
      _loadState = LoadAdsState::Ready;
      retryDelay_ = 1;
      Logging::Log(engine::Format("[Ad] LoadAdRoutine: Ad is ready! (load duration = {0} secs)", counter));
      co_return;
    }
    Logging::LogWarning(engine::Format("[Ad] Request complete but failed! (load duration = {0} secs)", counter));
    // Failed loads back off, so a network without fill is not asked every second; a show that
    // waits for an ad asks again at once.
    const int delay = retryDelay_;
    // The old value is used for this pause and the doubled one is kept for the next: 1, 2, 4, 8,
    // 16, then 32 seconds from there on. A successful load sets it back to 1.
    retryDelay_ = std::min(retryDelay_ * 2, kMaxLoadRetrySecs);
    co_await WaitSeconds(static_cast<float>(delay), true);
  }
}

bool AdLogic::hasAd() {
  if (_loadState == LoadAdsState::Ready && !isAdReady()) {
    Logging::LogWarning("[Ad] Inconsistent Ready state (might caused by poor internet condition)");
    // Must go back to None first, because StartLoadAd refuses any other state.
    _loadState = LoadAdsState::None;
    StartLoadAd();
  }
  return _loadState == LoadAdsState::Ready;
}

void AdLogic::StartShowAd() {
  if (_showState != ShowAdsState::None) {
    Logging::LogWarning("[Ad] StartShowAd() --> Invalid _showState: " + ToText(_showState));
  }
  Logging::Log("[Ad] " + Name() + " StartShowAd");
  _showState = ShowAdsState::ShowCalled;
  // The call is counted before it is known whether an ad can be shown, so callCount also includes
  // shows that fail. The result is counted separately when the show completes.
  ZvkGDK::AdStat& stat = ZvkGDK::Ads::localData().Of(adType());
  ++stat.callCount;
  stat.lastCallTime = Now();
  OnAdShowCalled();
  if (static_cast<bool>(_showAdRoutine)) engine::StopRoutine(_showAdRoutine);
  _showAdRoutine = RunOnKit(ShowAdRoutine());
}

engine::Routine AdLogic::ShowAdRoutine() {
  // Holds the first status back until the end of the frame, so the caller can still attach
  // callbacks to the request after starting the show.
  co_await engine::EndOfFrame();
  if (!isAdReady()) {
    if (_loadState == LoadAdsState::Ready) {
      Logging::LogWarning("[Ad] Inconsistent state report: isAdReady == false while _loadState == Ready");
      _loadState = LoadAdsState::None;
    }
    ShowAdContext* request = ZvkGDK::Ads::context();
    const ZvkGDK::AdAdapterConfig* config = ZvkGDK::Ads::adConfig();
    // The request's own timeout wins, then the configured one, then the built-in default of 5
    // seconds. An explicit 0 in the request counts as set and does not fall through to the
    // configuration.
    const int timeout = request && request->showTimeoutInSecs ? *request->showTimeoutInSecs
                        : config                              ? config->adShowTimeoutInSecs
                                                              : ZvkGDK::AdAdapterConfig{}.adShowTimeoutInSecs;
    if (!engine::Reachability::IsReachable()) {
      _showState = ShowAdsState::ShowFail;
      OnAdShowReadyStatus(false, AdShowReadyStatus::Wifi3GDisabled);
      ShowAdRoutineCompleted(false);
      co_return;
    }
    if (timeout == 0) {
      _showState = ShowAdsState::ShowFail;
      OnAdShowReadyStatus(false, AdShowReadyStatus::TimeOut);
      ShowAdRoutineCompleted(false);
      co_return;
    }
    _showState = ShowAdsState::WaitForAd;
    OnAdShowReadyStatus(false, AdShowReadyStatus::WaitForAd);
    // In any state but Requesting a load has to be started. In Requesting the load routine is
    // already at work, perhaps in a back-off pause of up to 32 seconds, which the flag ends early.
    if (_loadState != LoadAdsState::Requesting) {
      StartLoadAd();
    } else {
      retryNow_ = true;
    }
    // Taken at the start of the wait, so failures from before this show do not end it. If the
    // count is 3 here, the wait ends at the first check that finds 4.
    const int failuresBefore = loadFailures_;
    int counter = 0;
    // Checks once a second: a timeout of 5 gives up after the fifth check, and -1 goes on until an
    // ad, a failed load or a lost connection ends the wait.
    while (counter < timeout || timeout == -1) {
      co_await WaitSeconds(1.0f, false);
      ++counter;
      if (!engine::Reachability::IsReachable()) {
        Logging::Log("[Ad] Stop WaitForAd : No internet!");
        _showState = ShowAdsState::ShowFail;
        OnAdShowReadyStatus(false, AdShowReadyStatus::NoInternet);
        ShowAdRoutineCompleted(false);
        co_return;
      }
      if (_loadState == LoadAdsState::Ready) {
        Logging::Log("[Ad] WaitForAd success after " + std::to_string(counter) +
                     " | timeout = " + std::to_string(timeout) + " secs");
        break;
      }
      // The network answered that it has nothing: waiting longer only keeps the player waiting.
      if (loadFailures_ != failuresBefore) {
        Logging::Log("[Ad] Stop WaitForAd : the ad failed to load after " + std::to_string(counter) + " secs");
        break;
      }
    }
    // The network is asked once more, whichever way the loop ended. An ad that is ready by now is
    // still shown, and a failed load is reported as TimeOut too.
    if (!isAdReady()) {
      Logging::Log("[Ad] WaitForAd failed (timeout) " + std::to_string(counter) +
                   " | timeout = " + std::to_string(timeout) + " secs");
      _showState = ShowAdsState::ShowFail;
      OnAdShowReadyStatus(false, AdShowReadyStatus::TimeOut);
      ShowAdRoutineCompleted(false);
      co_return;
    }
  }

  _showState = ShowAdsState::Showing;
  OnAdShowReadyStatus(true, AdShowReadyStatus::Ready);
  ZvkGDK::Ads::HandleBeforeAdShow();
  ShowAd();
  // The limit counts from the return of ShowAd(), in real time, so it runs on while the game clock
  // is stopped.
  const double shownAt = engine::Time::realtimeSinceStartup();
  const auto overLimit = [shownAt] { return engine::Time::realtimeSinceStartup() - shownAt >= kShowingLimitSecs; };

  while (true) {
    ShowAdContext* request = ZvkGDK::Ads::context();
    // Without a request there is nobody to report a result to, so the routine just ends.
    if (!request) co_return;
    if (!request->potentiallyCompleted()) {
      if (overLimit()) {
        // The network never closed it: end the request so that later ads are not refused forever.
        const bool shown = adType() == AdType::Interstitial
                               ? request->Has(AdCallback::Open) || request->Has(AdCallback::Success)
                               : false;
        Logging::LogWarning("[Ad] " + Name() + " no close after " + std::to_string(kShowingLimitSecs) +
                            " secs; ending the show");
        ShowAdRoutineCompleted(shown);
        co_return;
      }
      co_await engine::NextFrame();
      continue;
    }
    // An interstitial has no reward to wait for: once the request counts as completed, it
    // succeeded unless it failed or was cancelled.
    if (adType() == AdType::Interstitial) {
      ShowAdRoutineCompleted(!request->hasFailedOrCancelled());
      co_return;
    }
    if (request->hasFailedOrCancelled()) {
      Logging::Log("[Ad] " + Name() + " Waiting for [close]");
      co_await engine::NextFrame();
      ShowAdRoutineCompleted(false);
      co_return;
    }
    if (request->hasClosed()) {
      if (!request->hasReward()) {
        // The reward may arrive just after the close.
        co_await engine::NextFrame();
        // Fetched again because the request may have been taken and destroyed during the frame.
        // The null check below covers that case.
        request = ZvkGDK::Ads::context();
      }
      ShowAdRoutineCompleted(request && request->hasReward());
      co_return;
    }
    // Rewarded, not closed yet.
    while (request && !request->hasClosed() && !overLimit()) {
      Logging::Log("[Ad] " + Name() + " Waiting for [close]");
      co_await engine::NextFrame();
      request = ZvkGDK::Ads::context();
    }
    // Counts as a success however the wait ended; the loop only holds the result back until the ad
    // closes. The limit still runs from the start of the show, so a wait that begins 30 seconds in
    // lasts at most 90 more.
    ShowAdRoutineCompleted(true);
    co_return;
  }
}

void AdLogic::ShowAdRoutineCompleted(bool success) {
  // Taking the request out of the shared context means it can be completed only once; a second
  // call finds none and returns. This function now owns it, and it is destroyed on return, so
  // earlier pointers to it end here.
  std::unique_ptr<ShowAdContext> request = ZvkGDK::Ads::TakeContext();
  if (!request) {
    Logging::LogWarning("Something wrong: lastContext == null!");
    return;
  }
  // Once the shown ad is used up the network no longer reports one ready, so loading the next
  // starts right away.
  if (_loadState == LoadAdsState::Ready && !isAdReady()) {
    _loadState = LoadAdsState::None;
    StartLoadAd();
  }
  _showState = success ? ShowAdsState::ShowSuccess : ShowAdsState::ShowFail;
  request->showFinishAt = Now();
  ZvkGDK::AdsData& data = ZvkGDK::Ads::localData();
  ZvkGDK::AdStat& stat = data.Of(request->adType);
  if (success) {
    ++stat.success;
    ++stat.successTotal;
    // Only whole seconds are kept: 12.7 is stored as 12.
    stat.lastSuccessTime = std::floor(Now());
  } else {
    ++stat.failed;
    ++stat.failedTotal;
  }
  data.Save();
  ZvkGDK::Ads::HandleAfterAdShow();
  Logging::Log(engine::Format("[Ad] {0} ShowAdRoutineCompleted: {1}\n{2}", Name(), success ? "True" : "False",
                              engine::DumpJson(request->ToJson())));
  // The show is over: a new request starts from a clean state.
  _showState = ShowAdsState::None;
  retryNow_ = false;
  // Comes last, when the statistics are saved and the state is None again, so the callbacks see a
  // finished show.
  request->onAdResult.Invoke(success);
}

void AdLogic::StopShowAd() {
  Logging::Log("[Ad] " + Name() + " StopShowAd");
  _showState = ShowAdsState::None;
  if (_loadState == LoadAdsState::Ready && !isAdReady()) {
    _loadState = LoadAdsState::None;
    StartLoadAd();
  }
  ZvkGDK::Ads::HandleAfterAdShow();
  if (!isShowRoutineRunning()) return;
  // The routine is stopped before the result is worked out below, so it cannot go on polling a
  // request that is about to be taken.
  engine::StopRoutine(_showAdRoutine);
  _showAdRoutine = {};
  ShowAdContext* request = ZvkGDK::Ads::context();
  if (!request) return;
  // An interstitial that never opened was not shown, whatever else it reported.
  const bool success =
      adType() == AdType::Interstitial
          ? (request->Has(AdCallback::Open) || request->Has(AdCallback::Success)) && !request->hasFailedOrCancelled()
          : request->hasReward();
  // The result comes from the callbacks seen so far: a rewarded show stopped before its reward
  // arrived counts as failed.
  ShowAdRoutineCompleted(success);
}

// Marks the status on the request, tells its listeners, and then calls the subclass hook. The
// three failure statuses lead to OnAdShowNotReady and Ready to OnAdShowReady, while WaitForAd
// calls neither because the outcome is still open.
void AdLogic::OnAdShowReadyStatus(bool isReady, AdShowReadyStatus status) {
  (void)isReady;
  ShowAdContext* request = ZvkGDK::Ads::context();
  if (!request) {
    Logging::LogWarning("[Ad] OnAdShowReadyStatus() Something wrong - No AdContext");
    return;
  }
  request->Set(AdCallback::ShowReadyStatus);
  request->onAdShowReadyStatus.Invoke(status);
  if (status == AdShowReadyStatus::Wifi3GDisabled || status == AdShowReadyStatus::NoInternet ||
      status == AdShowReadyStatus::TimeOut) {
    OnAdShowNotReady(status);
  } else if (status == AdShowReadyStatus::Ready) {
    OnAdShowReady();
  }
}

// Formats are compared only as interstitial or not. If an interstitial's close arrives while a
// rewarded request is in flight, the two sides differ and the handler gets null, so it marks
// nothing.
ShowAdContext* AdLogic::ContextFor(const char* handler) {
  ShowAdContext* request = ZvkGDK::Ads::context();
  // A late callback of one format must not mark a request of the other.
  const bool mine = request && ((request->adType == AdType::Interstitial) == (adType() == AdType::Interstitial));
  if (!mine) {
    Logging::LogWarning(std::string("[Ad] ") + handler + "() Something wrong - No AdContext");
    return nullptr;
  }
  return request;
}

// Clearing _isRequesting is what ends the load routine's wait. The routine itself sets Ready at
// its next one-second check, so loadState() can lag behind this call.
void AdLogic::OnAdLoadSuccess() {
  Logging::Log("[Ad] " + Name() + " OnAdLoadSuccess");
  if (!_isRequesting && adType() == AdType::Interstitial) {
    Logging::LogWarning("[Ad] Something wrong? OnAdReady called when no ad is loading! AdType=" + Name());
  }
  _isRequesting = false;
  retryDelay_ = 1;
}

void AdLogic::OnAdLoadFailed(const std::string& error) {
  Logging::Log("[Ad] " + Name() + " OnAdLoadFailed: " + error);
  // The answer is in: the load routine stops waiting for it and backs off before asking again.
  if (_isRequesting) {
    _isRequesting = false;
    loadFailed_ = true;
  }
  // Counted even when no request was pending, since a waiting show looks only for a change in the
  // number.
  ++loadFailures_;
}

// As in the handlers below, the flag is set before the listeners run, so they already see the
// event on the request. Nothing completes the show here; the show routine reads the flags on a
// later frame.
void AdLogic::OnAdOpen() {
  Logging::Log("[Ad] " + Name() + " OnAdOpen");
  if (ShowAdContext* request = ContextFor("OnAdOpen")) {
    request->Set(AdCallback::Open);
    request->onOpened.Invoke();
  }
}

// Listeners hear of the reward at once, while onAdResult follows only when the show routine
// completes the request.
void AdLogic::OnAdReward() {
  Logging::Log("[Ad] " + Name() + " OnAdReward");
  if (ShowAdContext* request = ContextFor("OnAdReward")) {
    request->Set(AdCallback::Reward);
    request->onRewardReceived.Invoke();
  }
}

void AdLogic::OnAdClicked() {
  Logging::Log("[Ad] " + Name() + " OnAdClicked");
  if (ShowAdContext* request = ContextFor("OnAdClicked")) {
    request->Set(AdCallback::Click);
    request->onClicked.Invoke();
  }
}

void AdLogic::OnAdShowSucceeded() {
  Logging::Log("[Ad] " + Name() + " OnAdShowSucceeded");
  if (ShowAdContext* request = ContextFor("OnAdShowSucceeded")) {
    request->Set(AdCallback::Success);
    request->onShowSuccess.Invoke();
  }
}

void AdLogic::OnAdShowFailed() {
  Logging::Log("[Ad] " + Name() + " OnAdShowFailed");
  if (ShowAdContext* request = ContextFor("OnAdShowFailed")) {
    request->Set(AdCallback::Fail);
    request->onShowFailed.Invoke();
  }
}

// For a rewarded ad this flag lets the show routine settle the result, after one more frame if no
// reward has come yet.
void AdLogic::OnAdClosed() {
  Logging::Log("[Ad] " + Name() + " OnAdClosed");
  if (ShowAdContext* request = ContextFor("OnAdClosed")) {
    request->Set(AdCallback::Close);
    request->onClosed.Invoke();
  }
}
