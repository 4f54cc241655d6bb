/*
 * Measures the two heavy audio jobs, mixing many sources and decoding a long MP3, and prints each
 * figure beside its target. Both work on the same synthetic chord, so no recorded music is needed.
 * The mixing benchmark plays it from memory; the decoding one has the lame command encode it to a
 * file that later runs reuse. The targets are only reported: missing one does not fail the run.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/io/Files.h"

namespace {

// Builds a repeatable test signal: two steady tones, a third whose phase wavers slowly, and a
// little noise, the same in every channel. The amplitudes add up to at most 0.2 + 0.15 + 0.1 +
// 0.01 = 0.46, so no sample clips.
std::shared_ptr<engine::AudioPcm> Chord(double seconds, int rate, int channels) {
  auto pcm = std::make_shared<engine::AudioPcm>();
  pcm->channels = channels;
  pcm->sampleRate = rate;
  auto frames = static_cast<size_t>(seconds * rate);
  pcm->samples.resize(frames * channels);
  unsigned noise = 1;
  for (size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / rate;
    double v = 0.2 * std::sin(2 * std::numbers::pi * 220 * t) + 0.15 * std::sin(2 * std::numbers::pi * 277 * t) +
               0.1 * std::sin(2 * std::numbers::pi * 330 * t * (1.0 + 0.01 * std::sin(t)));
    // Unsigned wrap-around is part of this generator. Its top 24 bits, divided by 2^24, give 0 up
    // to 1, which the next line turns into noise between -0.01 and 0.01.
    noise = noise * 1664525u + 1013904223u;
    v += 0.02 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
    for (int c = 0; c < channels; ++c) pcm->samples[i * channels + c] = static_cast<float>(v);
  }
  return pcm;
}

// Sixteen sources playing at once, as in a busy menu with a song: resampled from 44.1 kHz, some
// pitched, some filtered, mixed into a 48 kHz stereo stream in 10 ms blocks.
void BM_AudioMix16Sources(benchmark::State& state) {
  engine::AudioRenderer renderer;
  engine::AudioFormat format;
  renderer.Configure(format);
  auto clip = Chord(4.0, 44100, 2);
  // Argument 1: the clip in 16-bit samples, as a decoded song is kept.
  if (state.range(0) == 1) {
    for (float x : clip->samples) clip->samples16.push_back(static_cast<std::int16_t>(std::lround(x * 32767.0f)));
    // Emptying the float samples leaves the 16-bit copy as the clip's only data. This has to come
    // before the commands below, which all share this one clip.
    clip->samples.clear();
  }
  std::uint64_t seq = 1;
  for (int i = 0; i < 16; ++i) {
    engine::AudioCommand c;
    c.type = engine::AudioCommand::Type::Start;
    c.slot = i;
    c.seq = seq++;
    c.pcm = clip;
    // Staggered starts keep the sources from reading the same samples in step. Pitch cycles
    // through 1.0, 1.1, 1.2 and 1.3; slots 0 and 15 get both filters, slots 1 and 2 neither.
    c.position = i * 1000.0;
    c.params.loop = true;
    c.params.pitch = 1.0f + 0.1f * (i % 4);
    c.params.volume = 0.06f;
    c.params.lowPass = i % 3 == 0;
    c.params.highPass = i % 5 == 0;
    renderer.Push(std::move(c));
  }
  std::vector<float> out(static_cast<size_t>(format.blockFrames * format.channels));
  std::int64_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    renderer.Render(out.data(), format.blockFrames, 0.0);
    benchmark::DoNotOptimize(out.data());
    frames += format.blockFrames;
  }
  double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double audioSeconds = static_cast<double>(frames) / format.sampleRate;
  // Time spent as a share of the audio produced: 10 s of sound mixed in 0.2 s is 2 % of one core.
  double percent = 100.0 * spent / audioSeconds;
  state.counters["core_percent"] = percent;
  state.counters["target_percent"] = 3.0;
  std::printf("mixing 16 sources at 48 kHz: figure %.3f %% of one core, target < 3 %%\n", percent);
}
BENCHMARK(BM_AudioMix16Sources)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The folder of the running program, or the system's temporary folder when the link cannot be
// read.
std::filesystem::path BenchFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::temp_directory_path() : exe.parent_path();
}

// A 3-minute, 128 kbit/s stereo song, encoded once into the build folder.
std::string ThreeMinuteMp3() {
  auto mp3 = BenchFolder() / "audio_bench_3min.mp3";
  // An existing file is taken as it is, so after a change to Chord or the bit rate it must be
  // deleted to be encoded anew.
  if (std::filesystem::exists(mp3)) return mp3.string();
  if (std::system("command -v lame >/dev/null 2>&1") != 0) return {};
  auto wav = BenchFolder() / "audio_bench_3min.wav";
  auto bytes = engine::AudioDecoder::EncodeWav(*Chord(180.0, 44100, 2), 16);
  if (!engine::Files::WriteBytesAtomic(wav.string(), bytes)) return {};
  std::string command = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
  int rc = std::system(command.c_str());
  std::filesystem::remove(wav);
  // An empty path stands for any failure; the caller then skips the benchmark.
  return rc == 0 && std::filesystem::exists(mp3) ? mp3.string() : std::string{};
}

void BM_AudioDecode3MinuteMp3(benchmark::State& state) {
  std::string path = ThreeMinuteMp3();
  if (path.empty()) {
    state.SkipWithError("lame is not installed: no 3-minute MP3 to decode (apt-get install lame)");
    return;
  }
  auto bytes = engine::Files::ReadBytes(path);
  if (!bytes) {
    state.SkipWithError("cannot read the generated MP3");
    return;
  }
  double worst = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The file is already in memory, so the time covers decoding and no disk reads.
    auto result = engine::AudioDecoder::Decode(bytes->data(), bytes->size(), engine::AudioFileType::Mpeg);
    worst =
        std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!result.ok()) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(result.pcm->samples.data());
  }
  state.counters["worst_ms"] = worst;
  state.counters["target_ms"] = 300;
  std::printf("decoding a 3-minute MP3: figure %.1f ms (slowest run), target < 300 ms\n", worst);
}
// The count is fixed at three, so the worst time is always the slowest of three decodes.
BENCHMARK(BM_AudioDecode3MinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
