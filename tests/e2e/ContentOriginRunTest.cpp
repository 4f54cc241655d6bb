#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Executable.h"
#include "support/LoopbackHttpServer.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kSong = "PawsOnParade_WexoCats";

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(DRAVONQUIL_SOURCE_DIR "/tests/fixtures/songs-server/") + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A downloadable song, served where the remote "content_origin" says, downloads and plays. The run
// has no time limit: a download runs on real time, which a loaded machine stretches.
TEST(ContentOriginRun, ADownloadableSongComesFromTheConfiguredOrigin) {
  testsupport::LoopbackHttpServer server;
  for (const char* suffix : {".mid", ".mp3", "_preview.mp3"}) {
    const std::string name = std::string(kSong) + suffix;
    server.Serve("/songs/" + name, FixtureBytes(name));
  }
  TempFolder dir;
  const std::string remote = dir / "remote.json";
  std::ofstream(remote) << nlohmann::json{{"content_origin", server.Url("/songs")}}.dump();
  const std::string report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", kSong, "--remote-config", remote,
                                            "--data-dir", dir / "data", "--report", report});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(server.Hits("/songs/" + std::string(kSong) + ".mp3"), 1) << run.output;
  testsupport::ExpectDownloadedAndPlayed(report, dir / "data", kSong, run.output);
}

// An origin that is no web address leaves the built-in one, which cannot be reached.
TEST(ContentOriginRun, AnOriginThatIsNoWebAddressIsRefused) {
  TempFolder dir;
  const std::string remote = dir / "remote.json";
  std::ofstream(remote) << nlohmann::json{{"content_origin", "file:///etc"}}.dump();
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--song", kSong, "--seconds", "6", "--remote-config", remote,
                                            "--data-dir", dir / "data", "--log-level", "debug"});
  EXPECT_NE(run.output.find("content_origin refused (not an http or https origin): file:///etc"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("download start:file:"), std::string::npos) << run.output;
}

}  // namespace
