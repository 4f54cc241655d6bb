/*
 * Builds a JSON object from a show request's plain data, leaving out the callback lists and the
 * time-out override; an empty placement name becomes a default-built Json value.
 */
#include "services/kit/ShowAdContext.h"

engine::Json ShowAdContext::ToJson() const {
  engine::Json json = engine::Json::object();
  json["adType"] = ::ToText(adType);
  json["placementName"] = placementName.empty() ? engine::Json() : engine::Json(placementName);
  engine::Json data = engine::Json::object();
  for (const auto& [key, value] : userData) data[key] = value;
  json["userData"] = std::move(data);
  json["adCallback"] = ::ToText(adCallback);
  json["showCallAt"] = showCallAt;
  json["showFinishAt"] = showFinishAt;
  return json;
}
