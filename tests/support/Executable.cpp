/*
 * Runs the built program as a child process and turns its exit code, output and written files into
 * values a test can check. RunHeadless builds on RunExecutable by pointing the child at a data
 * directory and reading its report and preferences back from there. The other helpers prepare that
 * directory's preferences or check a finished run, so preferences have to be written before the
 * child starts.
 */
#include "support/Executable.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace testsupport {

// Blocks until the child closes its output and exits; there is no time limit. Both output streams
// share one pipe, so their text is kept in the order written.
ExeResult RunExecutable(const std::string& exe, const std::vector<std::string>& args) {
  ExeResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  // The pointers are borrowed from exe and args, which outlive the spawn call. The list must end
  // with a null entry.
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end open, read never reports end of file and the loop below
  // would hang.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    result.output = "cannot start " + exe;
    return result;
  }
  std::array<char, 4096> buf;
  ssize_t n;
  while ((n = read(pipeFds[0], buf.data(), buf.size())) > 0) result.output.append(buf.data(), static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Comes after the output is drained, because a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  // Death by signal is reported as 128 plus its number, so signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // With exceptions switched off, malformed text comes back as a discarded value and ends as
  // nullopt, like a missing file.
  auto parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

HeadlessRun RunHeadless(const std::string& exe, const std::string& dataDir, double seconds,
                        const std::vector<std::string>& args, const std::string& logLevel) {
  const std::string report = dataDir + "/report.json";
  std::vector<std::string> all = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", dataDir,
                                  "--report",   report,      "--log-level",           logLevel};
  all.insert(all.end(), args.begin(), args.end());
  ExeResult run = RunExecutable(exe, all);
  // Must precede the move of run.output below.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  HeadlessRun out;
  out.exitCode = run.exitCode;
  out.output = std::move(run.output);
  if (auto json = ReadJsonFile(report)) out.report = *json;
  if (auto json = ReadJsonFile(dataDir + "/preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.report.is_object() && out.prefs.is_object()) << out.output;
  return out;
}

nlohmann::json PlayerPastTutorials(const nlohmann::json& ints) {
  nlohmann::json prefs = {{"int",
                           {{"Tutorial_Songs", 1},
                            {"Tutorial_Skins", 1},
                            {"Tutorial_Theme", 1},
                            {"TutorialPassed", 1},
                            {"eventCount.song_result", 3}}}};
  // Applied last, so the caller's values replace the defaults.
  for (const auto& [key, value] : ints.items()) prefs["int"][key] = value;
  return prefs;
}

nlohmann::json WithDailyRewardTaken(nlohmann::json prefs) {
  prefs["int"]["dailyReward.progress"] = 1;
  prefs["int"]["dailyReward.ClaimedRewardDay1"] = 1;
  // A far-off date keeps the next reward locked.
  prefs["string"]["dailyReward.nextUnlock"] = "12/31/9999";
  return prefs;
}

void WritePreferences(const std::string& dataDir, const nlohmann::json& prefs) {
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(dataDir + "/preferences.json") << prefs.dump();
}

void ExpectDownloadedAndPlayed(const std::string& reportFile, const std::string& dataDir, const std::string& songId,
                               const std::string& output) {
  auto json = ReadJsonFile(reportFile);
  // Leaves this helper alone; the calling test carries on.
  ASSERT_TRUE(json) << output;
  EXPECT_EQ((*json)["songId"], songId);
  EXPECT_GT((*json)["notesEaten"].get<int>(), 0) << output;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "Songs" / (songId + ".mp3"))) << output;
}

}  // namespace testsupport
