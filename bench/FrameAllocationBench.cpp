#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/Scene.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "run/AutoplayDriver.h"
#include "run/GameplayRig.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/TempFolder.h"

// This file is its own executable: the counting operator new below replaces the global one for
// the whole program, which would tax every other benchmark's allocations.
namespace {

std::atomic<bool> counting{false};
std::atomic<long long> frameAllocations{0};
std::atomic<long long> otherAllocations{0};
// Only the thread that runs the frames counts towards them; the audio and worker threads
// allocate at their own pace.
thread_local bool frameThread = false;
// DRAVONQUIL_ALLOC_TRACE=N prints the call stacks of the first N counted frame allocations to
// stderr (resolve the offsets with addr2line -f -C -e the executable).
long long traceLeft = 0;
thread_local bool tracing = false;

void Trace() {
  if (tracing || traceLeft <= 0) return;
  tracing = true;
  --traceLeft;
  void* frames[24];
  const int n = backtrace(frames, 24);
  static constexpr char kMark[] = "-- allocation\n";
  if (write(2, kMark, sizeof kMark - 1) < 0) {
    tracing = false;
    return;
  }
  // The first two are this function and the counter.
  if (n > 2) backtrace_symbols_fd(frames + 2, n - 2, 2);
  tracing = false;
}

void Count() {
  if (!counting.load(std::memory_order_relaxed)) return;
  if (frameThread) {
    frameAllocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
  } else {
    otherAllocations.fetch_add(1, std::memory_order_relaxed);
  }
}

void* Allocate(std::size_t size) {
  Count();
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants the size to be a multiple of the alignment.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Everything above comes from malloc; the compiler cannot see that a replaced delete pairs
// with a replaced new, so the release is kept out of line.
[[gnu::noinline]] void Release(void* p) noexcept {
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}

namespace {

// Frames of play before counting: the song is under way, notes fall and the cats eat them.
constexpr int kSettleFrames = 600;
constexpr int kCountedFrames = 300;
constexpr double kTargetPerFrame = 0.0;

bool InState(StatesManager::GameState s) {
  StatesManager* states = StatesManager::instance.Get();
  return states && states->GAMESTATE() == s;
}

// Heap allocations (through operator new) of a steady gameplay frame: the real main scene on the
// headless host, autoplayed, with the draw list built every frame.
void BM_SteadyGameplayFrameAllocations(benchmark::State& state) {
  frameThread = true;
  for (auto _ : state) {
    TempFolder dir;
    engine::Paths::SetPersistentDataPath(dir.path());
    platform::HeadlessHost host;
    RegisterGameScenes();
    GameplayRig::requestedSongId = "TwinkleTwinkle_WexoCats";
    SetMainSceneExtras(AutoplayDriver::AttachToRun);
    host.engine().scenes().LoadScene(kStartSceneName);
    const bool playing = host.StepUntil([] { return InState(StatesManager::GameState::Playing); }, 20000);
    host.Step(kSettleFrames);
    if (!playing || !InState(StatesManager::GameState::Playing)) {
      state.SkipWithError("the autoplayed run did not reach steady play");
      SetMainSceneExtras(nullptr);
      break;
    }
    frameAllocations = 0;
    otherAllocations = 0;
    if (const char* trace = std::getenv("DRAVONQUIL_ALLOC_TRACE")) {
      traceLeft = std::atoll(trace);
      // The first stack walk loads its library, which allocates: done before counting.
      void* warm[1];
      backtrace(warm, 1);
    }
    // DRAVONQUIL_ALLOC_FRAMES=N counts N frames instead (a longer look while the song lasts).
    const char* framesOverride = std::getenv("DRAVONQUIL_ALLOC_FRAMES");
    const int counted = framesOverride ? std::max(1, std::atoi(framesOverride)) : kCountedFrames;
    counting = true;
    host.Step(counted);
    counting = false;
    const bool stillPlaying = InState(StatesManager::GameState::Playing);
    SetMainSceneExtras(nullptr);
    if (!stillPlaying) {
      state.SkipWithError("the run left play while allocations were counted");
      break;
    }
    const double perFrame = static_cast<double>(frameAllocations.load()) / counted;
    const double otherPerFrame = static_cast<double>(otherAllocations.load()) / counted;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["target"] = kTargetPerFrame;
    state.counters["other_threads_per_frame"] = otherPerFrame;
    std::printf(
        "steady gameplay frame: figure %.2f heap allocations a frame (%lld over %d frames), target %.0f; "
        "other threads meanwhile %.2f a frame\n",
        perFrame, frameAllocations.load(), counted, kTargetPerFrame, otherPerFrame);
  }
  frameThread = false;
}
BENCHMARK(BM_SteadyGameplayFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
