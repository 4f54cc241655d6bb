/*
 * Forwards ad requests to the backend attached to the current engine and passes the backend's
 * reports on to listeners. The backend pointer and the listener list share one state record per
 * engine; with no engine current, a request is dropped and a query gives false, null or 0.
 * Requests go straight to the backend, while answers return through Report, which queues them
 * before raising the event. Without a backend, Init, Load and Show queue an answer themselves, but
 * banner, user id, consent and pause calls are dropped and not replayed to a backend attached
 * later.
 */
#include "engine/services/AdNetworkService.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/json/Json.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct AdNetworkServiceState {
  AdNetworkBackend* backend = nullptr;
  Event<const AdNetworkEvent&> onEvent;
};

// Null when no engine is current, so each caller tests the result before using it.
AdNetworkServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<AdNetworkServiceState>() : nullptr;
}

constexpr const char* kNoBackend = "no ad network is attached";

}  // namespace

std::string ToText(AdUnit unit) {
  switch (unit) {
    case AdUnit::Interstitial: return "Interstitial";
    case AdUnit::RewardedVideo: return "RewardedVideo";
    case AdUnit::Banner: return "Banner";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

std::string ToText(AdNetworkEvent::Kind kind) {
  using Kind = AdNetworkEvent::Kind;
  switch (kind) {
    case Kind::Initialized: return "Initialized";
    case Kind::LoadSucceeded: return "LoadSucceeded";
    case Kind::LoadFailed: return "LoadFailed";
    case Kind::Opened: return "Opened";
    case Kind::ShowSucceeded: return "ShowSucceeded";
    case Kind::ShowFailed: return "ShowFailed";
    case Kind::Clicked: return "Clicked";
    case Kind::Rewarded: return "Rewarded";
    case Kind::Closed: return "Closed";
    case Kind::BannerLoaded: return "BannerLoaded";
    case Kind::BannerClicked: return "BannerClicked";
    case Kind::ImpressionDataReady: return "ImpressionDataReady";
  }
  return "Unknown";
}

std::string AdImpression::ToJson() const {
  Json json = Json::object();
  json["adNetwork"] = adNetwork;
  json["adUnit"] = adUnit;
  json["instanceName"] = instanceName;
  // An unknown revenue leaves the key out, so FromJson reads the record back with an empty
  // optional and not with 0.
  if (revenue) json["revenue"] = *revenue;
  json["auctionId"] = auctionId;
  json["country"] = country;
  json["placement"] = placement;
  json["precision"] = precision;
  json["encryptedCPM"] = encryptedCPM;
  return DumpJson(json);
}

// Texts are read leniently and revenue strictly. A text member that is missing or of another type
// leaves its field empty: {"country":"US","placement":7} gives a record with country "US" and an
// empty placement. A revenue of the wrong type rejects the whole record, as in {"revenue":"0.5"}.
std::optional<AdImpression> AdImpression::FromJson(const std::string& text) {
  const std::optional<Json> json = ParseJson(text, "impression record");
  if (!json || !json->is_object()) return std::nullopt;
  AdImpression record;
  const auto read = [&json](const char* key, std::string& into) {
    auto it = json->find(key);
    if (it != json->end() && it->is_string()) into = it->get<std::string>();
  };
  read("adNetwork", record.adNetwork);
  read("adUnit", record.adUnit);
  read("instanceName", record.instanceName);
  read("auctionId", record.auctionId);
  read("country", record.country);
  read("placement", record.placement);
  read("precision", record.precision);
  read("encryptedCPM", record.encryptedCPM);
  auto revenue = json->find("revenue");
  if (revenue != json->end()) {
    // A null revenue is rejected here too; only an absent key means that none is known.
    if (!revenue->is_number()) return std::nullopt;
    record.revenue = revenue->get<double>();
  }
  return record;
}

// The pointer is kept without ownership. Passing null detaches the backend, and later calls take
// their no-backend paths.
void AdNetworkService::SetBackend(AdNetworkBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

AdNetworkBackend* AdNetworkService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void AdNetworkService::Init(const std::string& appKey, AdUnit unit) {
  if (AdNetworkBackend* b = backend()) {
    b->Init(appKey, unit);
    return;
  }
  // Nothing to start: the unit is "ready" with nothing to serve, so start-up does not wait.
  Report({AdNetworkEvent::Kind::Initialized, unit, kNoBackend});
}

void AdNetworkService::Load(AdUnit unit) {
  if (AdNetworkBackend* b = backend()) {
    b->Load(unit);
    return;
  }
  Report({AdNetworkEvent::Kind::LoadFailed, unit, kNoBackend});
}

bool AdNetworkService::IsReady(AdUnit unit) {
  AdNetworkBackend* b = backend();
  return b && b->IsReady(unit);
}

void AdNetworkService::Show(AdUnit unit, const std::string& placement) {
  if (AdNetworkBackend* b = backend()) {
    b->Show(unit, placement);
    return;
  }
  Report({AdNetworkEvent::Kind::ShowFailed, unit, kNoBackend});
}

void AdNetworkService::ShowBanner(bool top) {
  if (AdNetworkBackend* b = backend()) b->ShowBanner(top);
}

void AdNetworkService::HideBanner() {
  if (AdNetworkBackend* b = backend()) b->HideBanner();
}

bool AdNetworkService::IsBannerVisible() {
  AdNetworkBackend* b = backend();
  return b && b->IsBannerVisible();
}

void AdNetworkService::SetUserId(const std::string& id) {
  if (AdNetworkBackend* b = backend()) b->SetUserId(id);
}

void AdNetworkService::SetConsent(bool consent) {
  if (AdNetworkBackend* b = backend()) b->SetConsent(consent);
}

void AdNetworkService::OnApplicationPause(bool paused) {
  if (AdNetworkBackend* b = backend()) b->OnApplicationPause(paused);
}

// Takes the event by value and moves it into the queued call, so nothing of the reporter's has to
// live until a later frame.
void AdNetworkService::Report(AdNetworkEvent event) {
  if (!State()) return;
  DelayCall([event = std::move(event)] {
    // The state is looked up again when the call runs, because the engine present at the report
    // may be gone by then. The event reaches the listeners registered at that moment, not those
    // registered when it was reported.
    if (auto* s = State()) s->onEvent(event);
  });
}

// Without an engine the listener is discarded, not held for an engine created later, so it has to
// be added again then.
EventHandle AdNetworkService::AddListener(std::function<void(const AdNetworkEvent&)> listener, const void* owner) {
  auto* s = State();
  return s ? s->onEvent.Add(std::move(listener), owner) : 0;
}

// Does nothing once the engine is gone, so an owner that outlives the engine can still call it.
void AdNetworkService::RemoveListener(EventHandle handle) {
  if (auto* s = State()) s->onEvent.Remove(handle);
}

}  // namespace engine
