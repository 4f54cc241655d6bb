#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The settings of one stand-in service: a section of the remote-configuration file (an object, or
// the text of one) and, over it, stored preferences named prefix + key. Preferences are read at
// each call, so a test or a preferences.json in the data folder changes them without a restart.
class StandInSettings {
 public:
  StandInSettings(std::string section, std::string prefPrefix)
      : section_(std::move(section)), prefix_(std::move(prefPrefix)) {}

  // Reads the section from the file; a missing file or section keeps nothing, a bad one is logged.
  void LoadFile(const std::string& file);
  // Sets a value of the section, as the file would (tests, the command line).
  void Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

  double Number(const std::string& key, double fallback) const;
  bool Flag(const std::string& key, bool fallback) const;
  std::string Text(const std::string& key, const std::string& fallback) const;
  // A text setting of comma-separated entries ("A, B"), each trimmed; empty entries are left out.
  std::vector<std::string> List(const std::string& key) const { return SplitList(Text(key, "")); }
  static std::vector<std::string> SplitList(const std::string& list);

  const std::string& section() const { return section_; }

 private:
  std::optional<double> PrefNumber(const std::string& key) const;

  std::string section_;
  std::string prefix_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform
