#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunResult {
  nlohmann::json report;
  std::string screenshot;
};

// An autoplayed run on a fresh data folder that loads its song (a worker decodes it) and plays.
RunResult PlayOnce() {
  TempFolder dir;
  const std::string report = dir / "report.json";
  const std::string shot = dir / "shot.png";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--frames", "900", "--report", report, "--screenshot",
                                     shot + "@800", "--data-dir", dir / "data", "--log-level", "error"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  EXPECT_TRUE(json) << run.output;
  RunResult out{json.value_or(nlohmann::json::object()), ReadBytes(shot)};
  // The values that are the machine's own.
  out.report.erase("realSeconds");
  out.report.erase("stateCpuSeconds");
  return out;
}

TEST(RepeatableRun, SameOptionsOnFreshFoldersGiveTheSameReportAndPicture) {
  const RunResult first = PlayOnce();
  const RunResult second = PlayOnce();
  ASSERT_FALSE(first.screenshot.empty());
  // The run got as far as playing its song, so the song's load was part of what repeated.
  EXPECT_EQ(first.report["finalState"], "Playing") << first.report.dump();
  EXPECT_GT(first.report["score"].get<int>(), 0) << first.report.dump();
  EXPECT_EQ(first.report.dump(), second.report.dump());
  EXPECT_TRUE(first.screenshot == second.screenshot) << "the pictures at frame 800 differ";
}

}  // namespace
