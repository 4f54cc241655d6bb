#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shell/BuildConfig.h"

namespace engine {
class Text;
}

// The version lines of the about page.
class Credit : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Text> build;
  std::optional<BuildConfig> config;

  void Awake() override;
  bool WantsUpdate() const override { return false; }

  static std::string LabelText(const std::string& appVersion);
  // "Build 42 - 2026-12-01", either part left out when unknown; empty without a config.
  static std::string BuildText(const std::optional<BuildConfig>& config);
};
