#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kSong = "PawsOnParade_WexoCats";

// scripts/serve-content on a free loopback port, stopped when the test ends.
class ContentServer {
 public:
  explicit ContentServer(const std::string& configFile) {
    int out[2];
    if (pipe(out) != 0) return;
    // Made before the fork: the child only calls what is safe between fork and exec.
    const std::string script = DRAVONQUIL_SOURCE_DIR "/scripts/serve-content";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", script.c_str(), "0", "--config", configFile.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The script says it is serving once its configuration is written; reading that line waits
    // for it without guessing a time.
    if (FILE* lines = fdopen(out[0], "r")) {
      char line[512] = {};
      if (std::fgets(line, sizeof line, lines)) firstLine_ = line;
      std::fclose(lines);
    } else {
      close(out[0]);
    }
  }
  ~ContentServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  const std::string& firstLine() const { return firstLine_; }

 private:
  pid_t pid_ = -1;
  std::string firstLine_;
};

// What a player runs to try downloads: the served song downloads and plays, and the announced web
// copy of the game contents is fetched and loaded at start-up.
TEST(ServeContentRun, TheServedSongAndBundleAreDownloadedByTheGame) {
  TempFolder dir;
  const std::string config = dir / "content-origin.json";
  ContentServer server(config);
  ASSERT_NE(server.firstLine().find("serving"), std::string::npos) << server.firstLine();
  ASSERT_TRUE(std::filesystem::exists(config));

  const std::string report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--remote-config", config,
                                            "--data-dir", dir / "data", "--report", report, "--log-level", "warning"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Asset bundle loaded in"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("/AssetBundles/StandaloneLinux64/gamecontents_"), std::string::npos) << run.output;
  testsupport::ExpectDownloadedAndPlayed(report, dir / "data", kSong, run.output);
}

}  // namespace
