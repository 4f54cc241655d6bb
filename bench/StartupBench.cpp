#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

extern char** environ;

namespace {

constexpr double kFirstFrameTargetMs = 50.0;
constexpr double kHomeTargetMs = 150.0;
// Home comes 0.5 s after the main scene, which shows after the 2 s minimum splash time; a headless
// run steps frames of 1/60 s without waiting for them, so the CPU it spends is all work.
constexpr int kFramesToHome = 153;

// The executable beside the benchmark's folder, unless DRAVONQUIL_EXE names one.
std::string Executable() {
  if (const char* named = std::getenv("DRAVONQUIL_EXE")) return named;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "dravonquil").string();
}

struct Run {
  double processCpuMs = -1.0;  // the whole process, start to exit; negative when the run failed
  double homeCpuMs = -1.0;     // the process's CPU when Home was entered; negative when it was not
  std::string finalState;
};

// Runs a fresh install for this many frames and reads its CPU (user and system, all threads).
Run RunGame(int frames) {
  Run result;
  TempFolder dir;
  const std::string report = dir / "report.json";
  std::vector<std::string> args = {Executable(), "--headless", "--frames",    std::to_string(frames),
                                   "--data-dir", dir / "data", "--log-level", "off",
                                   "--report",   report};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  result.processCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  nlohmann::json json = nlohmann::json::parse(std::ifstream(report), nullptr, false);
  if (!json.is_object()) return result;
  result.finalState = json.value("finalState", "");
  for (const auto& entry : json.value("stateCpuSeconds", nlohmann::json::array())) {
    if (entry.value("state", "") == "Home") result.homeCpuMs = entry.value("cpuSeconds", -1.0) * 1000.0;
  }
  return result;
}

void Report(benchmark::State& state, double ms, double targetMs) {
  state.counters["cpu_ms"] = ms;
  state.counters["target_ms"] = targetMs;
  state.SetLabel(ms < targetMs ? "within target" : "OVER TARGET");
}

// From process start to the splash's first frame (and the exit right after it).
void BM_StartupToFirstSplashFrame(benchmark::State& state) {
  double total = 0.0;
  for (auto _ : state) {
    const Run run = RunGame(1);
    if (run.processCpuMs < 0.0 || run.finalState != "Loading") {
      state.SkipWithError("the game did not show its splash");
      return;
    }
    total += run.processCpuMs;
  }
  Report(state, total / static_cast<double>(state.iterations()), kFirstFrameTargetMs);
}
BENCHMARK(BM_StartupToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// From process start to the frame Home is entered: the minimum splash time passes on the headless
// clock at no cost, so the CPU is all work, the song's decode on the workers included. The
// process's whole CPU (its teardown too) is printed beside it.
void BM_StartupToHome(benchmark::State& state) {
  double home = 0.0, whole = 0.0;
  for (auto _ : state) {
    const Run run = RunGame(kFramesToHome);
    if (run.homeCpuMs < 0.0) {
      state.SkipWithError(("the run did not reach Home (it ended in " + run.finalState + ")").c_str());
      return;
    }
    home += run.homeCpuMs;
    whole += run.processCpuMs;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["process_cpu_ms"] = whole / n;
  Report(state, home / n, kHomeTargetMs);
}
BENCHMARK(BM_StartupToHome)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
