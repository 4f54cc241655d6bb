#pragma once

#include <string>

namespace engine {

class PreferenceStore;

// The game's stored preferences, on the current engine's PreferenceStore. Values are visible at
// once; reading a key stored with another kind gives the fallback.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0.0f);
  static std::string GetString(const std::string& key, const std::string& fallback = {});
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();

  // Null (logged) when no engine runs.
  static PreferenceStore* store();
};

}  // namespace engine
