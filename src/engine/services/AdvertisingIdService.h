#pragma once

#include <functional>
#include <string>

namespace engine {

// What the platform tells of the advertising id.
class AdvertisingIdBackend {
 public:
  virtual ~AdvertisingIdBackend() = default;
  // Empty when the platform has none (or the player reset it to zeros).
  virtual std::string AdvertisingId() const = 0;
  virtual bool TrackingEnabled() const = 0;
};

// The current engine's advertising-id service. The answer comes on a later frame; without a
// backend it is an empty id with the reason in error.
class AdvertisingIdService {
 public:
  using Result = std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;

  static void SetBackend(AdvertisingIdBackend* backend);
  static AdvertisingIdBackend* backend();
  static void RequestAdvertisingId(Result done);
};

}  // namespace engine
