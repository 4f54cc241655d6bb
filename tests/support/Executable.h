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

// What one headless launch left behind.
struct HeadlessRun {
  int exitCode = -1;
  std::string output;
  nlohmann::json report;  // null when the run wrote none
  nlohmann::json prefs;   // the data folder's preferences.json after the run, null when missing
};

// One launch of `exe --headless --seconds S --data-dir DIR --report DIR/report.json --log-level
// LEVEL` followed by `args`. Expects a clean exit that leaves the report and the preferences.
HeadlessRun RunHeadless(const std::string& exe, const std::string& dataDir, double seconds,
                        const std::vector<std::string>& args, const std::string& logLevel = "error");

// A player past the tutorials with three results, so the home menu shows all its buttons; `ints`
// adds int entries or replaces them.
nlohmann::json PlayerPastTutorials(const nlohmann::json& ints = nlohmann::json::object());

// The same preferences with today's daily reward already taken, so no daily popup stands over the
// home menu.
nlohmann::json WithDailyRewardTaken(nlohmann::json prefs);

void WritePreferences(const std::string& dataDir, const nlohmann::json& prefs);

// A downloadable song's autoplayed run: the report names the song, food was eaten, and the song's
// audio is kept in the data folder's Songs folder. output goes with each failure.
void ExpectDownloadedAndPlayed(const std::string& reportFile, const std::string& dataDir, const std::string& songId,
                               const std::string& output);

}  // namespace testsupport
