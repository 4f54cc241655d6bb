#pragma once

#include <string>

#include "engine/Application.h"

namespace platform {

// The application calls on the desktop: the browser, the clipboard.
class SdlApplication : public engine::ApplicationBackend {
 public:
  bool OpenURL(const std::string& url) override;
  std::string GetClipboard() override;
  void SetClipboard(const std::string& text) override;
  std::string PlatformName() const override { return engine::Application::kDesktopPlatform; }
};

}  // namespace platform
