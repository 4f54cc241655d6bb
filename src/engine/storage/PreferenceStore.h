#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Engine;

// The stored preferences of one engine: int, float and text values by key, kept in memory and
// written whole to "preferences.json" in the persistent data folder. Loaded on first use; saved
// by Save, and (when anything changed) at application pause, quit and engine shutdown.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.json";

  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value>;

  // Reads the text of a preferences file; nullopt, with the reason, when it is unusable as a whole.
  // A value of the wrong kind or out of range is left out alone, its reason added to dropped.
  static std::optional<Values> ParseText(std::string_view text, std::string& reason,
                                         std::vector<std::string>* dropped = nullptr);
  // The text of a preferences file holding these values.
  static std::string WriteText(const Values& values);

  explicit PreferenceStore(Engine& engine);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key stored with another kind gives the fallback.
  int GetInt(const std::string& key, int fallback);
  float GetFloat(const std::string& key, float fallback);
  std::string GetString(const std::string& key, const std::string& fallback);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the whole store atomically; false (logged) when the file cannot be written.
  bool Save();

  // Tests' fault hook, asked with the text of each write before it reaches the disk; false
  // refuses that write (logged, Save answers false), as if the game were killed just before it.
  std::function<bool(std::string_view text)> beforeWrite;

  bool dirty() const { return dirty_; }
  std::vector<std::string> Keys();
  // The file this store reads and writes (fixed at first use).
  const std::string& filePath();
  // The file a bad store was moved to at load, or empty.
  const std::string& setAsidePath() const { return setAsidePath_; }

 private:
  void EnsureLoaded();
  void Load();
  // Moves the file aside; keptValues tells the log that the values read from it stay.
  void SetAside(const std::string& reason, bool keptValues = false);
  void RemoveLeftoverTemporaryFiles();
  void SaveIfDirty();

  Engine& engine_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool saveRefused_ = false;
  std::string path_;
  std::string setAsidePath_;
  Values values_;
  EventHandle pauseHandle_ = 0;
  EventHandle quitHandle_ = 0;
};

}  // namespace engine
