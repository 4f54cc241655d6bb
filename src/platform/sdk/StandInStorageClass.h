#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/services/NativeClassService.h"
#include "platform/sdk/StandInSettings.h"

namespace platform {

// The phone's storage class as a desktop build has it: "getStoragePaths" answers the home folder
// and "/", or the roots set (by a test, or the settings' "paths", comma-separated: section
// "standin_storage_class", preferences "StandInStorage.<name>"), or fails when told to (a test, or
// "fails"); the media-tag methods answer nothing, and every permission counts as granted (a desktop
// asks for none).
class StandInStorageClass : public engine::NativeClassBackend {
 public:
  static constexpr const char* kSection = "standin_storage_class";
  static constexpr const char* kPrefPrefix = "StandInStorage.";

  ~StandInStorageClass() override;

  StandInSettings& settings() { return settings_; }
  void SetStoragePaths(std::vector<std::string> paths) { paths_ = std::move(paths); }
  void SetStoragePathsFail(bool fail) { fails_ = fail; }
  // The roots answered when none are set: the home folder, then "/".
  static std::vector<std::string> DefaultStoragePaths();

  engine::NativeCallResult CallStatic(const std::string& className, const std::string& method,
                                      const std::vector<std::string>& args) override;
  bool HasPermission(const std::string& permission) override;
  void RequestPermission(const std::string& permission) override;

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
  std::optional<std::vector<std::string>> paths_;
  bool fails_ = false;
};

}  // namespace platform
