/*
 * Gathers the ids of the player and device, filters each through a text rule and derives one
 * prefixed user id from them. At start-up the saved file is read first, then the advertising id is
 * requested; its answer also triggers the search for the device id, and the start routine polls
 * until that id appears or time runs out. The id setters change memory only, so their values reach
 * the file when SetUserId or OnAdvertisingId saves the profile.
 */
#include "services/kit/UserProfile.h"

#include <algorithm>
#include <regex>
#include <utility>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/services/AdvertisingIdService.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/GDKUtils.h"
#include "services/kit/Logging.h"

namespace {

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The pattern must cover the whole value, and blank text fails before a regex is built. The rules
// ask for a mix: "ab12" passes the alphanumeric rule, while "1234" fails it for want of a letter.
bool Matches(const std::string& value, const char* pattern) {
  if (IsBlank(value)) return false;
  return std::regex_match(value, std::regex(pattern, std::regex::ECMAScript));
}

// The platform whose secure storage keeps the device id; every other platform, the desktop
// included, keeps it the phone's way, in the stored preferences.
bool IsKeyChainPlatform() {
  return engine::Application::platform() == "iOS";
}

std::string Checked(const std::string& value, bool (*rule)(const std::string&)) {
  return rule(value) ? value : std::string();
}

}  // namespace

bool ZvkGDK::UserProfile::MatchesHyphenRule(const std::string& value) {
  return Matches(value, ALPHANUMERIC_HYPHEN_PATTERN);
}

bool ZvkGDK::UserProfile::MatchesAlphanumericRule(const std::string& value) {
  return Matches(value, ALPHANUMERIC_PATTERN);
}

bool ZvkGDK::UserProfile::MatchesNumericHyphenRule(const std::string& value) {
  return Matches(value, NUMERIC_HYPHEN_PATTERN);
}

void ZvkGDK::UserProfile::SetGAId(const std::string& value) {
  _gaid = Checked(value, MatchesHyphenRule);
}
void ZvkGDK::UserProfile::SetIDFA(const std::string& value) {
  _idfa = Checked(value, MatchesHyphenRule);
}
void ZvkGDK::UserProfile::SetIDFV(const std::string& value) {
  _idfv = Checked(value, MatchesHyphenRule);
}
void ZvkGDK::UserProfile::SetAndroidId(const std::string& value) {
  _androidId = Checked(value, MatchesAlphanumericRule);
}
void ZvkGDK::UserProfile::SetPseudoId(const std::string& value) {
  _pseudoId = Checked(value, MatchesAlphanumericRule);
}
void ZvkGDK::UserProfile::SetZvkDeviceId(const std::string& value) {
  std::string compact = value;
  // Hyphens must go before the check, since the alphanumeric rule rejects them: "12ab-34cd" is
  // kept as "12ab34cd".
  compact.erase(std::remove(compact.begin(), compact.end(), '-'), compact.end());
  _zvkDeviceId = Checked(compact, MatchesAlphanumericRule);
}
void ZvkGDK::UserProfile::SetAppsFlyerId(const std::string& value) {
  _appsFlyerId = Checked(value, MatchesNumericHyphenRule);
}
void ZvkGDK::UserProfile::SetInstallationId(const std::string& value) {
  _installationId = Checked(value, MatchesAlphanumericRule);
}

// The result can still be blank when no source id is known yet; the next call then tries again.
const std::string& ZvkGDK::UserProfile::UserId() {
  if (IsBlank(_userId)) UpdateUserId();
  return _userId;
}

void ZvkGDK::UserProfile::SetUserId(const std::string& value) {
  _userId = value;
  // Listeners run before the save, so they see the new id in memory while the file may still hold
  // the old one.
  ZvkGDK::OnUserIdChanged.Invoke(_userId);
  Save();
}

// The first non-blank source in table order wins, so reordering the table changes users' ids. With
// no advertising id and a pseudo id of "a1b2", the result is "FRB-a1b2". When all sources are
// blank, the current user id stays.
void ZvkGDK::UserProfile::UpdateUserId() {
  const std::pair<const std::string*, const char*> sources[] = {
      {&_gaid, "GAID-"},       {&_pseudoId, "FRB-"},   {&_androidId, "ADR-"},
      {&_zvkDeviceId, "ZVK-"}, {&_appsFlyerId, "AF-"}, {&_installationId, "INS-"},
  };
  for (const auto& [field, prefix] : sources) {
    if (!IsBlank(*field)) {
      SetUserId(prefix + *field);
      return;
    }
  }
}

std::map<std::string, std::string> ZvkGDK::UserProfile::CollectAllUserIds() const {
  std::map<std::string, std::string> ids;
  const std::pair<const char*, const std::string*> fields[] = {
      {"idfa", &_idfa},
      {"idfv", &_idfv},
      {"gaid", &_gaid},
      {"android_id", &_androidId},
      {"pseudo_id", &_pseudoId},
      {"zvk_device_id", &_zvkDeviceId},
      {"appsflyer_id", &_appsFlyerId},
      {"installation_id", &_installationId},
  };
  for (const auto& [key, value] : fields) {
    // Blank ids are left out, so a caller must expect missing keys.
    if (!IsBlank(*value)) ids[key] = *value;
  }
  return ids;
}

bool ZvkGDK::UserProfile::IsZvkDeviceIdExist() const {
  if (_zvkDeviceId.empty()) return false;
  Logging::Log("ZvkDeviceId is already existed: " + Logging::Mask(_zvkDeviceId));
  return true;
}

void ZvkGDK::UserProfile::SetAdvertisingID(const std::string& id) {
  if (IsKeyChainPlatform()) {
    SetIDFA(id);
  } else {
    SetGAId(id);
  }
}

// Returns at once; the result arrives through OnAdvertisingId. The id is captured by value because
// the delayed call runs after the callback's reference may be gone.
void ZvkGDK::UserProfile::GetAdvertisingId() {
  engine::AdvertisingIdService::RequestAdvertisingId(
      [](const std::string& id, bool /*trackingEnabled*/, const std::string& /*error*/) {
        // The answer may come from the platform's side: it touches the profile on a later frame.
        GDKUtils::DelayCall(0.0f, [id] { ZvkGDK::User().OnAdvertisingId(id); });
      });
}

void ZvkGDK::UserProfile::OnAdvertisingId(const std::string& id) {
  SetAdvertisingID(id);
  // Done whatever the advertising id was, so a rejected one does not hold back the device id that
  // Init waits for.
  SetZvkDeviceId(FindDeviceId());
  Logging::Log("Generate ZvkDeviceId completed: " + Logging::Mask(_zvkDeviceId));
  Save();
}

std::string ZvkGDK::UserProfile::FindDeviceId() {
  if (IsKeyChainPlatform()) {
    std::string id = KeyChain::GetKeyChain(ZVK_DEVICE_ID_KEY);
    if (id.empty()) {
      id = GDKUtils::NewGuid();
      KeyChain::SetKeyChain(ZVK_DEVICE_ID_KEY, id);
    }
    return id;
  }
  // A stored id is preferred, which keeps the device id the same between runs. The raw text is
  // stored; SetZvkDeviceId strips hyphens on each use.
  std::string id = engine::PlayerPrefs::GetString(ZVK_DEVICE_ID_KEY);
  if (id.empty()) {
    id = engine::DeviceInfo::uniqueIdentifier();
    engine::PlayerPrefs::SetString(ZVK_DEVICE_ID_KEY, id);
    engine::PlayerPrefs::Save();
  }
  return id;
}

void ZvkGDK::UserProfile::Save() const {
  JsonFileExtension::SaveJsonToFile(*this, kFileName);
}

void ZvkGDK::UserProfile::Load() {
  JsonFileExtension::LoadJsonFromFile(*this, kFileName);
}

engine::Routine ZvkGDK::UserProfile::Init() {
  // Must come first: loading later would write the file's values over the ids set below.
  Load();
  SetAndroidId(engine::DeviceInfo::uniqueIdentifier());
  GetAdvertisingId();
  float timer = 0.0f;
  // A device id read from the file ends the loop without a wait. Otherwise the timer grows by 0.5:
  // at 5.0 it is not yet above the limit, so the routine gives up at 5.5. The request is not
  // cancelled, and a late answer still updates the profile.
  while (!IsZvkDeviceIdExist()) {
    co_await engine::WaitForSecondsRealtime(WAIT_TIME);
    timer += WAIT_TIME;
    if (timer > TIME_OUT) {
      Logging::LogWarning("| UserProfile <init> timeout: " + engine::ToText(TIME_OUT) + " (zvk_device_id not exist)");
      co_return;
    }
  }
}

std::string KeyChain::GetKeyChain(const std::string& /*key*/) {
  engine::Log::Warning("[Keychain] Not support platform");
  return {};
}

void KeyChain::SetKeyChain(const std::string& /*key*/, const std::string& /*value*/) {
  engine::Log::Warning("[Keychain] Not support platform");
}

void KeyChain::DeleteKeyChain(const std::string& /*key*/) {
  engine::Log::Warning("[Keychain] Not support platform");
}
