/*
 * Checks how the window's renderer is chosen: from a name, from a forced choice, or from what a
 * device folder holds. Temporary folders take the place of the real device folder, so the outcome
 * doesn't depend on the machine's own graphics hardware. The first two tests call the picking and
 * parsing functions directly; the last opens an SdlHost with the same kinds of input and reads the
 * log to see which path it took.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/WindowRenderer.h"
#include "support/TempFolder.h"

namespace {

using platform::WindowRenderer;

// A stand-in for the kernel's device folder: missing, empty, or holding the named entries.
std::string DeviceFolder(const TempFolder& dir, const std::string& name, std::initializer_list<const char*> entries,
                         bool exists = true) {
  const std::string folder = dir / name;
  // Only the path is handed back here, so the "missing" case names a folder that was never made.
  if (!exists) return folder;
  std::filesystem::create_directories(folder);
  for (const char* entry : entries) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "by-path" becomes a subfolder, while "renderD128" and "card0" become empty files.
    if (std::string(entry).rfind("by-", 0) == 0) {
      std::filesystem::create_directories(folder + "/" + entry);
    } else {
      std::ofstream(folder + "/" + entry) << "";
    }
  }
  return folder;
}

TEST(WindowRenderer, AutoDrawsInSoftwareOnlyWhereNoGraphicsDeviceIsListed) {
  TempFolder dir;
  struct Folder {
    std::string path;
    bool device;
  };
  const Folder folders[] = {
      {DeviceFolder(dir, "missing", {}, false), false},
      {DeviceFolder(dir, "empty", {}), false},
      {DeviceFolder(dir, "links-only", {"by-path"}), false},
      {DeviceFolder(dir, "render-node", {"by-path", "renderD128"}), true},
      {DeviceFolder(dir, "card", {"card0"}), true},
  };
  for (const Folder& f : folders) {
    EXPECT_EQ(platform::HasGraphicsDevice(f.path), f.device) << f.path;
    const platform::RendererPick autoPick = platform::PickWindowRenderer(WindowRenderer::Auto, f.path);
#ifdef __linux__
    // The folder decides only on Linux. There "links-only" holds an entry but no device, so it
    // gives software with a reason naming the folder, while "card" gives hardware and an empty
    // reason.
    EXPECT_EQ(autoPick.software, !f.device) << f.path;
    EXPECT_EQ(autoPick.why.empty(), f.device) << f.path;
    if (!f.device) {
      EXPECT_NE(autoPick.why.find(f.path), std::string::npos) << autoPick.why;
    }
#else
    EXPECT_FALSE(autoPick.software) << f.path;
#endif
    // A forced choice stands whatever the machine has, and says nothing.
    const platform::RendererPick gl = platform::PickWindowRenderer(WindowRenderer::Gl, f.path);
    const platform::RendererPick software = platform::PickWindowRenderer(WindowRenderer::Software, f.path);
    EXPECT_FALSE(gl.software) << f.path;
    EXPECT_TRUE(software.software) << f.path;
    EXPECT_TRUE(gl.why.empty() && software.why.empty()) << f.path;
  }
}

TEST(WindowRenderer, ParsesTheThreeNamesOnly) {
  struct Case {
    const char* name;
    std::optional<WindowRenderer> renderer;
  };
  // Names match exactly: a different case, a shortened name or a trailing space all give no
  // renderer rather than a near match or Auto.
  const Case cases[] = {
      {"auto", WindowRenderer::Auto}, {"gl", WindowRenderer::Gl},  {"software", WindowRenderer::Software},
      {"GL", std::nullopt},           {"opengl", std::nullopt},    {"", std::nullopt},
      {"soft", std::nullopt},         {"software ", std::nullopt},
  };
  // The quotes in the message keep the empty name and the trailing space visible when a case
  // fails.
  for (const Case& c : cases) EXPECT_EQ(platform::ParseWindowRenderer(c.name), c.renderer) << '"' << c.name << '"';
}

// The window on SDL's dummy video driver, which has no GL: asking for GL fails there and falls back.
TEST(WindowRenderer, TheWindowLogsWhyItDrawsInSoftwareAndSkipsGlThen) {
  TempFolder dir;
  struct Case {
    WindowRenderer renderer;
    std::string folder;
    bool saysNoDevice;
    bool triesGl;
  };
  const Case cases[] = {
      {WindowRenderer::Auto, DeviceFolder(dir, "none", {}), true, false},
      {WindowRenderer::Auto, DeviceFolder(dir, "device", {"renderD128"}), false, true},
      {WindowRenderer::Gl, DeviceFolder(dir, "none-forced", {}), false, true},
      {WindowRenderer::Software, DeviceFolder(dir, "device-forced", {"renderD128"}), false, false},
  };
  for (const Case& c : cases) {
    // Made afresh for each case and before the host, so the checks below read only what this
    // window logged, from its creation on.
    engine::Log::Capture log;
    platform::SdlHost::Options options;
    options.vsync = false;
    options.renderer = c.renderer;
    options.graphicsDeviceFolder = c.folder;
    auto host = std::make_unique<platform::SdlHost>(options);
    // The skip leaves the whole test, so the remaining cases aren't tried either.
    if (!host->Open()) GTEST_SKIP() << "no window can be made here";
    EXPECT_EQ(log.Contains(engine::Log::Level::Info, "No graphics device in " + c.folder), c.saysNoDevice) << c.folder;
    EXPECT_EQ(log.Contains("No hardware renderer"), c.triesGl) << c.folder;
    // Expected in all four cases: either software was picked from the start, or GL was tried and
    // the window fell back to it.
    EXPECT_TRUE(log.Contains("Drawing with the software renderer")) << c.folder;
    EXPECT_TRUE(host->RunFrame()) << c.folder;
  }
}

}  // namespace
