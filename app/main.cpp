#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "EatenNoteTally.h"
#include "Options.h"
#include "Report.h"
#include "RoadLog.h"
#include "ScriptedTouches.h"
#include "ScriptedTyping.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/services/AdNetworkService.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/Paths.h"
#include "engine/system/Calendar.h"
#include "engine/system/Random.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdk/FileRemoteConfigService.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "platform/sdk/StandInAnalytics.h"
#include "platform/sdk/StandInAppOpenAds.h"
#include "platform/sdk/StandInAttribution.h"
#include "platform/sdk/StandInConsentService.h"
#include "platform/sdk/StandInFilePicker.h"
#include "platform/sdk/StandInStorageClass.h"
#include "platform/sdl/SdlHost.h"
#include "run/AutoplayDriver.h"
#include "run/GameplayRig.h"
#include "run/screens/AnimationTesting.h"
#include "shell/DeepLinkManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "ui/BackPressHandler.h"
#include "ui/Popup.h"

namespace {

// Without a limit a headless run stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 10.0;
// An unlimited autoplayed run stops this long (game time) after its end state, or at the cap.
constexpr double kAutoplayGraceSeconds = 1.0;
constexpr double kAutoplayCapSeconds = 1800.0;

// The states after which an autoplayed run has nothing left to do headless.
bool RunOver() {
  if (StatesManager::history.empty()) return false;
  const auto s = StatesManager::history.back();
  using S = StatesManager::GameState;
  return s == S::Complete || s == S::Failed || s == S::ShowRevive;
}

// Exit statuses beyond 0 (done) and 2 (bad options).
constexpr int kExitFailed = 1;
constexpr int kExitDataFolderInUse = 3;
constexpr int kExitSongUnplayable = 4;

void ReportUnplayableSong() {
  const std::string id = GameplayRig::requestedSongId.empty() ? std::string("the current song")
                                                              : "song " + GameplayRig::requestedSongId.value();
  std::fprintf(stderr, "dravonquil: %s could not be loaded, so the autoplayed run cannot play\n", id.c_str());
}

// A video driver named outright (offscreen, dummy, kmsdrm) needs no display server; whether its
// window opens decides, and a failure falls back to headless.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (w && *w) || (driver && *driver);
}

bool ShotAtFrame(const AppOptions& options, long long frame) {
  return !options.screenshotFile.empty() && options.screenshotFrame && *options.screenshotFrame == frame;
}

// The deep-link target named by --deeplink; nothing for a name that is no target.
std::optional<DeeplinkScreen> ParseDeeplinkScreen(const std::string& name) {
  for (DeeplinkScreen screen : {DeeplinkScreen::Room, DeeplinkScreen::Song_list, DeeplinkScreen::Shop_Cat}) {
    if (ToText(screen) == name) return screen;
  }
  return std::nullopt;
}

// A remote-configuration file that cannot be read is a mistake on the command line, not a
// configuration to ignore.
bool CheckRemoteConfigFile(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "dravonquil: --remote-config %s: no such file\n", file.c_str());
    return false;
  }
  if (!std::ifstream(file).good()) {
    std::fprintf(stderr, "dravonquil: --remote-config %s: the file cannot be read\n", file.c_str());
    return false;
  }
  return true;
}

// The options that shape the game itself; its state lives in the engine, so this follows the host.
constexpr std::uint64_t kHeadlessSeed = 1;

// The phone's launch services as the desktop stands them in: consent, app-open advertisements,
// analytics, attribution (with the command line's deep link), the advertising id, the country
// look-up, the file picker and the storage class.
// Their settings come from the remote-configuration file's stand-in sections and the stored
// preferences. They outlive the host, whose engine holds them.
struct LaunchServices {
  // autoAnswer: the consent form and the advertisements answer by themselves (headless runs).
  LaunchServices(const AppOptions& options, bool autoAnswer) : consent(autoAnswer), openAds(autoAnswer) {
    consent.settings().LoadFile(options.remoteConfig);
    openAds.settings().LoadFile(options.remoteConfig);
    analytics.settings().LoadFile(options.remoteConfig);
    attribution.settings().LoadFile(options.remoteConfig);
    advertisingId.settings().LoadFile(options.remoteConfig);
    country.settings().LoadFile(options.remoteConfig);
    filePicker.settings().LoadFile(options.remoteConfig);
    storageClass.settings().LoadFile(options.remoteConfig);
    if (options.pickFiles) filePicker.SetPickedFiles(platform::StandInSettings::SplitList(*options.pickFiles));
    attribution.SetDeepLink(options.deeplink);
  }

  void Install() {
    engine::ConsentService::SetBackend(&consent);
    engine::AppOpenAdService::SetBackend(&openAds);
    engine::AnalyticsService::SetBackend(&analytics);
    engine::AttributionService::SetBackend(&attribution);
    engine::AdvertisingIdService::SetBackend(&advertisingId);
    engine::FilePickerService::SetBackend(&filePicker);
    engine::NativeClassService::SetBackend(&storageClass);
    country.Install();
    attribution.Start();
  }

  platform::StandInConsentService consent;
  platform::StandInAppOpenAds openAds;
  platform::StandInAnalytics analytics;
  platform::StandInAttribution attribution;
  platform::StandInAdvertisingId advertisingId;
  platform::StandInCountryLookup country;
  platform::StandInFilePicker filePicker;
  platform::StandInStorageClass storageClass;
};

void ConfigureGame(const AppOptions& options, platform::FileRemoteConfigService& remoteConfig,
                   LaunchServices& services) {
  // The headless demo tells the road it plays: every state and every screen on the way.
  RoadLog::Start(options.headless && options.autoplay);
  engine::RemoteConfigService::SetBackend(&remoteConfig);
  // The deep link comes as the attribution service's data, during loading.
  services.Install();
  GameplayRig::requestedSongId = options.songId;
  if (options.nowUnixMs) {
    // A set date makes the date rules (daily rewards, event windows) repeat exactly.
    engine::Calendar::clock().SetUtcOffsetMinutes(0);
    engine::Calendar::clock().StartNowAt(*options.nowUnixMs);
  }
  const bool autoplay = options.autoplay;
  SetMainSceneExtras([autoplay] {
    EatenNoteTally::AttachToRun();
    if (!autoplay) return;
    AutoplayDriver::offerShown = [] {
      const auto& stack = BackPressHandler::listeners.value();
      return !stack.empty() && dynamic_cast<const Popup*>(stack.back()) != nullptr;
    };
    AutoplayDriver::AttachToRun();
  });
}

// Opens the animation test scene once, before the first frame at or past --animation-testing.
void OpenAnimationTestingWhenDue(const AppOptions& options, double gameTime, bool& opened) {
  if (opened || !options.animationTestingAt || gameTime + 1e-9 < *options.animationTestingAt) return;
  opened = true;
  AnimationTesting::Open();
}

int RunHeadless(const AppOptions& options) {
  platform::HeadlessHost::Options hostOptions;
  hostOptions.deltaTime = options.deltaTime;
  if (options.screenWidth > 0) {
    hostOptions.screenWidth = options.screenWidth;
    hostOptions.screenHeight = options.screenHeight;
  }
  // Loads finish on a frame that does not depend on the machine, so a run repeats exactly.
  hostOptions.waitForWorkers = true;
  // Nothing reads a draw list no screenshot asks for; downloads judge stalls on the machine's clock.
  hostOptions.drawWithoutRenderer = false;
  hostOptions.transfersOnMachineClock = true;
  // Outlives the host, whose engine holds it.
  platform::FileRemoteConfigService remoteConfig(options.remoteConfig);
  // Headless, an ad closes itself when its countdown ends.
  platform::StandInAdNetwork adNetwork(platform::StandInAdNetwork::FromRemoteConfigFile(options.remoteConfig), true);
  LaunchServices services(options, true);
  platform::HeadlessHost host(hostOptions);
  auto started = std::chrono::steady_clock::now();

  const bool screenshot = !options.screenshotFile.empty();
  if (screenshot) {
    host.AttachRenderer();
    if (options.screenshotFrame) host.ScreenshotAtFrame(options.screenshotFile, *options.screenshotFrame);
  }
  ConfigureGame(options, remoteConfig, services);
  engine::AdNetworkService::SetBackend(&adNetwork);
  // A headless run repeats exactly: its random draws (bonus-coin patterns, say) follow one seed.
  engine::Random::SetSeed(kHeadlessSeed);
  host.engine().scenes().LoadScene(kStartSceneName);

  const bool limited = options.frames || options.seconds;
  const bool untilOver = options.autoplay && !limited;
  const double seconds = options.seconds.value_or(untilOver ? kAutoplayCapSeconds : kDefaultHeadlessSeconds);
  auto& time = host.engine().time();
  double overAt = -1.0;
  ScriptedTouches fingers(options.touches);
  ScriptedTyping keyboard(options.typed);
  bool animationTestingOpened = false;
  while (!host.engine().quitRequested()) {
    if (options.frames && time.frameCount >= *options.frames) break;
    if ((options.seconds || !limited) && time.time >= seconds - 1e-9) break;
    if (untilOver) {
      if (overAt < 0.0 && RunOver()) overAt = time.time;
      if (overAt >= 0.0 && time.time >= overAt + kAutoplayGraceSeconds) break;
    }
    if (options.autoplay && AutoplayDriver::songUnplayable) break;
    fingers.BeforeStep(time.time, host.engine().screen().height);
    keyboard.BeforeStep(time.time);
    OpenAnimationTestingWhenDue(options, time.time, animationTestingOpened);
    host.Step();
    RoadLog::PrintNewScreens();
  }
  const bool unplayable = options.autoplay && AutoplayDriver::songUnplayable;
  if (screenshot) {
    // A frame the run never reached is written at the end instead.
    if (host.screenshotPending() || !options.screenshotFrame) {
      if (!host.Screenshot(options.screenshotFile)) return kExitFailed;
    } else if (host.screenshotFailed()) {
      return kExitFailed;
    }
    std::printf("dravonquil: wrote %s\n", options.screenshotFile.c_str());
  }

  RunTotals totals;
  totals.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const bool reported = options.reportFile.empty() || WriteReport(options.reportFile, host.engine(), totals);
  RoadLog::Stop();
  if (!reported) return kExitFailed;
  std::printf("dravonquil: ran %lld frames, %.2f s of game time in %.3f s\n", static_cast<long long>(time.frameCount),
              time.time, totals.realSeconds);
  GameplayRig::FinishSongLoad([&host] { host.Step(); });
  if (unplayable) {
    ReportUnplayableSong();
    return kExitSongUnplayable;
  }
  return 0;
}

// Runs in a window; nothing (and a message) when no window can be made, so the caller falls back.
std::optional<int> RunWindow(const AppOptions& options) {
  platform::FileRemoteConfigService remoteConfig(options.remoteConfig);
  platform::StandInAdNetwork adNetwork(platform::StandInAdNetwork::FromRemoteConfigFile(options.remoteConfig));
  LaunchServices services(options, false);
  platform::SdlHost::Options windowOptions;
  windowOptions.renderer = options.renderer;
  platform::SdlHost host(windowOptions);
  if (!host.Open()) {
    std::printf("dravonquil: cannot open a window; running headless instead\n");
    return std::nullopt;
  }
  auto started = std::chrono::steady_clock::now();
  ConfigureGame(options, remoteConfig, services);
  engine::AdNetworkService::SetBackend(&adNetwork);
  host.engine().scenes().LoadScene(kStartSceneName);
  auto& time = host.engine().time();
  bool shotWritten = false;
  bool animationTestingOpened = false;
  host.Run([&] {
    OpenAnimationTestingWhenDue(options, time.time, animationTestingOpened);
    if (ShotAtFrame(options, time.frameCount)) shotWritten = host.Screenshot(options.screenshotFile);
    if (options.frames && time.frameCount >= *options.frames) return false;
    if (options.seconds && time.time >= *options.seconds - 1e-9) return false;
    return !(options.autoplay && AutoplayDriver::songUnplayable);
  });
  int rc = 0;
  if (options.autoplay && AutoplayDriver::songUnplayable) {
    ReportUnplayableSong();
    rc = kExitSongUnplayable;
  }
  if (!options.screenshotFile.empty()) {
    if (!shotWritten && !host.Screenshot(options.screenshotFile)) rc = kExitFailed;
    if (rc == 0) std::printf("dravonquil: wrote %s\n", options.screenshotFile.c_str());
  }
  RunTotals totals;
  totals.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!options.reportFile.empty() && !WriteReport(options.reportFile, host.engine(), totals)) rc = kExitFailed;
  RoadLog::Stop();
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
  if (!options.deeplink.empty() && !ParseDeeplinkScreen(options.deeplink)) {
    std::fprintf(stderr, "dravonquil: --deeplink %s is no deep-link screen; use Room, Song_list or Shop_Cat\n",
                 options.deeplink.c_str());
    return 2;
  }
  if (!options.remoteConfig.empty() && !CheckRemoteConfigFile(options.remoteConfig)) return 2;
  if (!options.dataDir.empty()) engine::Paths::SetPersistentDataPath(options.dataDir);
  // Held until exit: a second game on this folder would save over this one's progress.
  const std::string dataFolder = engine::Paths::persistentDataPath();
  engine::DataFolderLock::Result folderLock = engine::DataFolderLock::Acquire(dataFolder);
  if (!folderLock.lock) {
    std::fprintf(stderr, "dravonquil: %s; close it or choose another folder with --data-dir\n",
                 folderLock.error.c_str());
    return folderLock.ownerPid > 0 ? kExitDataFolderInUse : kExitFailed;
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
