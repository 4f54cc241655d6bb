#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

// Writes maps and lists of values as JSON text. Keys and texts are escaped as JSON requires;
// a text that is itself a JSON object or array is embedded as such when checkJsonInString is on
// (never inside a list), and only when it parses.
class JsonUtils {
 public:
  // A null value gives "{}"; an entry with an empty key is left out. format puts each entry on a
  // line of its own.
  static std::string DictionaryToJson(const engine::Json& map, bool format = false, bool checkJsonInString = true);
  static std::string DictionaryToJson(const std::map<std::string, std::string>& map, bool format = false,
                                      bool checkJsonInString = true);
  // Compact, with JSON texts embedded; a repeated key is logged and its first value kept.
  static std::string TupleToJson(const std::vector<std::pair<std::string, engine::Json>>& pairs);
  static std::string KeyValueToJson(const std::string& key, const engine::Json& value);
};
