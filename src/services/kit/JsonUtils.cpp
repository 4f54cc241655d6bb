/*
 * Turns maps and pair lists into JSON text. Each entry point first builds a JSON object; the
 * DictionaryToJson that takes a JSON value then copies it through Prepare, which embeds texts that
 * parse as JSON, and dumps the copy.
 */
#include "services/kit/JsonUtils.h"

#include "services/kit/Logging.h"

namespace {

bool LooksLikeJson(const std::string& text) {
  // Also keeps front and back off an empty text, where they are undefined.
  if (text.size() < 2) return false;
  return (text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']');
}

engine::Json Prepare(const engine::Json& value, bool checkJsonInString) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (checkJsonInString && LooksLikeJson(text)) {
      // Parsing without exceptions gives a discarded value on failure, so {abc} passes the bracket
      // test yet stays a plain text. A parsed document is returned as it is, with no second pass
      // over the texts inside it.
      engine::Json embedded = engine::Json::parse(text, nullptr, false);
      if (!embedded.is_discarded()) return embedded;
    }
    return value;
  }
  if (value.is_object()) {
    engine::Json out = engine::Json::object();
    for (const auto& [key, member] : value.items()) {
      if (!key.empty()) out[key] = Prepare(member, true);
    }
    return out;
  }
  if (value.is_array()) {
    engine::Json out = engine::Json::array();
    for (const auto& item : value) out.push_back(Prepare(item, false));
    return out;
  }
  return value;
}

}  // namespace

std::string JsonUtils::DictionaryToJson(const engine::Json& map, bool format, bool checkJsonInString) {
  if (!map.is_object()) return "{}";
  engine::Json out = engine::Json::object();
  for (const auto& [key, value] : map.items()) {
    if (!key.empty()) out[key] = Prepare(value, checkJsonInString);
  }
  return engine::DumpJson(out, format ? 0 : -1);
}

std::string JsonUtils::DictionaryToJson(const std::map<std::string, std::string>& map, bool format,
                                        bool checkJsonInString) {
  engine::Json object = engine::Json::object();
  for (const auto& [key, value] : map) object[key] = value;
  return DictionaryToJson(object, format, checkJsonInString);
}

std::string JsonUtils::TupleToJson(const std::vector<std::pair<std::string, engine::Json>>& pairs) {
  engine::Json object = engine::Json::object();
  for (const auto& [key, value] : pairs) {
    // Checked before the write, because assigning through [] would replace the first value.
    if (object.contains(key)) {
      Logging::LogError("TupleToJson - repeated key: " + key);
      continue;
    }
    object[key] = value;
  }
  return DictionaryToJson(object, false, true);
}

std::string JsonUtils::KeyValueToJson(const std::string& key, const engine::Json& value) {
  return TupleToJson({{key, value}});
}
