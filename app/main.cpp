#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Options.h"
#include "Report.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/GameScenes.h"

namespace {

// Without a limit a headless run of the empty start scene stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 10.0;

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int RunHeadless(const AppOptions& options) {
  platform::HeadlessHost::Options hostOptions;
  hostOptions.deltaTime = options.deltaTime;
  if (!options.dataDir.empty()) engine::Paths::SetPersistentDataPath(options.dataDir);
  platform::HeadlessHost host(hostOptions);
  auto started = std::chrono::steady_clock::now();

  RegisterGameScenes();
  std::printf("dravonquil: no song can be played yet; running the start-up into the menu\n");
  host.engine().scenes().LoadScene(kStartSceneName);

  const bool limited = options.frames || options.seconds;
  const double seconds = options.seconds.value_or(kDefaultHeadlessSeconds);
  auto& time = host.engine().time();
  while (!host.engine().quitRequested()) {
    if (options.frames && time.frameCount >= *options.frames) break;
    if ((options.seconds || !limited) && time.time >= seconds - 1e-9) break;
    host.Step();
  }

  RunTotals totals;
  totals.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!options.reportFile.empty() && !WriteReport(options.reportFile, host.engine(), totals)) return 1;
  std::printf("dravonquil: ran %lld frames, %.2f s of game time in %.3f s\n", static_cast<long long>(time.frameCount),
              time.time, totals.realSeconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  ParseResult parsed = ParseOptions(args, options);
  if (!parsed.ok) {
    std::fprintf(stderr, "dravonquil: %s\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  if (!options.logLevel.empty()) {
    engine::Log::Level level;
    if (!engine::Log::ParseLevel(options.logLevel, level)) {
      std::fprintf(stderr, "dravonquil: unknown log level %s\n%s", options.logLevel.c_str(), UsageText().c_str());
      return 2;
    }
    engine::Log::SetConsoleLevel(level);
  }
  if (!options.headless) {
    if (!HasDisplay()) {
      std::printf("dravonquil: no display found; running the headless autoplay demo instead\n");
    } else {
      std::printf("dravonquil: the window is not built yet; running headless instead\n");
    }
    options.headless = true;
    options.autoplay = true;
  }
  return RunHeadless(options);
}
