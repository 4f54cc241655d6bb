/*
 * Parsing and dumping catch the JSON library's exceptions and turn them into a log line and a
 * fallback value. ParseJsonStringMap chains ParseJson and JsonToStringMap, giving both the same
 * source so that either failure names it.
 */
#include "engine/json/Json.h"

#include "engine/Log.h"

namespace engine {

namespace {
std::string SourceName(std::string_view source) {
  return source.empty() ? std::string("a JSON document") : std::string(source);
}
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string_view source) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    Log::Error("Bad JSON in " + SourceName(source) + ": " + e.what());
  }
  return std::nullopt;
}

std::string DumpJson(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log::Error(std::string("Cannot write JSON: ") + e.what());
  }
  // The fallback is itself valid JSON, so the caller gets parseable text even after a failure.
  return "null";
}

std::optional<std::map<std::string, std::string>> JsonToStringMap(const Json& value, std::string_view source) {
  if (!value.is_object()) {
    Log::Error("Expected a JSON object in " + SourceName(source) + ", found " + value.type_name());
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  for (const auto& [key, member] : value.items()) {
    // Strings lose their quotes, so the members "5" and 5 both give the text 5, and the original
    // kind can't be recovered.
    out[key] = member.is_string() ? member.get<std::string>() : DumpJson(member);
  }
  return out;
}

std::optional<std::map<std::string, std::string>> ParseJsonStringMap(std::string_view text, std::string_view source) {
  auto parsed = ParseJson(text, source);
  if (!parsed) return std::nullopt;
  return JsonToStringMap(*parsed, source);
}

}  // namespace engine
