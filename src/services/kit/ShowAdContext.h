#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "services/kit/AdsTypes.h"

// What callers of the ad layer hold: the request they made, to chain callbacks on.
class IAdCallback {
 public:
  virtual ~IAdCallback() = default;
};

// The one show request in flight and what has happened to it.
class ShowAdContext : public IAdCallback {
 public:
  // A callback list that keeps one entry per key: attaching the same key again replaces it.
  template <class... A>
  struct CallbackList {
    struct Entry {
      std::string key;
      std::function<void(A...)> callback;
    };
    std::vector<Entry> entries;
    void Attach(std::string key, std::function<void(A...)> callback) {
      Detach(key);
      if (callback) entries.push_back({std::move(key), std::move(callback)});
    }
    void Detach(const std::string& key) {
      if (key.empty()) return;
      std::erase_if(entries, [&](const Entry& e) { return e.key == key; });
    }
    // Runs a copy, so a callback may attach or detach while it runs.
    void Invoke(A... args) const {
      const std::vector<Entry> copy = entries;
      for (const Entry& e : copy) e.callback(args...);
    }
    std::size_t size() const { return entries.size(); }
  };

  AdType adType = AdType::Interstitial;
  std::string placementName;
  std::map<std::string, std::string> userData;
  AdCallback adCallback = AdCallback::None;

  CallbackList<> onBeforeAdOpen;
  CallbackList<> onOpened;
  CallbackList<> onRewardReceived;
  CallbackList<> onClicked;
  CallbackList<> onShowSuccess;
  CallbackList<> onShowFailed;
  CallbackList<> onClosed;
  CallbackList<AdShowReadyStatus> onAdShowReadyStatus;
  CallbackList<bool> onAdResult;

  // Replaces the configured show time-out for this request only.
  std::optional<int> showTimeoutInSecs;

  float showCallAt = 0.0f;
  float showFinishAt = 0.0f;

  void Set(AdCallback flag) { adCallback = adCallback | flag; }
  bool Has(AdCallback flag) const { return HasFlag(adCallback, flag); }
  bool hasFailedOrCancelled() const { return Has(AdCallback::Cancel) || Has(AdCallback::Fail); }
  bool potentiallyCompleted() const {
    return Has(AdCallback::Reward) || Has(AdCallback::Cancel) || Has(AdCallback::Close) || Has(AdCallback::Fail);
  }
  bool hasReward() const { return Has(AdCallback::Reward); }
  bool hasClosed() const { return Has(AdCallback::Close); }
  bool hasClicked() const { return Has(AdCallback::Click); }

  // The request as the logs show it.
  engine::Json ToJson() const;
};
