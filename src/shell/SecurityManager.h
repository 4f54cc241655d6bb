#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"

namespace engine {
class WebRequest;
}

// The answer of the country look-up.
struct GeoData {
  std::string ip;
  std::string country;

  // A JSON object with "ip" and a two-letter "country", both texts; anything else is none.
  static std::optional<GeoData> CreateFromJson(const std::string& json);
};

// The launch checks tied to the player's country: a restricted region shows a notice and quits
// while the remote rule is on, and a first run in a few countries picks their language. The
// language travels as its integer value, since the language type sits above here.
class SecurityManager : public engine::Component {
 public:
  static inline const std::string IS_RESTRICTED_KEY = "isRestricted";
  static inline const std::string IS_AUTO_SET_LANGUAGE_KEY = "isAutoSetLanguage";
  static inline const std::string kNoticeTitle = "Sorry";
  static inline const std::string kNoticeMessage =
      "Wexo Cats is currently not supported in your region. Please wait for future updates.";
  // The display languages chosen by country, by their values in the language list.
  static constexpr int kVietnamese = 1;
  static constexpr int kPortuguese = 3;
  static constexpr int kIndonesian = 5;
  static constexpr int kKorean = 7;

  // What the checks need of the layers above; the game's wiring registers it.
  struct Hooks {
    // Shows an untranslated notice; the callback runs when the player closes it.
    std::function<void(const std::string&, const std::string&, std::function<void()>)> showNotice;
  };

 private:
  struct State {
    engine::Ref<SecurityManager> Instance;
    engine::Event<int> OnApplyLanguageAfterDetectIP;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::OnApplyLanguageAfterDetectIP> OnApplyLanguageAfterDetectIP{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // The language a country's players get on their first run; none for other countries. The
  // comparison is exact: "vn" is no country code.
  static std::optional<int> LanguageForCountry(const std::string& country);

  // Two-letter codes of the restricted regions.
  std::vector<std::string> restrictedCountryCode;

  void GetCountry();
  void StartChecking();
  bool isRestricted() const { return isRestricted_; }
  bool hasNoticeShown() const { return hasNoticeShown_; }
  // The look-up of this launch has answered (well-formed or not) or cannot be asked.
  bool lookupDone() const { return lookupDone_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine RequestCountryApiCheck();
  engine::Routine CheckingRestriction();
  void OnCountryAnswer(const engine::WebRequest& answer);
  void ApplyAnswer(const GeoData& data);

  bool isRestricted_ = false;
  bool enableRestriction_ = true;
  bool hasNoticeShown_ = false;
  bool lookupDone_ = false;
  bool checking_ = false;
};
