#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace engine {

struct AppOpenAdError {
  int code = 0;
  std::string message;
};

// A paid event: the value in micro-units of the currency.
struct AdPaidValue {
  long long valueMicros = 0;
  std::string currencyCode;
};

// One loaded app-open advertisement. Its events are raised on the frame loop.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  // The text form of the answer that filled the advertisement, and of the network that served it.
  virtual std::string ResponseInfo() const = 0;
  virtual std::string LoadedAdapterResponseInfo() const = 0;

  Event<const AdPaidValue&> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<const AppOpenAdError&> OnAdFullScreenContentFailed;
};

// What the platform's mobile-ads service does for app-open advertisements.
class AppOpenAdBackend {
 public:
  virtual ~AppOpenAdBackend() = default;
  // Exactly one of the two results is set, at once or on a later frame.
  virtual void Load(const std::string& adUnitId,
                    std::function<void(std::shared_ptr<AppOpenAd>, const AppOpenAdError*)> done) = 0;
};

// The current engine's app-open advertisement service. Without a backend every load fails, on a
// later frame.
class AppOpenAdService {
 public:
  static void SetBackend(AppOpenAdBackend* backend);
  static AppOpenAdBackend* backend();
  static void Load(const std::string& adUnitId,
                   std::function<void(std::shared_ptr<AppOpenAd>, const AppOpenAdError*)> done);
};

}  // namespace engine
