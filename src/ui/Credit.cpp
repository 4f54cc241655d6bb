/*
 * Fills the two version labels once on Awake, skipping a label that is not assigned.
 */
#include "ui/Credit.h"

#include "engine/ui/Text.h"

void Credit::Awake() {
  // Without a config the version comes from a default-constructed BuildConfig, while the build
  // label becomes empty.
  if (engine::Text* text = label.Get())
    text->SetText(LabelText(config ? config->appVersion : BuildConfig{}.appVersion));
  if (engine::Text* text = build.Get()) text->SetText(BuildText(config));
}

std::string Credit::LabelText(const std::string& appVersion) {
  return "Wexo Cats - version " + appVersion;
}

std::string Credit::BuildText(const std::optional<BuildConfig>& config) {
  if (!config) return {};
  std::string text;
  if (config->buildVersion > 0) text = "Build " + std::to_string(config->buildVersion);
  if (!config->buildDate.empty()) text += " - " + config->buildDate;
  return text;
}
