/*
 * Looks up a setting in three layers: a stored preference under the prefix wins, then the value
 * loaded from the file's section, then the caller's fallback. LoadFile fills the middle layer,
 * while preferences are read afresh on every call and need a current engine. A file value of the
 * wrong type is logged and replaced by the fallback.
 */
#include "platform/sdk/StandInSettings.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/storage/PlayerPrefs.h"

namespace platform {

// A missing file, broken JSON or an absent section leaves the values as they were. Parsing runs
// with exceptions off, so bad text yields a value that fails the is_object check.
void StandInSettings::LoadFile(const std::string& file) {
  if (file.empty()) return;
  std::optional<std::string> text = engine::Files::ReadText(file);
  if (!text) return;
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains(section_)) return;
  nlohmann::json section = json[section_];
  // The section may also be a string that itself holds JSON, such as "{\"delay\": 1}"; it is
  // unpacked before the check.
  if (section.is_string()) section = nlohmann::json::parse(section.get<std::string>(), nullptr, false);
  if (!section.is_object()) {
    engine::Log::Warning("Stand-in settings: \"" + section_ + "\" is not an object; using the defaults");
    return;
  }
  // Values merge key by key: a second file replaces the keys it names and keeps the rest.
  for (auto& [key, value] : section.items()) values_[key] = value;
}

// The preference's type is not known in advance, so it is tried as a float and then as an int,
// with NaN and the smallest int marking "nothing read". Those two values therefore cannot serve as
// settings. An empty result sends the caller on to the file value.
std::optional<double> StandInSettings::PrefNumber(const std::string& key) const {
  const std::string name = prefix_ + key;
  if (!engine::Engine::TryCurrent() || !engine::PlayerPrefs::HasKey(name)) return std::nullopt;
  const float asFloat = engine::PlayerPrefs::GetFloat(name, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(asFloat)) return asFloat;
  constexpr int kMissing = std::numeric_limits<int>::min();
  const int asInt = engine::PlayerPrefs::GetInt(name, kMissing);
  if (asInt != kMissing) return asInt;
  return std::nullopt;
}

double StandInSettings::Number(const std::string& key, double fallback) const {
  if (auto v = PrefNumber(key)) return *v;
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_number()) return it->get<double>();
  engine::Log::Warning("Stand-in settings: " + section_ + "." + key + " is not a number; ignored");
  return fallback;
}

// Any number but 0 switches the flag on, so 0.5 and -1 do too. Unlike Number, this accepts true
// and false from the file.
bool StandInSettings::Flag(const std::string& key, bool fallback) const {
  if (auto v = PrefNumber(key)) return *v != 0.0;
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0.0;
  engine::Log::Warning("Stand-in settings: " + section_ + "." + key + " is not a switch; ignored");
  return fallback;
}

std::vector<std::string> StandInSettings::SplitList(const std::string& list) {
  std::vector<std::string> entries;
  std::stringstream parts(list);
  std::string entry;
  while (std::getline(parts, entry, ',')) {
    const size_t first = entry.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const size_t last = entry.find_last_not_of(" \t");
    entries.push_back(entry.substr(first, last - first + 1));
  }
  return entries;
}

std::string StandInSettings::Text(const std::string& key, const std::string& fallback) const {
  const std::string name = prefix_ + key;
  if (engine::Engine::TryCurrent() && engine::PlayerPrefs::HasKey(name)) {
    // The control character marks "no text read", so a preference that does not yield a text falls
    // through to the file value.
    const std::string stored = engine::PlayerPrefs::GetString(name, "\x01");
    if (stored != "\x01") return stored;
  }
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  engine::Log::Warning("Stand-in settings: " + section_ + "." + key + " is not a text; ignored");
  return fallback;
}

}  // namespace platform
