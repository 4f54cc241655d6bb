#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

// What the platform's remote-configuration service does: keep defaults, fetch values, make the
// fetched values active and answer reads of the active ones. Calls come from the main thread and
// may finish at once; the engine delivers every result on a later frame.
class RemoteConfigBackend {
 public:
  enum class FetchStatus { Success, Failure, Pending };

  virtual ~RemoteConfigBackend() = default;
  virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  // A fetch younger than cacheExpirationSeconds may be answered from the backend's cache.
  virtual bool Fetch(std::int64_t cacheExpirationSeconds) = 0;
  // True when fetched values replaced the active ones.
  virtual bool Activate() = 0;
  // The active value, else the default, else empty; nullopt (with the reason in error) when the
  // value cannot be read.
  virtual std::optional<std::string> GetValue(const std::string& key, std::string& error) const = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
};

// A read of one value: the value, or why there is none.
template <class T>
struct RemoteValue {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
};

// The current engine's remote-configuration service. Without a backend every read fails and
// every asynchronous step ends in failure, still on a later frame.
class RemoteConfigService {
 public:
  using FetchStatus = RemoteConfigBackend::FetchStatus;

  // The host attaches the backend to the current engine; it must outlive that engine's frames.
  static void SetBackend(RemoteConfigBackend* backend);
  static RemoteConfigBackend* backend();
  static bool HasBackend() { return backend() != nullptr; }

  static void SetDefaultsAsync(const std::map<std::string, std::string>& defaults, std::function<void()> done);
  static void FetchAsync(std::int64_t cacheExpirationSeconds, std::function<void(bool)> done);
  static void ActivateAsync(std::function<void(bool)> done);

  // A key without any value reads as an empty text, 0 and false.
  static RemoteValue<std::string> GetString(const std::string& key);
  // The whole text must be a whole number in range.
  static RemoteValue<std::int64_t> GetInt64(const std::string& key);
  // "true", "1", "yes", "on" and "false", "0", "no", "off", in any case.
  static RemoteValue<bool> GetBool(const std::string& key);
  static FetchStatus LastFetchStatus();
};

std::string ToText(RemoteConfigService::FetchStatus status);

}  // namespace engine
