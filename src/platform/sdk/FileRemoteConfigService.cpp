/*
 * Serves string values in two steps, so that new values stay invisible until they are asked for.
 * Fetch fills fetched_, either from a young enough cache or from the configuration file, and
 * Activate moves fetched_ into active_. GetValue looks in active_ first and in defaults_ next.
 * Both Fetch and Activate read the cache through ReadCache, which treats a missing cache and a
 * damaged one alike, as no cache.
 */
#include "platform/sdk/FileRemoteConfigService.h"

#include <utility>

#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/storage/Paths.h"
#include "engine/system/Calendar.h"

namespace platform {

FileRemoteConfigService::FileRemoteConfigService(std::string file) : file_(std::move(file)) {}

std::string FileRemoteConfigService::CachePath() {
  return engine::Files::Combine(engine::Paths::persistentDataPath(), kCacheFileName);
}

void FileRemoteConfigService::SetDefaults(const std::map<std::string, std::string>& defaults) {
  defaults_ = defaults;
}

std::optional<FileRemoteConfigService::Cache> FileRemoteConfigService::ReadCache() {
  const std::string path = CachePath();
  std::optional<std::string> text = engine::Files::ReadText(path);
  // No warning here: without an earlier successful fetch there is no cache to read.
  if (!text) return std::nullopt;
  std::optional<engine::Json> json = engine::ParseJson(*text, kCacheFileName);
  if (!json || !json->is_object() || !json->contains("fetchTimeMs") || !(*json)["fetchTimeMs"].is_number_integer() ||
      !json->contains("values")) {
    engine::Log::Warning("Remote configuration: the cache " + std::string(kCacheFileName) +
                         " is damaged and is not used");
    return std::nullopt;
  }
  auto values = engine::JsonToStringMap((*json)["values"], kCacheFileName);
  if (!values) return std::nullopt;
  return Cache{(*json)["fetchTimeMs"].get<std::int64_t>(), std::move(*values)};
}

std::optional<std::map<std::string, std::string>> FileRemoteConfigService::ReadFile() const {
  if (file_.empty()) {
    engine::Log::Warning("Remote configuration: fetch failed: no configuration file was given");
    return std::nullopt;
  }
  std::optional<std::string> text = engine::Files::ReadText(file_);
  if (!text) {
    engine::Log::Error("Remote configuration: fetch failed: " + file_ + " cannot be read");
    return std::nullopt;
  }
  std::optional<engine::Json> json = engine::ParseJson(*text, file_);
  if (!json || !json->is_object()) {
    engine::Log::Error("Remote configuration: fetch failed: " + file_ + " is not a JSON object of key to value");
    return std::nullopt;
  }
  return engine::JsonToStringMap(*json, file_);
}

bool FileRemoteConfigService::Fetch(std::int64_t cacheExpirationSeconds) {
  const std::int64_t now = engine::Calendar::UnixTimeMs();
  if (cacheExpirationSeconds > 0) {
    if (std::optional<Cache> cache = ReadCache()) {
      const std::int64_t age = now - cache->fetchTimeMs;
      // A negative age means the clock was set back since the cache was written, so the file is
      // read instead. With an expiration of 60 seconds, an age of 59999 ms is answered here and
      // one of 60000 ms is not.
      if (age >= 0 && age < cacheExpirationSeconds * 1000) {
        engine::Log::Info("Remote configuration: answered from the cache of " + std::to_string(age / 1000) + " s ago");
        fetched_ = std::move(cache->values);
        status_ = FetchStatus::Success;
        return true;
      }
    }
  }
  std::optional<std::map<std::string, std::string>> values = ReadFile();
  if (!values) {
    // Values of an earlier fetch that still wait in fetched_ are kept and can be activated.
    status_ = FetchStatus::Failure;
    return false;
  }
  engine::Json cache = engine::Json::object();
  cache["fetchTimeMs"] = now;
  cache["values"] = *values;
  if (!engine::Files::WriteTextAtomic(CachePath(), engine::DumpJson(cache, 2) + "\n")) {
    // Only later cached answers are lost; the fetch succeeds with the values in memory.
    engine::Log::Warning("Remote configuration: the fetched values could not be cached");
  }
  engine::Log::Info("Remote configuration: fetched " + std::to_string(values->size()) + " values from " + file_);
  fetched_ = std::move(values);
  status_ = FetchStatus::Success;
  return true;
}

bool FileRemoteConfigService::Activate() {
  if (!fetched_) {
    // Nothing new: the values activated on the last launch stay.
    if (!activeRead_) {
      if (std::optional<Cache> cache = ReadCache()) active_ = std::move(cache->values);
      // Set even when no cache was found, so Activate tries the disk at most once.
      activeRead_ = true;
    }
    return false;
  }
  active_ = std::move(*fetched_);
  // A moved-from optional still holds a value, so without the reset the next Activate would
  // replace active_ with leftovers.
  fetched_.reset();
  activeRead_ = true;
  return true;
}

std::optional<std::string> FileRemoteConfigService::GetValue(const std::string& key, std::string&) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  // An unknown key gives an empty string, not an empty optional.
  return std::string();
}

}  // namespace platform
