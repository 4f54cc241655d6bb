#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Shared.h"

#include "services/BaseRoutine.h"

// Caches the attribution id and the analytics pseudo id in stored preferences and can give the
// ad-mediation SDK a user id from the best id available ("FRB-", "AF-" or "ADR-" + id). Ids reach
// the log masked; the SDK gets them whole.
class IronsourceMapping : public BaseRoutine {
 public:
  static constexpr const char* PREFIX_FIREBASE = "FRB";
  static constexpr const char* PREFIX_APPSFLYER = "AF";
  static constexpr const char* PREFIX_ANDROID = "ADR";
  static constexpr const char* REF_PSEUDO_ID = "pseudoID";
  static constexpr const char* REF_APPSFLYER_ID = "appflyerID";
  static constexpr float kPseudoIdWait = 30.0f;

  static void SetAppsflyerIDToLocal(const std::string& id);
  static void SetPseudoIDToLocal(const std::string& id);
  static std::string GetPseudoIDFromLocal();
  static std::string GetAppsflyerIDFromLocal();

  // prefix + "-" + id to the ad SDK; empty (and the SDK left alone) when either is blank.
  static std::string SetIronsourceUserID(const std::string& prefix, const std::string& id);

  static void MapWithValidID();
  static bool MapWithPseudoIDFromCache();
  static bool MapWithAppsflyerIDFromCache();
  static bool MapWithAndroidIDFromCache();

  void MapInfoFromFirebasePseudoID();
  void CheckAndInitFirebase(std::function<void()> onSuccess);
  void GetPseudoIDFromFirebase(std::function<void(const std::string&)> callback);
  engine::Routine CoWaitForPseudoID(float timeout);

 private:
  struct State {
    std::unique_ptr<IronsourceMapping> mapping;
  };
  static constexpr engine::Shared<&State::mapping> mapping_{};
};
