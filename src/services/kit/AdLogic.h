#pragma once

#include <string>

#include "engine/routine/RoutineScheduler.h"
#include "services/kit/AdsTypes.h"

namespace engine {
class Routine;
}

class ShowAdContext;

// The load-and-show state machine of one ad format. The adapter subclasses it for each format
// and reports the network's callbacks through the protected handlers; the kit's ad layer drives
// it. Loading keeps one ad ready in the background; a show waits for an ad when none is ready,
// mutes the game and stops its clock while the ad is up, and decides from the ad's callbacks
// whether the show succeeded.
class AdLogic {
 public:
  // Seconds of real time a shown ad may stay up without a close before the show is ended, so an
  // ad that never reports closing cannot hold every later ad back.
  static constexpr int kShowingLimitSecs = 120;
  // Longest pause between load attempts after failed loads (they back off from 1 s).
  static constexpr int kMaxLoadRetrySecs = 32;

  AdLogic() = default;
  AdLogic(const AdLogic&) = delete;
  AdLogic& operator=(const AdLogic&) = delete;
  virtual ~AdLogic();

  virtual AdType adType() const = 0;
  // The network has an ad ready now.
  virtual bool isAdReady() const = 0;

  void StartLoadAd();
  void StopLoadAd();
  void StartShowAd();
  void StopShowAd();
  // Loaded; a ready state the network no longer backs is dropped and loading starts again.
  bool hasAd();

  // Called by the layer itself as the show request learns whether an ad is there.
  void OnAdShowReadyStatus(bool isReady, AdShowReadyStatus status);

  LoadAdsState loadState() const { return _loadState; }
  ShowAdsState showState() const { return _showState; }
  bool isRequesting() const { return _isRequesting; }
  bool isShowRoutineRunning() const;
  // Seconds the load routine waits after the last failed load before asking again.
  int loadRetryDelay() const { return retryDelay_; }

 protected:
  virtual void RequestAd() = 0;
  virtual void ShowAd() = 0;
  virtual void OnAdShowCalled() {}
  virtual void OnAdShowReady() {}
  virtual void OnAdShowNotReady(AdShowReadyStatus status) { (void)status; }

  void OnAdLoadSuccess();
  void OnAdLoadFailed(const std::string& error);
  void OnAdOpen();
  void OnAdReward();
  void OnAdClicked();
  void OnAdShowSucceeded();
  void OnAdShowFailed();
  void OnAdClosed();

 private:
  engine::Routine LoadAdRoutine();
  engine::Routine ShowAdRoutine();
  engine::Routine WaitSeconds(float seconds, bool skippable);
  void ShowAdRoutineCompleted(bool success);
  // The request in flight when it is of this logic's kind; logs the warning otherwise.
  ShowAdContext* ContextFor(const char* handler);
  std::string Name() const;

  LoadAdsState _loadState = LoadAdsState::None;
  engine::RoutineHandle _loadRoutine{};
  ShowAdsState _showState = ShowAdsState::None;
  engine::RoutineHandle _showAdRoutine{};
  bool _isRequesting = false;
  // The last answered request failed (the network said so); cleared by the next request.
  bool loadFailed_ = false;
  // Counts failed loads, so a show that is waiting hears of one that happened during its wait.
  int loadFailures_ = 0;
  int retryDelay_ = 1;
  // A show wants an ad now: a retry pause ends early.
  bool retryNow_ = false;
};
