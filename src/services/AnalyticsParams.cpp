/*
 * Holds an event's parameters as typed values in a small insertion-ordered list and turns them
 * into text. Set, SetAll, FromTexts and the list constructor all go through the same linear key
 * scan, which is what keeps a key unique; Add makes the same check through Has. Texts leaves the
 * list order behind and returns a map sorted by key.
 */
#include "services/AnalyticsParams.h"

#include "engine/Format.h"

std::string AnalyticsValue::Text() const {
  switch (kind_) {
    case Kind::Null: return {};
    case Kind::Bool: return int_ != 0 ? "True" : "False";
    case Kind::Int: return std::to_string(int_);
    case Kind::Float: return engine::ToText(float_);
    case Kind::Text: return text_;
  }
  return {};
}

// Kinds must match before values are compared, so true, 1 and 1.0 are three different values
// although the first two share int_.
bool AnalyticsValue::operator==(const AnalyticsValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool:
    case Kind::Int: return int_ == other.int_;
    case Kind::Float: return float_ == other.float_;
    case Kind::Text: return text_ == other.text_;
  }
  return false;
}

AnalyticsParams::AnalyticsParams(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) Set(entry.first, entry.second);
}

AnalyticsParams AnalyticsParams::FromTexts(const std::map<std::string, std::string>& texts) {
  AnalyticsParams params;
  for (const auto& [key, value] : texts) params.Set(key, value);
  return params;
}

// A replaced key keeps its first position: setting a=1, b=2, a=3 leaves a=3, b=2.
void AnalyticsParams::Set(const std::string& key, AnalyticsValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

void AnalyticsParams::SetAll(const AnalyticsParams& other) {
  for (const auto& [key, value] : other) Set(key, value);
}

bool AnalyticsParams::Add(const std::string& key, AnalyticsValue value) {
  if (Has(key)) return false;
  entries_.emplace_back(key, std::move(value));
  return true;
}

// The pointer leads into entries_, so a later Set or Add that appends may invalidate it.
const AnalyticsValue* AnalyticsParams::Find(const std::string& key) const {
  for (const Entry& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// Null entries are left out, while an empty text stays as a key with an empty value.
std::map<std::string, std::string> AnalyticsParams::Texts() const {
  std::map<std::string, std::string> texts;
  for (const Entry& entry : entries_)
    if (!entry.second.isNull()) texts[entry.first] = entry.second.Text();
  return texts;
}
