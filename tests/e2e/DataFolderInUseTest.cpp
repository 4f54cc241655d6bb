#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

extern char** environ;

namespace {

constexpr const char* kLockFile = "dravonquil.lock";

// The executable started in the background, its output into a file; waited for by Wait().
class Background {
 public:
  Background(const std::vector<std::string>& args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(DRAVONQUIL_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, DRAVONQUIL_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Background() {
    if (pid_ > 0) Wait();
  }
  bool started() const { return pid_ > 0; }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = 0;
};

// The other process owns the folder once its lock file names it; bounded by wall-clock time.
bool WaitForLockFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    long pid = 0;
    if (in >> pid && pid > 0) return true;
    std::this_thread::yield();
  }
  return false;
}

int ReportedCoins(const std::string& report) {
  auto json = testsupport::ReadJsonFile(report);
  return json ? json->value("coins", -1) : -1;
}

TEST(DataFolderInUse, ASecondGameOnTheFolderSaysSoAndTheFirstKeepsItsProgress) {
  TempFolder dir;
  const std::string data = dir / "data";
  // The first plays the tutorial to its end, earning coins, then idles on until its time is up.
  Background first({"--headless", "--autoplay", "--seconds", "120", "--data-dir", data, "--report", dir / "first.json",
                    "--log-level", "error"},
                   dir / "first.txt");
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(WaitForLockFile(data + "/" + kLockFile));

  auto second = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "10", "--data-dir", data, "--report",
                                               dir / "second.json", "--log-level", "error"});
  EXPECT_NE(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find(data), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("in use"), std::string::npos) << second.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "second.json")) << "the refused game must not run";

  ASSERT_EQ(first.Wait(), 0);
  const int earned = ReportedCoins(dir / "first.json");
  EXPECT_GT(earned, 0);
  EXPECT_FALSE(std::filesystem::exists(data + "/" + kLockFile)) << "the lock goes with its game";

  // The next game on the folder finds everything the first one earned.
  auto next = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "2", "--data-dir", data, "--report",
                                             dir / "next.json", "--log-level", "error"});
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(ReportedCoins(dir / "next.json"), earned);
}

TEST(DataFolderInUse, ALockLeftByAGameThatNoLongerRunsIsTakenOver) {
  TempFolder dir;
  // A process that has ended: its id is in the lock file, as after a crash.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  std::ofstream(dir / kLockFile) << gone << "\n";

  const std::string report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "5", "--data-dir", dir.path(), "--report", report,
                                            "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(testsupport::ReadJsonFile(report));
}

}  // namespace
