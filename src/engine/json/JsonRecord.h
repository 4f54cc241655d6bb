#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/json/Json.h"

namespace engine {

// JSON records: a record type lists its stored fields once, in order, as a static constexpr
// tuple named jsonFields:
//
//   struct SongRecord {
//     std::string id;
//     int stars = 0;
//     Kind kind = Kind::Normal;       // enums are stored as integers
//     std::vector<Note> notes;        // Note is a record too
//     static constexpr auto jsonFields = std::make_tuple(
//         engine::JsonField("id", &SongRecord::id), engine::JsonField("stars", &SongRecord::stars),
//         engine::JsonField("kind", &SongRecord::kind), engine::JsonField("notes", &SongRecord::notes));
//   };
//
// A derived record extends its base's list: std::tuple_cat(Base::jsonFields, std::make_tuple(...)).
//
// Reading (FromJson) overwrites the fields the document has and leaves the others as they are, so
// a default-made record keeps its defaults; unknown keys are ignored; a field of the wrong kind
// keeps its value and is logged with its path in the document. A list element of the wrong kind
// is dropped (and logged). Writing (ToJson) puts the fields in the order listed.
//
// Field kinds: bool, integers (64-bit included, range-checked), float and double, std::string,
// enums, records, std::vector, std::map (text or integer keys), std::optional (null when empty),
// std::unique_ptr of a record, std::unique_ptr of a polymorphic base (through JsonTypes below:
// every entry carries its type name), and Json itself (kept as written). Lists of unique_ptr
// leave out null entries both ways.

template <class T, class M>
struct JsonFieldRef {
  const char* name;
  M T::*member;
};

template <class T, class M>
constexpr JsonFieldRef<T, M> JsonField(const char* name, M T::*member) {
  return {name, member};
}

template <class T>
concept JsonRecordType = requires {
  T::jsonFields;
};

// Where a read is in its document, and how many fields it had to leave as they were.
struct JsonReadContext {
  std::string source;
  std::string path;
  int errors = 0;

  void Complain(std::string_view wanted, const Json& found) {
    ++errors;
    Log::Warning("JSON " + (source.empty() ? std::string("document") : source) + " at " +
                 (path.empty() ? std::string("(root)") : path) + ": wants " + std::string(wanted) + ", found " +
                 found.type_name() + "; keeping the default");
  }
  void Complain(std::string_view what) {
    ++errors;
    Log::Warning("JSON " + (source.empty() ? std::string("document") : source) + " at " +
                 (path.empty() ? std::string("(root)") : path) + ": " + std::string(what));
  }
};

// Polymorphic config lists: entries of a std::vector<std::unique_ptr<Base>> carry a type name
// under typeKey ("type" unless set), mapped to the derived record that reads and writes them.
//   engine::JsonTypes<EventConfig>::Register<HalloweenConfig>("HalloweenConfig");
// An entry with a missing or unknown type name is logged and dropped.
template <class Base>
class JsonTypes {
 public:
  using Reader = std::function<std::unique_ptr<Base>(const Json&, JsonReadContext&)>;
  using Writer = std::function<Json(const Base&)>;

  template <class Derived>
  static void Register(const std::string& typeName);

  static std::string& typeKey() { return Instance().typeKey_; }
  static bool Has(const std::string& typeName) { return Instance().byName_.count(typeName) > 0; }
  // nullopt when the object's dynamic type was never registered.
  static std::optional<std::string> NameOf(const Base& value) {
    auto& self = Instance();
    auto it = self.byType_.find(std::type_index(typeid(value)));
    if (it == self.byType_.end()) return std::nullopt;
    return it->second;
  }
  static std::unique_ptr<Base> Read(const Json& j, JsonReadContext& ctx);
  static std::optional<Json> Write(const Base& value);

 private:
  struct Entry {
    Reader reader;
    Writer writer;
  };
  static JsonTypes& Instance() {
    static JsonTypes types;
    return types;
  }
  std::string typeKey_ = "type";
  std::map<std::string, Entry> byName_;
  std::unordered_map<std::type_index, std::string> byType_;
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class V, class D>
struct IsUniquePtr<std::unique_ptr<V, D>> : std::true_type {};

template <class M>
constexpr bool kUnsupported = false;

// Floats are written through their shortest decimal text, so 0.1f is stored as 0.1.
inline double FloatForJson(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = static_cast<double>(value);
  std::from_chars(buffer, result.ptr, out);
  return out;
}

class PathScope {
 public:
  PathScope(JsonReadContext& ctx, std::string_view key) : ctx_(ctx), size_(ctx.path.size()) {
    if (!ctx.path.empty()) ctx.path += '.';
    ctx.path += key;
  }
  PathScope(JsonReadContext& ctx, size_t index) : ctx_(ctx), size_(ctx.path.size()) {
    ctx.path += "[" + std::to_string(index) + "]";
  }
  ~PathScope() { ctx_.path.resize(size_); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  JsonReadContext& ctx_;
  size_t size_;
};

template <class I>
bool ReadInteger(const Json& j, I& out) {
  if (j.is_number_unsigned()) {
    auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max()) return false;
    } else {
      if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return false;
    }
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_float()) {
    // A whole number written with a fraction ("3.0") still reads.
    double v = j.get<double>();
    if (std::trunc(v) != v || v < static_cast<double>(std::numeric_limits<I>::min()) ||
        v >= std::ldexp(1.0, std::numeric_limits<I>::digits)) {
      return false;
    }
    out = static_cast<I>(v);
    return true;
  }
  return false;
}

template <class K>
bool KeyFromText(const std::string& text, K& out) {
  if constexpr (std::is_same_v<K, std::string>) {
    out = text;
    return true;
  } else if constexpr (std::is_enum_v<K>) {
    std::underlying_type_t<K> raw{};
    if (!KeyFromText(text, raw)) return false;
    out = static_cast<K>(raw);
    return true;
  } else {
    static_assert(std::is_integral_v<K>, "map keys are texts, integers or enums");
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
  }
}

template <class K>
std::string KeyToText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else {
    return std::to_string(key);
  }
}

template <class M>
bool ReadValue(const Json& j, M& out, JsonReadContext& ctx);
template <class M>
Json WriteValue(const M& value);

template <class T>
bool ReadRecord(const Json& j, T& out, JsonReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Complain("an object", j);
    return false;
  }
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              auto it = j.find(field.name);
              if (it == j.end()) return;
              PathScope scope(ctx, field.name);
              ReadValue(*it, out.*(field.member), ctx);
            }(),
            ...);
      },
      T::jsonFields);
  return true;
}

template <class T>
Json WriteRecord(const T& value) {
  Json out = Json::object();
  std::apply([&](const auto&... field) { ((out[field.name] = WriteValue(value.*(field.member))), ...); },
             T::jsonFields);
  return out;
}

// Returns false when the value was left as it was (the reason is logged).
template <class M>
bool ReadValue(const Json& j, M& out, JsonReadContext& ctx) {
  if constexpr (std::is_same_v<M, Json>) {
    out = j;
    return true;
  } else if constexpr (std::is_same_v<M, nlohmann::json>) {
    out = nlohmann::json::parse(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    return true;
  } else if constexpr (std::is_same_v<M, bool>) {
    if (!j.is_boolean()) {
      ctx.Complain("true or false", j);
      return false;
    }
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<M>) {
    std::underlying_type_t<M> raw{};
    if (!ReadInteger(j, raw)) {
      ctx.Complain("an enum as a whole number in range", j);
      return false;
    }
    out = static_cast<M>(raw);
    return true;
  } else if constexpr (std::is_integral_v<M>) {
    if (!ReadInteger(j, out)) {
      ctx.Complain("a whole number in range", j);
      return false;
    }
    return true;
  } else if constexpr (std::is_floating_point_v<M>) {
    if (!j.is_number()) {
      ctx.Complain("a number", j);
      return false;
    }
    out = static_cast<M>(j.get<double>());
    return true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (!j.is_string()) {
      ctx.Complain("a text", j);
      return false;
    }
    out = j.get<std::string>();
    return true;
  } else if constexpr (JsonRecordType<M>) {
    return ReadRecord(j, out, ctx);
  } else if constexpr (IsOptional<M>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename M::value_type value{};
    if (out) value = *out;
    if (!ReadValue(j, value, ctx)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (IsUniquePtr<M>::value) {
    using V = typename M::element_type;
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if constexpr (std::is_polymorphic_v<V>) {
      auto made = JsonTypes<V>::Read(j, ctx);
      if (!made) return false;
      out = std::move(made);
      return true;
    } else {
      auto made = std::make_unique<V>();
      if (!ReadValue(j, *made, ctx)) return false;
      out = std::move(made);
      return true;
    }
  } else if constexpr (IsVector<M>::value) {
    if (!j.is_array()) {
      ctx.Complain("a list", j);
      return false;
    }
    M list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      PathScope scope(ctx, i);
      typename M::value_type element{};
      if (!ReadValue(j[i], element, ctx)) continue;
      // A null entry of a list of owned objects is left out: callers walk lists without checks.
      if constexpr (IsUniquePtr<typename M::value_type>::value) {
        if (!element) continue;
      }
      list.push_back(std::move(element));
    }
    out = std::move(list);
    return true;
  } else if constexpr (IsMap<M>::value) {
    if (!j.is_object()) {
      ctx.Complain("an object", j);
      return false;
    }
    M map;
    for (auto it = j.begin(); it != j.end(); ++it) {
      PathScope scope(ctx, it.key());
      typename M::key_type key{};
      if (!KeyFromText(it.key(), key)) {
        ctx.Complain("a key of the map's kind");
        continue;
      }
      typename M::mapped_type value{};
      if (ReadValue(it.value(), value, ctx)) map[std::move(key)] = std::move(value);
    }
    out = std::move(map);
    return true;
  } else {
    static_assert(kUnsupported<M>, "this field kind has no JSON form");
    return false;
  }
}

template <class M>
Json WriteValue(const M& value) {
  if constexpr (std::is_same_v<M, Json>) {
    return value;
  } else if constexpr (std::is_same_v<M, nlohmann::json>) {
    return Json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  } else if constexpr (std::is_same_v<M, bool>) {
    return value;
  } else if constexpr (std::is_enum_v<M>) {
    return static_cast<std::underlying_type_t<M>>(value);
  } else if constexpr (std::is_integral_v<M>) {
    return value;
  } else if constexpr (std::is_same_v<M, float>) {
    return FloatForJson(value);
  } else if constexpr (std::is_floating_point_v<M>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_same_v<M, std::string>) {
    return value;
  } else if constexpr (JsonRecordType<M>) {
    return WriteRecord(value);
  } else if constexpr (IsOptional<M>::value) {
    return value ? WriteValue(*value) : Json(nullptr);
  } else if constexpr (IsUniquePtr<M>::value) {
    using V = typename M::element_type;
    if (!value) return Json(nullptr);
    if constexpr (std::is_polymorphic_v<V>) {
      if (auto written = JsonTypes<V>::Write(*value)) return *written;
      Log::Error(std::string("Cannot write an entry of unregistered type ") + typeid(*value).name());
      return Json(nullptr);
    } else {
      return WriteValue(*value);
    }
  } else if constexpr (IsVector<M>::value) {
    Json out = Json::array();
    for (const auto& element : value) {
      Json written = WriteValue(element);
      if constexpr (IsUniquePtr<typename M::value_type>::value) {
        if (written.is_null()) continue;
      }
      out.push_back(std::move(written));
    }
    return out;
  } else if constexpr (IsMap<M>::value) {
    Json out = Json::object();
    for (const auto& [key, element] : value) out[KeyToText(key)] = WriteValue(element);
    return out;
  } else {
    static_assert(kUnsupported<M>, "this field kind has no JSON form");
    return Json();
  }
}

}  // namespace json_detail

template <class Base>
template <class Derived>
void JsonTypes<Base>::Register(const std::string& typeName) {
  static_assert(std::is_base_of_v<Base, Derived>, "a registered type derives from the base");
  static_assert(JsonRecordType<Derived>, "a registered type lists its jsonFields");
  auto& self = Instance();
  Entry entry;
  entry.reader = [](const Json& j, JsonReadContext& ctx) -> std::unique_ptr<Base> {
    auto made = std::make_unique<Derived>();
    if (!json_detail::ReadRecord(j, *made, ctx)) return nullptr;
    return made;
  };
  entry.writer = [](const Base& value) { return json_detail::WriteRecord(static_cast<const Derived&>(value)); };
  self.byName_[typeName] = std::move(entry);
  self.byType_[std::type_index(typeid(Derived))] = typeName;
}

template <class Base>
std::unique_ptr<Base> JsonTypes<Base>::Read(const Json& j, JsonReadContext& ctx) {
  auto& self = Instance();
  if (!j.is_object()) {
    ctx.Complain("an object with a type name", j);
    return nullptr;
  }
  auto it = j.find(self.typeKey_);
  if (it == j.end() || !it->is_string()) {
    ctx.Complain("the entry has no text \"" + self.typeKey_ + "\" naming its type");
    return nullptr;
  }
  auto entry = self.byName_.find(it->template get<std::string>());
  if (entry == self.byName_.end()) {
    ctx.Complain("unknown type name \"" + it->template get<std::string>() + "\"");
    return nullptr;
  }
  return entry->second.reader(j, ctx);
}

template <class Base>
std::optional<Json> JsonTypes<Base>::Write(const Base& value) {
  auto& self = Instance();
  auto name = self.byType_.find(std::type_index(typeid(value)));
  if (name == self.byType_.end()) return std::nullopt;
  Json out = Json::object();
  out[self.typeKey_] = name->second;
  Json fields = self.byName_.at(name->second).writer(value);
  for (auto& [key, member] : fields.items()) {
    if (key != self.typeKey_) out[key] = std::move(member);
  }
  return out;
}

// Reads the document into an existing value (overwriting only what the document has). False when
// the document is not of the value's kind at all; wrong fields inside are logged and counted in
// the context.
template <class T>
bool FromJson(const Json& j, T& out, JsonReadContext& ctx) {
  return json_detail::ReadValue(j, out, ctx);
}
template <class T>
bool FromJson(const Json& j, T& out, std::string_view source = {}) {
  JsonReadContext ctx{std::string(source), {}, 0};
  return json_detail::ReadValue(j, out, ctx);
}
template <class T>
bool FromJson(const nlohmann::json& j, T& out, std::string_view source = {}) {
  return FromJson(ParseJson(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), source).value_or(Json()),
                  out, source);
}

// Parses text into an existing value; bad text is logged and leaves the value as it was.
template <class T>
bool FromJsonText(std::string_view text, T& out, std::string_view source = {}) {
  auto parsed = ParseJson(text, source);
  if (!parsed) return false;
  return FromJson(*parsed, out, source);
}

// A default-made value read from the text; nullopt when the text is bad or of the wrong kind.
template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string_view source = {}) {
  T value{};
  if (!FromJsonText(text, value, source)) return std::nullopt;
  return value;
}

template <class T>
Json ToJson(const T& value) {
  return json_detail::WriteValue(value);
}

// Compact by default, as saved files are.
template <class T>
std::string ToJsonText(const T& value, int indent = -1) {
  return DumpJson(ToJson(value), indent);
}

}  // namespace engine
