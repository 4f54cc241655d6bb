#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/json/JsonRecord.h"
#include "services/kit/ZvkGDK.h"

namespace engine {
class Routine;
}

// The ids the kit knows of this player and device, kept in the kit file "UserProfile", and the
// user id built from the best of them. A value that fails its id rule is stored as empty.
class ZvkGDK::UserProfile {
 public:
  static constexpr const char* ALPHANUMERIC_HYPHEN_PATTERN = "^(?=.*\\d)(?=.*[a-zA-Z])(?=.*-).+$";
  static constexpr const char* ALPHANUMERIC_PATTERN = "^(?=.*\\d)(?=.*[a-zA-Z])[a-zA-Z\\d]+$";
  static constexpr const char* NUMERIC_HYPHEN_PATTERN = "^(?=.*\\d)(?=.*-)[\\d-]+$";
  static constexpr const char* ZVK_DEVICE_ID_KEY = "zvk_device_id";
  static constexpr const char* kFileName = "UserProfile";
  static constexpr float TIME_OUT = 5.0f;
  static constexpr float WAIT_TIME = 0.5f;

  // The start routine: file, device identifier, advertising id, then a wait (at most 5.5 s real
  // time) for the device id.
  engine::Routine Init();

  // Chooses the user id first when none is stored.
  const std::string& UserId();
  void SetUserId(const std::string& value);
  void UpdateUserId();

  const std::string& GAId() const { return _gaid; }
  const std::string& IDFA() const { return _idfa; }
  const std::string& IDFV() const { return _idfv; }
  const std::string& AndroidId() const { return _androidId; }
  const std::string& PseudoId() const { return _pseudoId; }
  const std::string& ZvkDeviceId() const { return _zvkDeviceId; }
  const std::string& AppsFlyerId() const { return _appsFlyerId; }
  const std::string& InstallationId() const { return _installationId; }
  void SetGAId(const std::string& value);
  void SetIDFA(const std::string& value);
  void SetIDFV(const std::string& value);
  void SetAndroidId(const std::string& value);
  void SetPseudoId(const std::string& value);
  // A GUID's hyphens are dropped first, so the standard GUID text gives a usable device id.
  void SetZvkDeviceId(const std::string& value);
  void SetAppsFlyerId(const std::string& value);
  void SetInstallationId(const std::string& value);

  std::map<std::string, std::string> CollectAllUserIds() const;
  bool IsZvkDeviceIdExist() const;
  void SetAdvertisingID(const std::string& id);
  void GetAdvertisingId();
  void Save() const;
  // Reads the file over the profile (a missing or empty file changes nothing).
  void Load();

  // The id rules; a failing value is stored as empty.
  static bool MatchesHyphenRule(const std::string& value);
  static bool MatchesAlphanumericRule(const std::string& value);
  static bool MatchesNumericHyphenRule(const std::string& value);

 private:
  // The device id as this platform keeps it (stored preference, secure storage or the machine's).
  static std::string FindDeviceId();
  void OnAdvertisingId(const std::string& id);

  std::string _userId;
  std::string _gaid;
  std::string _idfa;
  std::string _idfv;
  std::string _androidId;
  std::string _pseudoId;
  std::string _zvkDeviceId;
  std::string _appsFlyerId;
  std::string _installationId;

 public:
  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("_userId", &UserProfile::_userId), engine::JsonField("_gaid", &UserProfile::_gaid),
      engine::JsonField("_idfa", &UserProfile::_idfa), engine::JsonField("_idfv", &UserProfile::_idfv),
      engine::JsonField("_androidId", &UserProfile::_androidId),
      engine::JsonField("_pseudoId", &UserProfile::_pseudoId),
      engine::JsonField("_zvkDeviceId", &UserProfile::_zvkDeviceId),
      engine::JsonField("_appsFlyerId", &UserProfile::_appsFlyerId),
      engine::JsonField("_installationId", &UserProfile::_installationId));
};

// Secure storage of the other mobile platform; not available in this build.
class KeyChain {
 public:
  static std::string GetKeyChain(const std::string& key);
  static void SetKeyChain(const std::string& key, const std::string& value);
  static void DeleteKeyChain(const std::string& key);
};
