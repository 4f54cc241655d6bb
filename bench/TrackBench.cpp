/*
 * Times the note track on a headless host in two ways: the bare update calls of up to 400 live
 * notes, and whole host frames over a minute of chart with long notes. Both benchmarks need the
 * same order of steps: point persistent data at a folder of their own, build the track, load a
 * silent WAV, load a generated chart, then announce Home and Playing before timing. The global new
 * and delete are replaced for the whole program so that the second benchmark can count allocations
 * per frame. The data path, log level and chart are process-wide, so each benchmark puts them back
 * at its end.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/MidiWriter.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/LongNotePool.h"
#include "track/SongPlayer.h"
#include "track/TrackRig.h"
#include "track/VFXFloor.h"
#include "track/chart/Wexo_MidiLoader.h"

// Every allocation of the process is counted, so a steady-state frame can be checked for them.
namespace {
// Atomic because other threads may allocate while the benchmark reads it. It is
// constant-initialised, so allocations made before main already count.
std::atomic<std::uint64_t> allocationCount{0};
}  // namespace

// The replaced pair is malloc and free on both sides; the compiler cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough: the count guards no other memory, and only the difference of two
  // readings is used.
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failed allocation, so a size of zero asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// The sized forms can be chosen by the compiler in place of the unsized ones; free needs only the
// pointer, so the size is dropped.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr double kFrameTargetMs = 0.1;
// Both the number of notes waited for before timing and the cap on the notes timed, so that full
// runs compare equal work.
constexpr int kLiveNotes = 400;

// Notes every 12 ms on the six lanes: about 400 inside the look-ahead at the default speed.
std::vector<std::uint8_t> DenseChart() {
  testing_support::MidiWriter w(1, 480);
  const int track = w.AddTrack();
  // 480,000 µs a quarter note over 480 ticks makes a tick 1 ms, so the starts and lengths below
  // read as milliseconds.
  w.Tempo(track, 0, 480000);
  const int lanes[] = {101, 100, 99, 98, 97, 96};
  // Note 2 starts at 1,024 ms and the last one at 1000 + 2999 * 12 = 36,988 ms, inside the minute
  // of audio.
  for (int i = 0; i < 3000; ++i) w.Note(track, 1000 + i * 12, 10, lanes[i % 6], 64);
  return w.Bytes();
}

// The field is set before the event fires, so a listener that reads the machine during the call
// finds the new state.
void Announce(StatesManager& machine, StatesManager::GameState state) {
  machine.gameState = state;
  StatesManager::OnGameStateChanged.Invoke(state);
}

// One frame of the track's own work with 400 live notes: the collection's slide, every note's
// floor test and movement, and the generator's placing pass.
void BM_TrackFramePass(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  const std::string folder = engine::Paths::temporaryCachePath() + "/track-bench";
  engine::Files::MakeFolder(folder);
  engine::Paths::SetPersistentDataPath(folder);
  {
    platform::HeadlessHost host;
    SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
    auto* machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
    TrackRig rig = TrackRig::Build();
    host.Step();
    engine::AudioPcm pcm;
    pcm.channels = 1;
    pcm.sampleRate = 4000;
    // A minute of one-channel silence at 4,000 samples a second is only 240,000 samples, which
    // keeps the file small.
    pcm.samples.assign(4000 * 60, 0.0f);
    SongSource song;
    song.id = "bench";
    song.fileAudio = folder + "/bench.wav";
    song.isLocal = true;
    engine::Files::WriteBytesAtomic(song.fileAudio, engine::AudioDecoder::EncodeWav(pcm));
    int loaded = -1;
    rig.player->LoadSongForPlaying(song, [&](bool ok) { loaded = ok ? 1 : 0; });
    // The load answers through the callback, so frames are stepped until loaded leaves -1. Success
    // and failure both end the wait, the yield gives other threads a turn, and the cap stops a
    // wait with no answer.
    for (int i = 0; i < 3'000'000 && loaded < 0; ++i) {
      host.Step();
      std::this_thread::yield();
    }
    const auto chart = DenseChart();
    Wexo_MidiLoader::LoadSongMidi({"bench", "Bench", "bench.mid"}, chart, true);
    Announce(*machine, StatesManager::GameState::Home);
    host.StepSeconds(0.15);
    Announce(*machine, StatesManager::GameState::Playing);
    // 400 notes 12 ms apart span 4.8 s of chart; timing waits for them so that it starts with a
    // full track.
    host.StepUntil([&] { return rig.generator->ActiveNoteObjects().size() >= kLiveNotes; }, 600);

    std::vector<EatableObject*> notes;
    std::vector<EatableMove*> moves;
    for (const auto& ref : rig.generator->ActiveNoteObjects()) {
      // A reference that gives null is skipped. The pointers are gathered once, outside the
      // timing, so the loop does not pay for the lookups.
      if (EatableObject* e = ref.Get(); e && notes.size() < kLiveNotes) {
        notes.push_back(e);
        moves.push_back(e->move.Get());
      }
    }
    EatableCollection* collection = rig.collection.Get();
    EatableGenerator2* generator = rig.generator.Get();
    double totalMs = 0.0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      // The passes are called directly with no host step, so no other component's work enters the
      // figure. The Updates run before LateUpdate, as in a frame.
      collection->Update();
      for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i]->Update();
        moves[i]->Update();
      }
      generator->LateUpdate();
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double perFrameMs = totalMs / static_cast<double>(state.iterations());
    // Reported so that a run that timed fewer than 400 notes can be told from a full one.
    state.counters["live_notes"] = static_cast<double>(notes.size());
    state.counters["figure_ms"] = perFrameMs;
    state.counters["target_ms"] = kFrameTargetMs;
    state.SetLabel(perFrameMs < kFrameTargetMs ? "within target" : "OVER TARGET");
    Wexo_MidiLoader::UnloadChart();
  }
  engine::Files::DeleteFolder(folder);
  engine::Paths::SetPersistentDataPath("");
  engine::Log::SetConsoleLevel(engine::Log::Level::Info);
}
BENCHMARK(BM_TrackFramePass)->Unit(benchmark::kMicrosecond);

constexpr double kLongStretchTargetMs = 0.2;
// 3,600 frames of 1/60 s make one minute. The count is fixed because each iteration moves the song
// on instead of repeating the same work.
constexpr int kStretchFrames = 60 * 60;

// Notes every 500 ms for a minute on the six lanes; two in five are long, up to 2.9 s.
std::vector<std::uint8_t> LongNoteChart() {
  testing_support::MidiWriter w(1, 480);
  const int track = w.AddTrack();
  w.Tempo(track, 0, 480000);
  const int lanes[] = {101, 100, 99, 98, 97, 96};
  for (int i = 0; i < 121; ++i) {
    const bool isLong = i % 5 == 0 || i % 5 == 2;
    // The product only scatters the lengths over 500 to 2,899 ms: note 2 lasts 500 + 794 = 1,294
    // ms, note 7 lasts 500 + 379 = 879 ms.
    const int length = isLong ? 500 + (i * 397) % 2400 : 100;
    w.Note(track, 1000 + i * 500, length, lanes[i % 6], 64);
  }
  return w.Bytes();
}

// A minute of a chart with long notes, frame by frame at 60 frames a second on the headless
// host: the whole frame of a scene holding only the track, and the allocations of each frame
// once the pools have grown (the first ten seconds are left out).
void BM_TrackLongNoteStretch(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  const std::string folder = engine::Paths::temporaryCachePath() + "/track-long-bench";
  engine::Files::MakeFolder(folder);
  engine::Paths::SetPersistentDataPath(folder);
  {
    platform::HeadlessHost host;
    SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
    LongNotePool::isDebug = false;
    auto* machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
    TrackRig rig = TrackRig::Build();
    // The run rules' answer to a fall, without their lives.
    VFXFloor::OnObjectHitFloor.Add([](EatableObject& object) { object.OnCollidingWithFLoor(); });
    host.Step();
    engine::AudioPcm pcm;
    pcm.channels = 1;
    pcm.sampleRate = 4000;
    // The last note starts at 61,000 ms and lasts 2,540 ms, so 66 s of silence outlasts the chart.
    pcm.samples.assign(4000 * 66, 0.0f);
    SongSource song;
    song.id = "benchlong";
    song.fileAudio = folder + "/benchlong.wav";
    song.isLocal = true;
    engine::Files::WriteBytesAtomic(song.fileAudio, engine::AudioDecoder::EncodeWav(pcm));
    int loaded = -1;
    rig.player->LoadSongForPlaying(song, [&](bool ok) { loaded = ok ? 1 : 0; });
    for (int i = 0; i < 3'000'000 && loaded < 0; ++i) {
      host.Step();
      std::this_thread::yield();
    }
    const auto chart = LongNoteChart();
    Wexo_MidiLoader::LoadSongMidi({"benchlong", "Bench", "benchlong.mid"}, chart, true);
    Announce(*machine, StatesManager::GameState::Home);
    host.StepSeconds(0.15);
    Announce(*machine, StatesManager::GameState::Playing);
    double totalMs = 0.0;
    std::uint64_t steadyAllocations = 0;
    int frame = 0, steadyFrames = 0;
    for (auto _ : state) {
      // The count is process-wide, so what other threads allocate during the frame is included.
      const std::uint64_t before = allocationCount.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      host.StepWith(1.0 / 60.0, 1);
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // 600 frames are the ten seconds left out; a full run averages the allocations over the
      // other 3,000.
      if (++frame > 600) {
        steadyAllocations += allocationCount.load(std::memory_order_relaxed) - before;
        ++steadyFrames;
      }
    }
    const double perFrameMs = totalMs / static_cast<double>(state.iterations());
    const double allocationsPerFrame =
        steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["figure_ms"] = perFrameMs;
    state.counters["target_ms"] = kLongStretchTargetMs;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    state.counters["long_notes_made"] = static_cast<double>(rig.longPool->CountAll());
    state.counters["layers_made"] = static_cast<double>(rig.midLayerPool->CountAll());
    state.SetLabel(perFrameMs < kLongStretchTargetMs ? "within target" : "OVER TARGET");
    Wexo_MidiLoader::UnloadChart();
    // The floor listener sits in a static event and would otherwise outlive this scene.
    VFXFloor::OnObjectHitFloor.Clear();
  }
  engine::Files::DeleteFolder(folder);
  engine::Paths::SetPersistentDataPath("");
  engine::Log::SetConsoleLevel(engine::Log::Level::Info);
}
BENCHMARK(BM_TrackLongNoteStretch)->Iterations(kStretchFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
