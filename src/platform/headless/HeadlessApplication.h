#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"

namespace platform {

// The application calls of a headless run, logged and recorded for tests: nothing leaves the
// process.
class HeadlessApplication : public engine::ApplicationBackend {
 public:
  bool OpenURL(const std::string& url) override {
    engine::Log::Info("OpenURL: " + url);
    openedUrls.push_back(url);
    return true;
  }
  std::string GetClipboard() override { return clipboard; }
  void SetClipboard(const std::string& text) override { clipboard = text; }
  std::string PlatformName() const override { return engine::Application::kDesktopPlatform; }

  std::vector<std::string> openedUrls;
  std::string clipboard;
};

}  // namespace platform
