#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// One parameter value as a sender hands it to the analytics hub: nothing, a flag, a whole number,
// a floating number or a text. Enumerations arrive as their member names.
class AnalyticsValue {
 public:
  enum class Kind { Null, Bool, Int, Float, Text };

  AnalyticsValue() = default;
  AnalyticsValue(bool value) : kind_(Kind::Bool), int_(value ? 1 : 0) {}
  AnalyticsValue(int value) : kind_(Kind::Int), int_(value) {}
  AnalyticsValue(long value) : kind_(Kind::Int), int_(value) {}
  AnalyticsValue(long long value) : kind_(Kind::Int), int_(value) {}
  AnalyticsValue(unsigned value) : kind_(Kind::Int), int_(value) {}
  AnalyticsValue(float value) : kind_(Kind::Float), float_(value) {}
  AnalyticsValue(double value) : kind_(Kind::Float), float_(value) {}
  AnalyticsValue(const char* value) : kind_(value ? Kind::Text : Kind::Null), text_(value ? value : "") {}
  AnalyticsValue(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
  AnalyticsValue(std::string_view value) : kind_(Kind::Text), text_(value) {}
  template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  AnalyticsValue(E member) : kind_(Kind::Text), text_(ToText(member)) {}

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  long long asInt() const { return int_; }
  double asFloat() const { return float_; }
  const std::string& asText() const { return text_; }
  // The text form: numbers as written, flags "True" or "False".
  std::string Text() const;

  bool operator==(const AnalyticsValue& other) const;

 private:
  Kind kind_ = Kind::Null;
  long long int_ = 0;
  double float_ = 0.0;
  std::string text_;
};

// The parameters of one event, in the order they were added; a key appears once.
class AnalyticsParams {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<Entry> entries);
  // Texts as they are.
  static AnalyticsParams FromTexts(const std::map<std::string, std::string>& texts);

  // Replaces the value of a present key in place, else appends.
  void Set(const std::string& key, AnalyticsValue value);
  // Sets every entry of other, in its order.
  void SetAll(const AnalyticsParams& other);
  // Appends only when the key is absent; true when added.
  bool Add(const std::string& key, AnalyticsValue value);
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  const AnalyticsValue* Find(const std::string& key) const;
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Every value in its text form.
  std::map<std::string, std::string> Texts() const;

 private:
  std::vector<Entry> entries_;
};
