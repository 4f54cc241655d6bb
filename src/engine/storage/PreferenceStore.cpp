/*
 * Keeps preferences in memory as typed values and mirrors them to one JSON file. The file is
 * loaded on first use, since the public reads and changes start with EnsureLoaded. Changes only
 * set dirty_; the file is written by Save, called directly or through SaveIfDirty on pause, on
 * quit and in the destructor. A file that cannot be used is moved aside rather than overwritten,
 * and if that move fails saveRefused_ blocks saving for the rest of the store's life.
 */
#include "engine/storage/PreferenceStore.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/json/JsonRecord.h"
#include "engine/storage/Paths.h"
#include "engine/system/Calendar.h"

namespace engine {

namespace {

// The file keeps each kind in its own object, so a float saved as 2.0 never reads back as an int.
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";

// JSON has no infinity or NaN, and a file holding null where a float belongs would be refused
// whole at the next start, so those values are stored as the nearest number a float can hold.
double FloatForFile(float value) {
  // NaN has to be caught before the clamp: comparisons with it are false, so std::clamp would hand
  // it back unchanged. Infinity becomes FLT_MAX.
  if (std::isnan(value)) return 0.0;
  return json_detail::FloatForJson(std::clamp(value, -FLT_MAX, FLT_MAX));
}

}  // namespace

PreferenceStore::PreferenceStore(Engine& engine) : engine_(engine) {
  // The handlers capture this, so the handles are kept for the destructor to remove.
  pauseHandle_ = engine_.applicationPaused.Add([this](bool paused) {
    if (paused) SaveIfDirty();
  });
  quitHandle_ = engine_.applicationQuitting.Add([this] { SaveIfDirty(); });
}

PreferenceStore::~PreferenceStore() {
  engine_.applicationPaused.Remove(pauseHandle_);
  engine_.applicationQuitting.Remove(quitHandle_);
  // Last chance to write changes made since the last save. A store that was never used is not
  // dirty, so it is not loaded just to be destroyed.
  SaveIfDirty();
}

const std::string& PreferenceStore::filePath() {
  EnsureLoaded();
  return path_;
}

void PreferenceStore::EnsureLoaded() {
  if (loaded_) return;
  // Set before the work below, because Load may call Save, which calls EnsureLoaded again; with
  // the flag still false that would recurse.
  loaded_ = true;
  // The path is fixed at first use. A data folder set afterwards does not move a store that has
  // already loaded.
  path_ = Files::Combine(Paths::persistentDataPath(), kFileName);
  RemoveLeftoverTemporaryFiles();
  Load();
}

// A save killed between write and rename leaves its temporary file beside the store. One holding
// this process's id may belong to a save still running, so only those of other processes go.
void PreferenceStore::RemoveLeftoverTemporaryFiles() {
  const std::string prefix = std::string(kFileName) + ".tmp-";
  // The closing dash keeps process ids apart: for process 12, "12-" does not match a temporary of
  // process 123.
  const std::string ours = prefix + std::to_string(::getpid()) + "-";
  for (const std::string& file : Files::ListFiles(Files::Parent(path_))) {
    const std::string name = Files::FileName(file);
    if (name.rfind(prefix, 0) != 0 || name.rfind(ours, 0) == 0) continue;
    if (Files::DeleteFile(file)) Log::Warning("Removed the unfinished preferences file " + DisplayPath(file));
  }
}

void PreferenceStore::Load() {
  // No file is the normal first start: the store stays empty and nothing is set aside.
  if (!Files::Exists(path_)) return;
  auto text = Files::ReadText(path_);
  if (!text) {
    SetAside("it cannot be read");
    return;
  }
  std::string reason;
  std::vector<std::string> dropped;
  auto parsed = ParseText(*text, reason, &dropped);
  if (!parsed) {
    SetAside(reason);
    return;
  }
  if (dropped.empty()) {
    values_ = std::move(*parsed);
    return;
  }
  for (const auto& why : dropped) Log::Error("Preferences file " + DisplayPath(path_) + ": dropped " + why);
  // The file is kept aside whole, as an unusable one is, and the values that were fine stay.
  values_ = std::move(*parsed);
  SetAside(std::to_string(dropped.size()) + " value(s) dropped", true);
  // The move has freed the path, so the surviving values are written back at once. Without this, a
  // crash before the next save would leave no preferences file.
  if (!values_.empty() && !saveRefused_) {
    // Save clears this only on success, so a failed write here is tried again by the next
    // SaveIfDirty.
    dirty_ = true;
    Save();
  }
}

std::optional<PreferenceStore::Values> PreferenceStore::ParseText(std::string_view text, std::string& reason,
                                                                  std::vector<std::string>* dropped) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    reason = std::string("bad JSON: ") + e.what();
    return std::nullopt;
  }
  if (!root.is_object()) {
    reason = std::string("the top level is ") + root.type_name() + ", not an object";
    return std::nullopt;
  }
  // All three kinds share one map. A key found in several sections keeps the value read last, in
  // the order int, float, string.
  Values loaded;
  // Returns false only when the section exists but is not an object, which makes the whole file
  // unusable. A missing section is fine, and a value that accept refuses is noted in dropped, if
  // given, while the others are still read.
  auto section = [&](const char* name, auto&& accept) -> bool {
    auto it = root.find(name);
    if (it == root.end()) return true;
    if (!it->is_object()) {
      reason = std::string("\"") + name + "\" is " + it->type_name() + ", not an object";
      return false;
    }
    for (auto& [key, value] : it->items()) {
      if (!accept(key, value) && dropped) {
        dropped->push_back("the value of \"" + key + "\" in \"" + name + "\": " + value.type_name() +
                           " out of its kind or range");
      }
    }
    return true;
  };
  bool ok = section(kIntSection,
                    [&](const std::string& key, const nlohmann::json& v) {
                      // The parser stores non-negative whole numbers as unsigned, and
                      // is_number_integer is true for those too, so they are tested first. Read as
                      // signed, a value above the 64-bit signed range could turn negative and slip
                      // through. 2147483647 is accepted and 2147483648 refused; 3.0 is refused as
                      // a floating-point number.
                      if (v.is_number_unsigned()) {
                        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return false;
                      } else if (!v.is_number_integer()) {
                        return false;
                      } else if (v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX) {
                        return false;
                      }
                      loaded[key] = static_cast<int>(v.get<std::int64_t>());
                      return true;
                    }) &&
            section(kFloatSection,
                    [&](const std::string& key, const nlohmann::json& v) {
                      if (!v.is_number()) return false;
                      // Clamped while still a double, because converting a double outside float's
                      // range is undefined. 1e300 loads as FLT_MAX, and a whole number such as 2
                      // is accepted as 2.0.
                      loaded[key] = static_cast<float>(std::clamp(v.get<double>(), -double{FLT_MAX}, double{FLT_MAX}));
                      return true;
                    }) &&
            section(kStringSection, [&](const std::string& key, const nlohmann::json& v) {
              if (!v.is_string()) return false;
              loaded[key] = v.get<std::string>();
              return true;
            });
  if (!ok) return std::nullopt;
  return loaded;
}

void PreferenceStore::SetAside(const std::string& reason, bool keptValues) {
  if (!keptValues) values_.clear();
  std::string base = path_ + ".corrupt-" + std::to_string(engine_.Get<CalendarClock>().UnixTimeMs());
  std::string aside = base;
  // A name already taken is not overwritten: the second file with the same time stamp ends in
  // "-2", the third in "-3".
  for (int n = 2; Files::Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (Files::Move(path_, aside)) {
    // Recorded only when the move worked, so it names a file that was really put there.
    setAsidePath_ = aside;
    Log::Error("Preferences file " + DisplayPath(path_) + " is unusable (" + reason + "); kept it as " +
               DisplayPath(aside) + (keptValues ? " and kept its other values" : " and started with an empty store"));
  } else {
    // Saving over a file we could not keep would lose it; this run keeps its values in memory.
    saveRefused_ = true;
    Log::Error("Preferences file " + DisplayPath(path_) + " is unusable (" + reason +
               ") and cannot be moved aside; preferences will not be saved this run");
  }
}

std::string PreferenceStore::WriteText(const Values& values) {
  nlohmann::json ints = nlohmann::json::object();
  nlohmann::json floats = nlohmann::json::object();
  nlohmann::json strings = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int>(&value)) {
      ints[key] = *i;
    } else if (auto* f = std::get_if<float>(&value)) {
      floats[key] = FloatForFile(*f);
    } else {
      strings[key] = std::get<std::string>(value);
    }
  }
  nlohmann::json root = nlohmann::json::object();
  root[kIntSection] = std::move(ints);
  root[kFloatSection] = std::move(floats);
  root[kStringSection] = std::move(strings);
  // An indent of -1 writes everything on one line. The replace handler turns invalid UTF-8 into
  // the replacement character, where the default handler would throw and the save would be lost.
  return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool PreferenceStore::Save() {
  EnsureLoaded();
  if (saveRefused_) {
    Log::Error("Preferences not saved: the unusable file " + DisplayPath(path_) + " is still in the way");
    return false;
  }
  const std::string text = WriteText(values_);
  // beforeWrite is an optional hook that sees the exact text and can veto the write. After a veto
  // dirty_ is untouched, so unsaved changes stay pending.
  if (beforeWrite && !beforeWrite(text)) {
    Log::Error("Preferences not saved: the write of " + DisplayPath(path_) + " was refused");
    return false;
  }
  if (!Files::WriteTextAtomic(path_, text)) return false;
  // Cleared only after the write succeeded; the early returns above leave the store dirty for a
  // later attempt.
  dirty_ = false;
  return true;
}

void PreferenceStore::SaveIfDirty() {
  if (dirty_) Save();
}

int PreferenceStore::GetInt(const std::string& key, int fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if gives null when the key holds another kind. After SetFloat("x", 2), GetInt("x", 5)
  // returns 5, with no conversion.
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  // Replaces whatever kind the key held before, so a key has one value and one kind at a time.
  values_[key] = value;
  dirty_ = true;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  EnsureLoaded();
  values_[key] = value;
  dirty_ = true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  EnsureLoaded();
  values_[key] = value;
  dirty_ = true;
}

bool PreferenceStore::HasKey(const std::string& key) {
  EnsureLoaded();
  // True for a value of any kind, so a typed read of the same key can still give its fallback.
  return values_.count(key) > 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  EnsureLoaded();
  // Deleting a key that is not there changes nothing and causes no write.
  if (values_.erase(key) > 0) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  EnsureLoaded();
  values_.clear();
  dirty_ = true;
}

std::vector<std::string> PreferenceStore::Keys() {
  EnsureLoaded();
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // The names are copied, so a caller can delete keys while walking the list.
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

}  // namespace engine
