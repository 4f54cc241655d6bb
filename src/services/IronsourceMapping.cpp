/*
 * Gives the ad SDK a user id built from the best id at hand, and keeps two of those ids in stored
 * preferences. MapWithValidID tries the cached pseudo id, then the Appsflyer id, then the device
 * id; unless the first one worked, it also starts a background wait for the pseudo id. The
 * Firebase callback and that wait never call each other: one writes the stored preference and the
 * other polls it.
 */
#include "services/IronsourceMapping.h"

#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/routine/Waits.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/FirebaseDependenciesHelper.h"
#include "services/kit/Logging.h"

namespace {

// An empty string counts as blank too, because the search then finds no character at all.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The mapped id as the log shows it: the prefix, and the id masked.
std::string ForLog(const std::string& prefix, const std::string& id) {
  return prefix + "-" + Logging::Mask(id);
}

bool MapFromCache(const char* prefix, const std::string& id, const char* notMapped, const char* mapped) {
  // The mapping call is itself the test: an empty result means the id was blank and the SDK was
  // not touched, so the caller can try its next source.
  if (IronsourceMapping::SetIronsourceUserID(prefix, id).empty()) {
    engine::Log::Error(notMapped);
    return false;
  }
  engine::Log::Info(mapped + Logging::Mask(id));
  return true;
}

}  // namespace

// Only stores the id; the SDK gets it when a later mapping reads the cache.
void IronsourceMapping::SetAppsflyerIDToLocal(const std::string& id) {
  engine::PlayerPrefs::SetString(REF_APPSFLYER_ID, id);
  engine::PlayerPrefs::Save();
}

void IronsourceMapping::SetPseudoIDToLocal(const std::string& id) {
  engine::PlayerPrefs::SetString(REF_PSEUDO_ID, id);
  engine::PlayerPrefs::Save();
}

std::string IronsourceMapping::GetPseudoIDFromLocal() {
  return engine::PlayerPrefs::GetString(REF_PSEUDO_ID, "");
}

std::string IronsourceMapping::GetAppsflyerIDFromLocal() {
  return engine::PlayerPrefs::GetString(REF_APPSFLYER_ID, "");
}

std::string IronsourceMapping::SetIronsourceUserID(const std::string& prefix, const std::string& id) {
  if (IsBlank(prefix) || IsBlank(id)) return {};
  const std::string userId = prefix + "-" + id;
  engine::AdNetworkService::SetUserId(userId);
  engine::Log::Info("Ironsource user was mapped with id: " + ForLog(prefix, id));
  return userId;
}

bool IronsourceMapping::MapWithPseudoIDFromCache() {
  return MapFromCache(PREFIX_FIREBASE, GetPseudoIDFromLocal(),
                      "Ironsource user was NOT mapped from cache with any Pseudo ID, maybe waiting for server...",
                      "Ironsource user was mapped from CACHE with Pseudo ID: ");
}

bool IronsourceMapping::MapWithAppsflyerIDFromCache() {
  return MapFromCache(PREFIX_APPSFLYER, GetAppsflyerIDFromLocal(),
                      "Ironsource user was NOT mapped from cache with any Appsflyer ID, maybe waiting for server...",
                      "Ironsource user was mapped from CACHE with Appsflyer ID: ");
}

bool IronsourceMapping::MapWithAndroidIDFromCache() {
  return MapFromCache(
      PREFIX_ANDROID, engine::DeviceInfo::uniqueIdentifier(),
      "Ironsource user was NOT mapped from cache with any Android/Device ID, maybe due to permission...",
      "Ironsource user was mapped from Android/Device ID: ");
}

void IronsourceMapping::MapWithValidID() {
  if (MapWithPseudoIDFromCache()) return;
  // A fallback id serves until the pseudo id arrives; the routine started below then calls the SDK
  // again with the "FRB-" form.
  if (!MapWithAppsflyerIDFromCache()) MapWithAndroidIDFromCache();
  // Kept with the engine: its routine and callbacks outlive this call.
  if (!mapping_.value()) mapping_ = std::make_unique<IronsourceMapping>();
  mapping_->MapInfoFromFirebasePseudoID();
}

void IronsourceMapping::MapInfoFromFirebasePseudoID() {
  StartRoutine(CoWaitForPseudoID(kPseudoIdWait));
  // With an id already stored, the routine alone does the mapping and Firebase is not asked.
  if (!GetPseudoIDFromLocal().empty()) return;
  // An id that arrives after the wait has ended is still stored, so the next MapWithValidID finds
  // it.
  CheckAndInitFirebase([this] { GetPseudoIDFromFirebase([](const std::string& id) { SetPseudoIDToLocal(id); }); });
}

void IronsourceMapping::CheckAndInitFirebase(std::function<void()> onSuccess) {
  FirebaseDependenciesHelper::CheckFirebaseDependencies(std::move(onSuccess), [](const std::string& status) {
    engine::Log::Error(engine::Format("Could not resolve all Firebase dependencies: {0}", status));
  });
}

void IronsourceMapping::GetPseudoIDFromFirebase(std::function<void(const std::string&)> callback) {
  engine::AnalyticsService::GetAppInstanceId([callback = std::move(callback)](const std::string& id) {
    // An empty answer is logged and dropped, so it never overwrites a stored id.
    if (id.empty()) {
      engine::Log::Error("Can not get Firebase Pseudo ID.");
      return;
    }
    if (callback) callback(id);
  });
}

engine::Routine IronsourceMapping::CoWaitForPseudoID(float timeout) {
  const double start = engine::Time::realtimeSinceStartup();
  std::string id = GetPseudoIDFromLocal();
  // The cache is read again after each one-second wait, before the time is checked. With a limit
  // of 30 seconds, an id stored during the last wait is still used even if the clock then shows
  // 30.4.
  while (id.empty() && engine::Time::realtimeSinceStartup() - start < timeout) {
    co_await engine::WaitForSecondsRealtime(1.0f);
    id = GetPseudoIDFromLocal();
  }
  if (id.empty()) {
    engine::Log::Error("Ironsource user was NOT mapped ID with any Pseudo ID.");
    co_return;
  }
  SetIronsourceUserID(PREFIX_FIREBASE, id);
  engine::Log::Info("Ironsource user was mapped ID by Firebase Pseudo ID: " + ForLog(PREFIX_FIREBASE, id));
}
