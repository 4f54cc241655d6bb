#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Writes a zip file with these entries (name, contents), compressed; false when it cannot.
bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace testsupport
