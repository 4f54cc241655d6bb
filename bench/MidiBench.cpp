/*
 * Times one large generated MIDI chart as it is loaded and classified by the game, parsed by
 * engine::MidiFile, and parsed by the smf C library. BigChart builds the bytes once and every
 * benchmark fetches them before its loop, so generating the chart is never measured. Loading goes
 * through static chart data in Wexo_MidiLoader, which ClassifyAll then reads, so a load has to
 * come before a classification. Targets only shape counters and labels; missing one does not fail
 * the run.
 */
#include <benchmark/benchmark.h>
#include <smf.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ThreadCpuTime.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/midi/MidiFile.h"
#include "platform/headless/HeadlessHost.h"
#include "support/MidiWriter.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

// Compared with the mean wall time of one unload, load and classification.
constexpr double kLoadTargetMs = 0.5;

// 20,000 lane notes on two tracks (one per cat), 500 mini windows, a special marker every 100
// notes and a tempo change every 2,000 notes.
const std::vector<std::uint8_t>& BigChart() {
  // A function-local static is built on the first call and kept, so the returned reference stays
  // valid until the program ends.
  static const std::vector<std::uint8_t> bytes = [] {
    testing_support::MidiWriter w(1, 480);
    const int tempo = w.AddTrack();
    const int left = w.AddTrack();
    const int right = w.AddTrack();
    const int leftLanes[] = {101, 100, 99};
    const int rightLanes[] = {98, 97, 96};
    for (int i = 0; i < 20000; ++i) {
      // Notes start 120 ticks apart. A lane pitch returns on its track after 6 notes, 720 ticks,
      // so even the 480-tick notes end before their own pitch starts again, though they overlap
      // other lanes.
      const std::int64_t tick = static_cast<std::int64_t>(i) * 120;
      const std::int64_t length = i % 7 == 0 ? 480 : 60;
      if (i % 2 == 0) {
        // The last argument runs from 20 to 119 and never reaches 0, which in a MIDI note-on would
        // mean a note-off.
        w.Note(left, tick, length, leftLanes[i % 3], 20 + i % 100);
      } else {
        w.Note(right, tick, length, rightLanes[i % 3], 20 + i % 100);
      }
      // Multiples of 40 are even, so a window starts on the same tick as a left lane note. Pitches
      // 93 and 94 alternate, 250 of each.
      if (i % 40 == 0) w.Note(left, tick, 480, i % 80 == 0 ? 93 : 94);
      if (i % 100 == 50) w.Note(right, tick, 10, 102);
      // Ten changes, from 100 at i = 0 up to 163 at i = 18,000.
      if (i % 2000 == 0) w.TempoBpm(tempo, tick, 100.0 + (i / 2000) * 7.0);
    }
    return w.Bytes();
  }();
  return bytes;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Works on whatever chart the loader holds at the moment, so it must follow LoadSongMidi and
// precede UnloadChart.
int ClassifyAll(const HelperNoteFormat& helper) {
  int mini = 0;
  for (const NoteData& note : Wexo_MidiLoader::GetNoteData()) {
    const auto format = helper.GetNoteFormat(note);
    mini += format.noteType == HelperNoteFormat::NoteType::Mini ? 1 : 0;
  }
  return mini;
}

// Walks every event of a file through the library, merged in time order.
std::size_t ParseWithCLibrary(const std::vector<std::uint8_t>& bytes) {
  smf_t* smf = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
  // A failed load gives 0, the same result as a file without notes.
  if (!smf) return 0;
  std::size_t notes = 0;
  while (smf_event_t* event = smf_get_next_event(smf)) {
    // A note-on has status 0x9n, with the channel in the low four bits, and three bytes. One with
    // velocity 0 is a note-off by MIDI convention and is not counted.
    if (!smf_event_is_metadata(event) && event->midi_buffer_length == 3 && (event->midi_buffer[0] & 0xF0) == 0x90 &&
        event->midi_buffer[2] > 0) {
      ++notes;
    }
  }
  // The events belong to the smf object and go with it, so none may be used after this.
  smf_delete(smf);
  return notes;
}

void BM_LoadAndClassifyChart(benchmark::State& state) {
  platform::HeadlessHost host;
  // Keeps console logging out of the measured time.
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  HelperNoteFormat* helper = engine::GameObject::Create("Helper")->AddComponent<HelperNoteFormat>();
  const auto& bytes = BigChart();
  double totalMs = 0.0;
  double cpuMs = 0.0;
  int mini = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    // Dropping the previous chart is inside the timed span, so a figure covers a full change of
    // chart.
    Wexo_MidiLoader::UnloadChart();
    const bool ok = Wexo_MidiLoader::LoadSongMidi({"bench", "Bench", "bench.mid"}, bytes, false);
    mini = ClassifyAll(*helper);
    cpuMs += (ThreadCpuSeconds() - cpuStart) * 1e3;
    totalMs += MsSince(start);
    benchmark::DoNotOptimize(ok);
  }
  const double perLoadMs = totalMs / static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  // The counters read the loaded chart, so they have to be filled before the UnloadChart below.
  state.counters["notes"] = static_cast<double>(Wexo_MidiLoader::GetNoteData().size());
  state.counters["windows"] = static_cast<double>(helper->miniNoteTimes().size());
  state.counters["mini"] = mini;
  state.counters["figure_ms"] = perLoadMs;
  state.counters["target_ms"] = kLoadTargetMs;
  state.SetLabel(perLoadMs < kLoadTargetMs ? "within target" : "OVER TARGET");
  Wexo_MidiLoader::UnloadChart();
  engine::Log::SetConsoleLevel(engine::Log::Level::Info);
}
BENCHMARK(BM_LoadAndClassifyChart)->Unit(benchmark::kMillisecond);

void BM_ParseOurs(benchmark::State& state) {
  const auto& bytes = BigChart();
  engine::MidiFile file;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.Load(bytes));
  }
  // Describes the last load, as the same MidiFile is loaded again on each pass.
  state.counters["notes"] = static_cast<double>(file.notes().size());
}
BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond);

void BM_ParseCLibrary(benchmark::State& state) {
  const auto& bytes = BigChart();
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = ParseWithCLibrary(bytes);
    benchmark::DoNotOptimize(notes);
  }
  state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_ParseCLibrary)->Unit(benchmark::kMillisecond);

// Both readers on the same file in one loop, so the ratio is read off one line.
void BM_ParseRatioAgainstCLibrary(benchmark::State& state) {
  const auto& bytes = BigChart();
  engine::MidiFile file;
  double oursMs = 0.0, theirsMs = 0.0;
  for (auto _ : state) {
    // Alternating the two parsers within a pass lets a slow spell of the machine fall on both. The
    // benchmark's own time column therefore shows their sum.
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(file.Load(bytes));
    oursMs += MsSince(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ParseWithCLibrary(bytes));
    theirsMs += MsSince(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = oursMs / n;
  state.counters["clib_ms"] = theirsMs / n;
  // Above 1 the library took longer: 6 ms against 3 ms gives 2. The ratio uses totals, since both
  // sides ran equally often.
  state.counters["clib_over_ours"] = theirsMs / oursMs;
  state.counters["target_ratio_min"] = 1.0;
  state.SetLabel(theirsMs >= oursMs ? "ours not slower" : "OURS SLOWER");
}
BENCHMARK(BM_ParseRatioAgainstCLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
