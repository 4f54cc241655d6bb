/*
 * Looks up the player's country over the network and lets the answer do two things: mark the
 * device as restricted and suggest a display language. The two routines meet only through
 * isRestricted_: the look-up sets it, and the frame loop begun by StartChecking waits for it, then
 * shows the notice and quits. The mark is also written to PlayerPrefs, so Start can restore it on
 * a later launch without a new answer.
 */
#include "shell/SecurityManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Waits.h"
#include "engine/services/CountryLookupService.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"

std::optional<GeoData> GeoData::CreateFromJson(const std::string& json) {
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  // With exceptions switched off, malformed text parses to a discarded value, which is not an
  // object and so ends here as none.
  if (!parsed.is_object()) return std::nullopt;
  auto ip = parsed.find("ip");
  auto country = parsed.find("country");
  if (ip == parsed.end() || !ip->is_string() || country == parsed.end() || !country->is_string()) return std::nullopt;
  GeoData data{ip->get<std::string>(), country->get<std::string>()};
  const bool twoLetters = data.country.size() == 2 && std::all_of(data.country.begin(), data.country.end(),
                                                                  [](unsigned char c) { return std::isalpha(c); });
  if (!twoLetters) return std::nullopt;
  return data;
}

std::optional<int> SecurityManager::LanguageForCountry(const std::string& country) {
  if (country == "VN") return kVietnamese;
  if (country == "KR") return kKorean;
  // On iOS the choice ends here: Indonesia and Brazil get no language there, while Vietnam and
  // Korea were answered above.
  if (GameSystem::IsRunningOnIOS()) return std::nullopt;
  if (country == "ID") return kIndonesian;
  if (country == "BR") return kPortuguese;
  return std::nullopt;
}

void SecurityManager::Awake() {
  if (Instance.Get() && Instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  Instance = engine::Ref<SecurityManager>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void SecurityManager::Start() {
  // The stored flag is the value 1; a key holding anything else marks nothing.
  if (engine::PlayerPrefs::GetInt(IS_RESTRICTED_KEY, 0) == 1) isRestricted_ = true;
}

void SecurityManager::OnDestroy() {
  // A duplicate destroyed by Awake also passes through here and must not clear the first one's
  // reference.
  if (Instance.Get() == this) Instance = engine::Ref<SecurityManager>();
}

void SecurityManager::GetCountry() {
  engine::StartRoutine(this, RequestCountryApiCheck());
}

void SecurityManager::StartChecking() {
  // Read before the guard: a repeated call starts no second loop, but the running one still sees
  // the fresh switch on its next pass.
  enableRestriction_ = RemoteConfig::GetBoolConfig(RemoteConfig::CHINA_RESTRICTION);
  if (checking_) return;
  checking_ = true;
  engine::StartRoutine(this, CheckingRestriction());
}

engine::Routine SecurityManager::RequestCountryApiCheck() {
  if (!engine::CountryLookupService::HasAddress()) {
    GameSystem::Log("SecurityManager: no country look-up address; skipping the check", LogLevel::Debug);
    lookupDone_ = true;
    co_return;
  }
  co_await engine::WaitUntil([] { return engine::Reachability::IsReachable(); });
  std::string address = engine::CountryLookupService::Address();
  if (address.back() != '/') address += '/';
  auto request = engine::WebRequest::Get(address);
  // The answer may arrive after this component is gone; the callback then finds an empty reference
  // and does nothing.
  engine::Ref<SecurityManager> self(this);
  request->OnCompleted([self](engine::WebRequest& answer) {
    if (SecurityManager* s = self.Get()) s->OnCountryAnswer(answer);
  });
  request->Send();
}

void SecurityManager::OnCountryAnswer(const engine::WebRequest& answer) {
  lookupDone_ = true;
  if (!answer.succeeded()) {
    GameSystem::Log("SecurityManager: country look-up failed: " + answer.error(), LogLevel::Warning);
    return;
  }
  const std::string& text = answer.text();
  std::optional<GeoData> data = GeoData::CreateFromJson(text);
  if (!data) {
    // The answer may carry the player's address: only its size is logged.
    GameSystem::Log("CreateFromJson error: answer of " + std::to_string(text.size()) + " bytes is no country",
                    LogLevel::Error);
    return;
  }
  GameSystem::Log("Current country " + data->country, LogLevel::Debug);
  ApplyAnswer(*data);
}

void SecurityManager::ApplyAnswer(const GeoData& data) {
  if (std::find(restrictedCountryCode.begin(), restrictedCountryCode.end(), data.country) !=
      restrictedCountryCode.end()) {
    // Nothing in this class clears the mark: a later answer from another country leaves it set.
    isRestricted_ = true;
    engine::PlayerPrefs::SetInt(IS_RESTRICTED_KEY, 1);
    engine::PlayerPrefs::Save();
  }
  // A missing key counts as 1, so a language is offered until something stores another value.
  if (engine::PlayerPrefs::GetInt(IS_AUTO_SET_LANGUAGE_KEY, 1) != 1) return;
  if (std::optional<int> language = LanguageForCountry(data.country)) {
    if (!OnApplyLanguageAfterDetectIP->Empty()) OnApplyLanguageAfterDetectIP.Invoke(*language);
  }
}

engine::Routine SecurityManager::CheckingRestriction() {
  while (enableRestriction_) {
    co_await engine::NextFrame();
    // The look-up may still be running, so the loop idles frame by frame until the mark appears or
    // the switch goes off.
    if (!isRestricted_) continue;
    engine::Ref<SecurityManager> self(this);
    auto closed = [self] {
      if (SecurityManager* s = self.Get()) s->hasNoticeShown_ = true;
      engine::Application::Quit();
    };
    if (hooks->showNotice) {
      hooks->showNotice(kNoticeTitle, kNoticeMessage, closed);
    } else {
      engine::Log::Error("SecurityManager: " + kNoticeMessage);
      closed();
    }
    break;
  }
  checking_ = false;
}
