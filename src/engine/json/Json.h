#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The engine's JSON value: objects keep their keys in insertion order, so records write their
// fields in declaration order.
using Json = nlohmann::ordered_json;

// Parses a whole document; bad text is logged with source (a path or a name) and the parser's
// reason, and gives nullopt. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string_view source = {});
// Compact text by default; indent >= 0 pretty-prints. Invalid UTF-8 in strings is replaced.
std::string DumpJson(const Json& value, int indent = -1);
// The members of a JSON object as texts: strings as they are, other values as compact JSON.
// nullopt (logged) when the value is not an object.
std::optional<std::map<std::string, std::string>> JsonToStringMap(const Json& value, std::string_view source = {});
std::optional<std::map<std::string, std::string>> ParseJsonStringMap(std::string_view text,
                                                                     std::string_view source = {});

}  // namespace engine
