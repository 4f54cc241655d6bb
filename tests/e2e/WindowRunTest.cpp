#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/WindowRenderer.h"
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

TEST_F(WindowRun, DrawsWithTheRendererAskedAndInSoftwareWhereTheMachineHasNoGraphicsDevice) {
  const bool device = platform::HasGraphicsDevice("/dev/dri");
  struct Case {
    std::string renderer;  // empty: the default
    int exitCode;
    bool saysNoDevice;
    std::string says;
  };
  const Case cases[] = {
      {"", 0, !device, device ? "Drawing with the " : "Drawing with the software renderer"},
      {"auto", 0, !device, device ? "Drawing with the " : "Drawing with the software renderer"},
      {"software", 0, false, "Drawing with the software renderer"},
      // The dummy video driver has no GL, so GL falls back to software and says so.
      {"gl", 0, false, "No hardware renderer, drawing in software"},
      {"vulkan", 2, false, "--renderer needs auto, gl or software"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::vector<std::string> args = {"--frames", "5", "--data-dir", dir / "data", "--log-level", "info"};
    if (!c.renderer.empty()) args.insert(args.end(), {"--renderer", c.renderer});
    auto run = RunExecutable(DRAVONQUIL_EXE, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.renderer << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.renderer << "\n" << run.output;
    EXPECT_EQ(run.output.find("No graphics device in /dev/dri") != std::string::npos, c.saysNoDevice)
        << c.renderer << "\n"
        << run.output;
  }
}

}  // namespace
