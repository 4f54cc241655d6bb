#pragma once

#include <string>

namespace engine {

// What the platform does for the application: addresses, quitting, the clipboard. The window
// backend talks to the desktop; the headless one records the calls.
class ApplicationBackend {
 public:
  virtual ~ApplicationBackend() = default;
  virtual bool OpenURL(const std::string& url) = 0;
  virtual std::string GetClipboard() = 0;
  virtual void SetClipboard(const std::string& text) = 0;
  virtual std::string PlatformName() const = 0;
};

class Application {
 public:
  // The platform name when no backend is attached, and the desktop's.
  static constexpr const char* kDesktopPlatform = "Linux";
  // The application's package identifier, as the stores know it.
  static constexpr const char* kIdentifier = "dravonquil";

  // Opens an address in the desktop's browser; false (and logged) without a backend or when it fails.
  static bool OpenURL(const std::string& url);
  // Asks the frame loop to end after this frame.
  static void Quit();
  static std::string clipboard();
  static void SetClipboard(const std::string& text);
  static std::string platform();
  static std::string identifier() { return kIdentifier; }

  // The current engine's backend; the host attaches and detaches it.
  static void SetBackend(ApplicationBackend* backend);
  static ApplicationBackend* backend();
};

}  // namespace engine
