#include <gtest/gtest.h>

#include <string>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A whole song, autoplayed on a fresh folder: its audio decodes beside the frames from the first
// note to the last, so the run's clock must not hang on how fast the decoder went.
nlohmann::json PlayWholeSong() {
  TempFolder dir;
  const std::string report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", "TwinkleTwinkle_WexoCats", "--seconds",
                                     "110", "--report", report, "--data-dir", dir / "data", "--log-level", "warning"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("ran ahead of its decode"), std::string::npos) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  EXPECT_TRUE(json) << run.output;
  nlohmann::json out = json.value_or(nlohmann::json::object());
  // The values that are the machine's own.
  out.erase("realSeconds");
  out.erase("stateCpuSeconds");
  return out;
}

TEST(WholeSongRepeat, TwoWholeAutoplayedSongsCompleteWithTheSameReport) {
  const nlohmann::json first = PlayWholeSong();
  const nlohmann::json second = PlayWholeSong();
  EXPECT_EQ(first["finalState"], "Complete") << first.dump();
  EXPECT_EQ(first["songProgress"], 100) << first.dump();
  EXPECT_EQ(first.dump(), second.dump());
}

}  // namespace
