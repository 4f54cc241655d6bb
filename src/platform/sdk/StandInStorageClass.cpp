/*
 * Answers static native calls on a desktop by method name alone; the class name only shows up in
 * the error for an unknown method. The storage roots come from a fixed order of sources: a forced
 * failure, roots set in code, the settings' list, then the defaults.
 */
#include "platform/sdk/StandInStorageClass.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace platform {

StandInStorageClass::~StandInStorageClass() {
  // Clears the registration only while it still points here: the engine may be gone already, or
  // another backend may have taken over.
  if (engine::Engine::TryCurrent() && engine::NativeClassService::backend() == this) {
    engine::NativeClassService::SetBackend(nullptr);
  }
}

std::vector<std::string> StandInStorageClass::DefaultStoragePaths() {
  std::vector<std::string> roots;
  const char* home = std::getenv("HOME");
  // HOME=/home/a gives "/home/a", "/"; an unset or empty HOME, or one of "/", gives "/" alone, so
  // the root is not listed twice.
  if (home && *home && std::string(home) != "/") roots.emplace_back(home);
  roots.emplace_back("/");
  return roots;
}

engine::NativeCallResult StandInStorageClass::CallStatic(const std::string& className, const std::string& method,
                                                         const std::vector<std::string>& args) {
  engine::NativeCallResult result;
  if (method == "getStoragePaths") {
    if (fails_ || settings_.Flag("fails", false)) {
      result.error = "the storage roots cannot be read";
      return result;
    }
    result.ok = true;
    // Roots set in code win even when that list is empty; an empty settings list falls through to
    // the defaults.
    if (paths_) {
      result.values = *paths_;
      return result;
    }
    result.values = settings_.List("paths");
    if (result.values.empty()) result.values = DefaultStoragePaths();
    return result;
  }
  if (method == "extracArtwork" || method == "getTitle" || method == "getArtist") {
    // A desktop file carries no tags the game reads.
    result.ok = true;
    // One empty string rather than no value, so the answer still has a first entry to read.
    result.values.emplace_back();
    engine::Log::Info("Storage class: " + method + " of " + (args.empty() ? std::string() : args.front()) +
                      " answers nothing here");
    return result;
  }
  result.error = "no method " + method + " in " + className;
  return result;
}

bool StandInStorageClass::HasPermission(const std::string&) {
  return true;
}

void StandInStorageClass::RequestPermission(const std::string& permission) {
  engine::Log::Info("Storage class: " + permission + " is granted here");
}

}  // namespace platform
