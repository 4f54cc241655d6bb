/*
 * Reads and refreshes remote settings through a backend pointer kept in the current engine's
 * state. The asynchronous steps call the backend at once and hand only the outcome to DelayCall,
 * so a callback does not run inside the call that asked for it. Reads are immediate: GetInt64 and
 * GetBool take the text from GetString and parse it, passing its error on unchanged when there is
 * no text.
 */
#include "engine/services/RemoteConfigService.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Engine.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct RemoteConfigServiceState {
  RemoteConfigBackend* backend = nullptr;
};

RemoteConfigServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<RemoteConfigServiceState>() : nullptr;
}

std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

constexpr const char* kNoBackend = "no remote-configuration service is attached";

}  // namespace

void RemoteConfigService::SetBackend(RemoteConfigBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

RemoteConfigBackend* RemoteConfigService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void RemoteConfigService::SetDefaultsAsync(const std::map<std::string, std::string>& defaults,
                                           std::function<void()> done) {
  if (RemoteConfigBackend* b = backend()) b->SetDefaults(defaults);
  DelayCall([done = std::move(done)] {
    if (done) done();
  });
}

void RemoteConfigService::FetchAsync(std::int64_t cacheExpirationSeconds, std::function<void(bool)> done) {
  RemoteConfigBackend* b = backend();
  // The fetch itself runs here, before the call returns. A missing backend short-circuits to false
  // and is reported like a failed fetch.
  const bool ok = b && b->Fetch(cacheExpirationSeconds);
  DelayCall([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  RemoteConfigBackend* b = backend();
  const bool changed = b && b->Activate();
  DelayCall([changed, done = std::move(done)] {
    if (done) done(changed);
  });
}

RemoteValue<std::string> RemoteConfigService::GetString(const std::string& key) {
  RemoteValue<std::string> result;
  RemoteConfigBackend* b = backend();
  if (!b) {
    result.error = kNoBackend;
    return result;
  }
  // The backend fills result.error through the reference when it returns nullopt, so value and
  // reason arrive together.
  result.value = b->GetValue(key, result.error);
  return result;
}

RemoteValue<std::int64_t> RemoteConfigService::GetInt64(const std::string& key) {
  RemoteValue<std::int64_t> result;
  RemoteValue<std::string> text = GetString(key);
  if (!text) {
    result.error = text.error;
    return result;
  }
  std::int64_t v = 0;
  const std::string& s = *text.value;
  // Empty text means the key has no value, which reads as 0; from_chars would report it as an
  // error.
  if (s.empty()) {
    result.value = 0;
    return result;
  }
  const char* end = s.data() + s.size();
  auto [at, ec] = std::from_chars(s.data(), end, v);
  // from_chars stops at the first character it cannot use, so "12ab" parses as 12 with at short of
  // end and is refused here. Leading spaces, a plus sign and numbers beyond 64 bits fail through
  // ec.
  if (ec != std::errc() || at != end) {
    result.error = "\"" + s + "\" is not a whole number";
    return result;
  }
  result.value = v;
  return result;
}

RemoteValue<bool> RemoteConfigService::GetBool(const std::string& key) {
  RemoteValue<bool> result;
  RemoteValue<std::string> text = GetString(key);
  if (!text) {
    result.error = text.error;
    return result;
  }
  const std::string s = Lower(*text.value);
  if (s.empty()) {
    result.value = false;
  } else if (s == "true" || s == "1" || s == "yes" || s == "on") {
    result.value = true;
  } else if (s == "false" || s == "0" || s == "no" || s == "off") {
    result.value = false;
  } else {
    // The message quotes the text as it was stored, not the lowered copy.
    result.error = "\"" + *text.value + "\" is not a switch";
  }
  return result;
}

RemoteConfigService::FetchStatus RemoteConfigService::LastFetchStatus() {
  RemoteConfigBackend* b = backend();
  return b ? b->LastFetchStatus() : FetchStatus::Failure;
}

std::string ToText(RemoteConfigService::FetchStatus status) {
  switch (status) {
    case RemoteConfigService::FetchStatus::Success: return "Success";
    case RemoteConfigService::FetchStatus::Failure: return "Failure";
    case RemoteConfigService::FetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

}  // namespace engine
