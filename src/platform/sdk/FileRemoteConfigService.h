#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/services/RemoteConfigService.h"

namespace platform {

// The remote-configuration service of a desktop build: a fetch reads a JSON object of key to
// value from a file (strings as they are, numbers and switches as their JSON text, nested values
// as compact JSON). A successful fetch is cached in the data folder with its time; a fetch within
// the cache expiration answers from that cache without reading the file, and the cached values
// are the active ones of the next launch. A missing, unreadable or corrupt file fails the fetch
// and leaves the active values as they were.
class FileRemoteConfigService : public engine::RemoteConfigBackend {
 public:
  static constexpr const char* kCacheFileName = "remote_config_cache.json";

  // An empty file name: every fetch that the cache cannot answer fails.
  explicit FileRemoteConfigService(std::string file = {});

  void SetDefaults(const std::map<std::string, std::string>& defaults) override;
  bool Fetch(std::int64_t cacheExpirationSeconds) override;
  bool Activate() override;
  std::optional<std::string> GetValue(const std::string& key, std::string& error) const override;
  FetchStatus LastFetchStatus() const override { return status_; }

  // The cache in the current data folder.
  static std::string CachePath();

 private:
  struct Cache {
    std::int64_t fetchTimeMs = 0;
    std::map<std::string, std::string> values;
  };
  static std::optional<Cache> ReadCache();
  std::optional<std::map<std::string, std::string>> ReadFile() const;

  std::string file_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::optional<std::map<std::string, std::string>> fetched_;
  bool activeRead_ = false;
  FetchStatus status_ = FetchStatus::Pending;
};

}  // namespace platform
