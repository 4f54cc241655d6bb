#pragma once

#include <functional>
#include <string>

#include "services/kit/AdsTypes.h"
#include "services/kit/ShowAdContext.h"

// Chains callbacks on the request a show call returned. A null request logs a warning and stays
// null, so the rest of the chain attaches nothing. A key names the callback: attaching with the
// same key again replaces the earlier one (an empty key always adds).
class AdExtension {
 public:
  using Callback = std::function<void()>;

  static IAdCallback* OnBeforeAdOpen(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdOpened(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnRewardReceived(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdClicked(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdShowSuccess(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdShowFailed(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdClosed(IAdCallback* request, Callback callback, const std::string& key = {});
  static IAdCallback* OnAdShowReadyStatus(IAdCallback* request, std::function<void(AdShowReadyStatus)> callback,
                                          const std::string& key = {});
  static IAdCallback* OnAdResult(IAdCallback* request, std::function<void(bool)> callback, const std::string& key = {});
};
