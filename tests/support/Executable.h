#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace testsupport {

struct ExeResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the game's executable with these arguments and waits for it.
ExeResult RunExecutable(const std::string& exe, const std::vector<std::string>& args);

std::optional<nlohmann::json> ReadJsonFile(const std::string& path);

}  // namespace testsupport
