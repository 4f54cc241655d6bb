#pragma once

#include <string>
#include <vector>

namespace engine {

// What a static method of a platform class answered: its texts, or why the call failed.
struct NativeCallResult {
  bool ok = false;
  std::vector<std::string> values;
  std::string error;
};

// The platform's own classes, called by name, and the permissions they need.
class NativeClassBackend {
 public:
  virtual ~NativeClassBackend() = default;
  virtual NativeCallResult CallStatic(const std::string& className, const std::string& method,
                                      const std::vector<std::string>& args) = 0;
  virtual bool HasPermission(const std::string& permission) = 0;
  // The answer comes outside the game; the caller checks again when the application regains focus.
  virtual void RequestPermission(const std::string& permission) = 0;
};

// The current engine's platform classes. Without a backend every call fails and every permission
// counts as granted, as on a desktop that has neither.
class NativeClassService {
 public:
  static void SetBackend(NativeClassBackend* backend);
  static NativeClassBackend* backend();

  static NativeCallResult CallStatic(const std::string& className, const std::string& method,
                                     const std::vector<std::string>& args = {});
  static bool HasPermission(const std::string& permission);
  static void RequestPermission(const std::string& permission);
};

}  // namespace engine
