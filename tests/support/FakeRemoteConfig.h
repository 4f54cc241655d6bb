#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/RemoteConfigService.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/RemoteConfig.h"

namespace testsupport {

// A remote-configuration service that holds `remote` as its active values whatever the fetch
// answers, as one does with values cached from an earlier fetch.
class FakeRemoteConfig : public engine::RemoteConfigBackend {
 public:
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> remote;
  bool fetchSucceeds = false;
  std::vector<std::int64_t> expirations;

  void SetDefaults(const std::map<std::string, std::string>& d) override { defaults = d; }
  bool Fetch(std::int64_t expiration) override {
    expirations.push_back(expiration);
    status_ = fetchSucceeds ? FetchStatus::Success : FetchStatus::Failure;
    return fetchSucceeds;
  }
  bool Activate() override { return true; }
  std::optional<std::string> GetValue(const std::string& key, std::string&) const override {
    if (auto it = remote.find(key); it != remote.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return std::string();
  }
  FetchStatus LastFetchStatus() const override { return status_; }

 private:
  FetchStatus status_ = FetchStatus::Pending;
};

// Serves the values through the service and runs the game's fetch until the configuration is
// ready; false when it never got there.
inline bool ServeRemote(platform::HeadlessHost& host, FakeRemoteConfig& service,
                        std::map<std::string, std::string> values) {
  service.remote = std::move(values);
  engine::RemoteConfigService::SetBackend(&service);
  RemoteConfig::AddDefaults();
  RemoteConfig::Initialize();
  return host.StepUntil([] { return RemoteConfig::IsReady.value(); }, 20);
}

}  // namespace testsupport
