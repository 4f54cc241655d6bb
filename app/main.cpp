#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"
#include "Report.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlHost.h"
#include "run/AutoplayDriver.h"
#include "run/GameplayRig.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "track/SongPlayer.h"

namespace {

// Without a limit a headless run stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 10.0;
// An unlimited autoplayed run stops this long (game time) after its end state, or at the cap.
constexpr double kAutoplayGraceSeconds = 1.0;
constexpr double kAutoplayCapSeconds = 1800.0;

// The states after which an autoplayed run has nothing left to do headless.
// While an autoplayed run waits for its song's audio, the frames wait for the decoder too, so
// game time does not race ahead of a worker that runs on wall-clock time.
bool WaitingForSong() {
  return !StatesManager::history.empty() && StatesManager::history.back() != StatesManager::GameState::Playing &&
         SongPlayer::instance && !SongPlayer::IsReadyForPlaying();
}

bool RunOver() {
  if (StatesManager::history.empty()) return false;
  const auto s = StatesManager::history.back();
  using S = StatesManager::GameState;
  return s == S::Complete || s == S::Failed || s == S::ShowRevive;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool ShotAtFrame(const AppOptions& options, long long frame) {
  return !options.screenshotFile.empty() && options.screenshotFrame && *options.screenshotFrame == frame;
}

// The options that shape the game itself; its state lives in the engine, so this follows the host.
void ConfigureGame(const AppOptions& options) {
  GameplayRig::requestedSongId = options.songId;
  if (options.autoplay) SetMainSceneExtras(AutoplayDriver::AttachToRun);
}

int RunHeadless(const AppOptions& options) {
  platform::HeadlessHost::Options hostOptions;
  hostOptions.deltaTime = options.deltaTime;
  if (!options.dataDir.empty()) engine::Paths::SetPersistentDataPath(options.dataDir);
  platform::HeadlessHost host(hostOptions);
  auto started = std::chrono::steady_clock::now();

  const bool screenshot = !options.screenshotFile.empty();
  if (screenshot) {
    host.AttachRenderer();
    if (options.screenshotFrame) host.ScreenshotAtFrame(options.screenshotFile, *options.screenshotFrame);
  }
  ConfigureGame(options);
  host.engine().scenes().LoadScene(kStartSceneName);

  const bool limited = options.frames || options.seconds;
  const bool untilOver = options.autoplay && !limited;
  const double seconds = options.seconds.value_or(untilOver ? kAutoplayCapSeconds : kDefaultHeadlessSeconds);
  auto& time = host.engine().time();
  double overAt = -1.0;
  while (!host.engine().quitRequested()) {
    if (options.frames && time.frameCount >= *options.frames) break;
    if ((options.seconds || !limited) && time.time >= seconds - 1e-9) break;
    if (untilOver) {
      if (overAt < 0.0 && RunOver()) overAt = time.time;
      if (overAt >= 0.0 && time.time >= overAt + kAutoplayGraceSeconds) break;
    }
    if (options.autoplay && WaitingForSong()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    host.Step();
  }
  if (screenshot) {
    // A frame the run never reached is written at the end instead.
    if (host.screenshotPending() || !options.screenshotFrame) {
      if (!host.Screenshot(options.screenshotFile)) return 1;
    } else if (host.screenshotFailed()) {
      return 1;
    }
    std::printf("dravonquil: wrote %s\n", options.screenshotFile.c_str());
  }

  RunTotals totals;
  totals.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!options.reportFile.empty() && !WriteReport(options.reportFile, host.engine(), totals)) return 1;
  std::printf("dravonquil: ran %lld frames, %.2f s of game time in %.3f s\n", static_cast<long long>(time.frameCount),
              time.time, totals.realSeconds);
  GameplayRig::FinishSongLoad([&host] { host.Step(); });
  return 0;
}

// Runs in a window; nothing (and a message) when no window can be made, so the caller falls back.
std::optional<int> RunWindow(const AppOptions& options) {
  platform::SdlHost host;
  if (!host.Open()) {
    std::printf("dravonquil: cannot open a window; running headless instead\n");
    return std::nullopt;
  }
  auto started = std::chrono::steady_clock::now();
  ConfigureGame(options);
  host.engine().scenes().LoadScene(kStartSceneName);
  auto& time = host.engine().time();
  bool shotWritten = false;
  host.Run([&] {
    if (ShotAtFrame(options, time.frameCount)) shotWritten = host.Screenshot(options.screenshotFile);
    if (options.frames && time.frameCount >= *options.frames) return false;
    if (options.seconds && time.time >= *options.seconds - 1e-9) return false;
    return true;
  });
  int rc = 0;
  if (!options.screenshotFile.empty()) {
    if (!shotWritten && !host.Screenshot(options.screenshotFile)) rc = 1;
    if (rc == 0) std::printf("dravonquil: wrote %s\n", options.screenshotFile.c_str());
  }
  RunTotals totals;
  totals.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!options.reportFile.empty() && !WriteReport(options.reportFile, host.engine(), totals)) rc = 1;
  return rc;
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
  RegisterGameScenes();
  if (!options.headless && !HasDisplay()) options.autoplay = true;
  if (!options.headless) {
    if (HasDisplay()) {
      if (auto rc = RunWindow(options)) return *rc;
    } else {
      std::printf("dravonquil: no display found; running the headless autoplay demo instead\n");
      std::fflush(stdout);
    }
    options.headless = true;
    options.autoplay = true;
  }
  return RunHeadless(options);
}
