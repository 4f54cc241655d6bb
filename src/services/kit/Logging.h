#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/Shared.h"

// The kit's log: "ZvkGDK " + message to the engine log, filtered by the configuration's logLevel.
class Logging {
 public:
  static constexpr const char* kPrefix = "ZvkGDK ";

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  // Only the first time for the key (the message itself when the key is empty) in this process.
  static void LogWarningOnce(std::string_view message, std::string_view key = {});
  static void LogError(std::string_view message);

  // Shown as the first 4 characters and "***": ids never reach the log in the clear.
  static std::string Mask(std::string_view id);

 private:
  struct State {
    std::set<std::string> warnedKeys;
    std::string tmpWarningSB;
  };

 public:
  static constexpr engine::Shared<&State::tmpWarningSB> tmpWarningSB{};

 private:
  static constexpr engine::Shared<&State::warnedKeys> warnedKeys{};
};
