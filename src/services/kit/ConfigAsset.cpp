/*
 * Turns the kit's parsed JSON settings into a shared configuration object and looks up start-up
 * order by id.
 */
#include "services/kit/ConfigAsset.h"

#include "engine/Log.h"

std::optional<int> ConfigAsset::OrderOf(const std::string& id) const {
  for (const InitOrder& entry : initOrder) {
    if (entry.id == id) return entry.order;
  }
  return std::nullopt;
}

std::shared_ptr<ConfigAsset> ConfigAsset::FromDocument(const engine::Json& document) {
  if (!document.is_object()) {
    engine::Log::Error(std::string("[ZvkGDK] ") + kResourceName + " is not a JSON object");
    return nullptr;
  }
  auto config = std::make_shared<ConfigAsset>();
  engine::JsonReadContext ctx{kResourceName, {}, 0};
  if (!engine::FromJson(document, *config, ctx)) return nullptr;
  // Section reads the adapters' settings from this copy, and jsonFields leaves the member out, so
  // FromJson does not fill it.
  config->document = document;
  return config;
}
