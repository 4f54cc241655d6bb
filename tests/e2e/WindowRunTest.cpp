#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A window without a display: SDL's dummy video driver, whose software renderer says it waits for
// vsync and never does; sound on SDL's dummy output.
class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(WindowRun, KeepsItsDataInTheFolderAskedAndItsFramesAtSixtyASecond) {
  TempFolder dir;
  const std::string data = dir / "data";
  const std::string report = dir / "report.json";
  constexpr int kFrames = 30;
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--frames", std::to_string(kFrames), "--data-dir", data, "--report", report,
                                            "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.output.find("headless"), std::string::npos) << "no window was made: " << run.output;
  EXPECT_TRUE(std::filesystem::exists(data + "/preferences.json")) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  EXPECT_EQ((*json)["frames"], kFrames);
  // Frames start a sixtieth of a second apart at the fastest, so the run cannot end sooner.
  EXPECT_GE((*json)["realSeconds"].get<double>(), (kFrames - 1) / 60.0 - 0.01) << json->dump();
}

}  // namespace
