#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/Event.h"

namespace engine {

// The ad units a mediation network serves.
enum class AdUnit { Interstitial = 0, RewardedVideo = 1, Banner = 2 };

std::string ToText(AdUnit unit);

// One impression as the network reports it; `revenue` is absent when the network knows none.
struct AdImpression {
  std::string adNetwork;
  // "interstitial", "rewarded_video" or "banner".
  std::string adUnit;
  std::string instanceName;
  std::optional<double> revenue;
  std::string auctionId;
  std::string country;
  std::string placement;
  std::string precision;
  std::string encryptedCPM;

  // The record as its JSON text, and back; nullopt for a text that is no such record.
  std::string ToJson() const;
  static std::optional<AdImpression> FromJson(const std::string& text);
};

// What the network reports. `message` carries the error of a failed load or show; `impression`
// the record of an ImpressionDataReady.
struct AdNetworkEvent {
  enum class Kind {
    Initialized,
    LoadSucceeded,
    LoadFailed,
    Opened,
    ShowSucceeded,
    ShowFailed,
    Clicked,
    Rewarded,
    Closed,
    BannerLoaded,
    BannerClicked,
    ImpressionDataReady,
  };
  AdNetworkEvent() = default;
  AdNetworkEvent(Kind kind, AdUnit unit, std::string message = {}, std::optional<AdImpression> impression = {})
      : kind(kind), unit(unit), message(std::move(message)), impression(std::move(impression)) {}

  Kind kind = Kind::Initialized;
  AdUnit unit = AdUnit::Interstitial;
  std::string message;
  std::optional<AdImpression> impression;
};

std::string ToText(AdNetworkEvent::Kind kind);

// What the platform's ad-mediation network does. Calls come from the main thread; the backend
// reports what happens through AdNetworkService::Report, which hands each report to the game on a
// later frame, so no answer ever arrives inside the call that caused it.
class AdNetworkBackend {
 public:
  virtual ~AdNetworkBackend() = default;
  // Starts one unit with the app key; reports Initialized for it when ready. Rewarded videos then
  // load by themselves, interstitials on Load.
  virtual void Init(const std::string& appKey, AdUnit unit) = 0;
  virtual void Load(AdUnit unit) = 0;
  virtual bool IsReady(AdUnit unit) const = 0;
  virtual void Show(AdUnit unit, const std::string& placement) = 0;
  virtual void ShowBanner(bool top) = 0;
  virtual void HideBanner() = 0;
  virtual bool IsBannerVisible() const = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetConsent(bool consent) = 0;
  virtual void OnApplicationPause(bool paused) = 0;
};

// The current engine's ad network. Without a backend nothing loads: a load or show is answered
// with a failure on a later frame, and no unit is ever ready.
class AdNetworkService {
 public:
  // The host attaches the backend to the current engine; it must outlive that engine's frames.
  static void SetBackend(AdNetworkBackend* backend);
  static AdNetworkBackend* backend();
  static bool HasBackend() { return backend() != nullptr; }

  static void Init(const std::string& appKey, AdUnit unit);
  static void Load(AdUnit unit);
  static bool IsReady(AdUnit unit);
  static void Show(AdUnit unit, const std::string& placement = {});
  static void ShowBanner(bool top);
  static void HideBanner();
  static bool IsBannerVisible();
  static void SetUserId(const std::string& id);
  static void SetConsent(bool consent);
  static void OnApplicationPause(bool paused);

  // Backends report here from the main thread; listeners hear it at the start of a later frame.
  static void Report(AdNetworkEvent event);
  // Every report, in the order made; 0 without an engine.
  static EventHandle AddListener(std::function<void(const AdNetworkEvent&)> listener, const void* owner = nullptr);
  static void RemoveListener(EventHandle handle);
};

}  // namespace engine
