/*
 * Checks the mixer's output sample by sample against a deliberately simple interpolator written
 * here. The tests push numbered commands, call Render for blocks of 480 frames and then look at
 * the samples, at a voice's snapshot, or at both. Exact comparison starts at the second block,
 * because the first one ramps the gain up. Clips are seeded noise, so a failure repeats on the
 * next run. For clips still being decoded, test and renderer share a fill record, which the test
 * moves forward between blocks or from a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioRenderer.h"

namespace {

using engine::AudioCommand;
using engine::AudioPcm;
using engine::AudioRenderer;

// Counted in frames, so a buffer for one block holds kBlock times the channel count.
constexpr int kBlock = 480;

// Noise makes a skipped, repeated or swapped frame show up, since neighbouring samples are
// unrelated. The seed is fixed, so equal arguments give equal clips.
std::shared_ptr<AudioPcm> Noise(int channels, int rate, int frames) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->sampleRate = rate;
  pcm->samples.resize(static_cast<size_t>(frames) * channels);
  unsigned state = 12345;
  for (float& x : pcm->samples) {
    // Unsigned arithmetic wraps by definition, which this generator relies on.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly; dividing by 2^24 gives [0, 1), and the shift makes
    // that [-0.5, 0.5). Other tests lean on this range.
    x = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  return pcm;
}

// A copy of the clip in 16-bit samples, as a decoded MP3 holds them; the floats are rounded to the
// values those hold.
std::shared_ptr<AudioPcm> As16Bit(AudioPcm& pcm) {
  auto copy = std::make_shared<AudioPcm>();
  copy->channels = pcm.channels;
  copy->sampleRate = pcm.sampleRate;
  for (float& x : pcm.samples) {
    // Noise stays within half of full scale, so the product is at most about 16384 in size and
    // cannot overflow 16 bits.
    const auto v = static_cast<std::int16_t>(std::lround(x * 32767.0f));
    copy->samples16.push_back(v);
    // Writes back into the caller's clip, so both copies hold the same values: -0.5 becomes
    // -16383.5, rounds to -16384, and returns as exactly -0.5.
    x = v / 32768.0f;
  }
  return copy;
}

// One voice the plain way: linear interpolation between neighbouring frames, the frame after the
// last being the loop's start or silence, at a gain that stays put.
std::vector<float> Reference(const AudioPcm& pcm, int outChannels, double step, bool loop, float gain, int frames) {
  // Starts as silence, so leaving the loop early at the clip's end needs no further filling.
  std::vector<float> out(static_cast<size_t>(frames) * outChannels, 0.0f);
  const std::int64_t length = pcm.frames();
  const double len = static_cast<double>(length);
  double pos = 0.0;
  for (int i = 0; i < frames; ++i) {
    if (pos >= len) {
      if (!loop) break;
      // Keeps the fraction across the wrap: with 3000 frames, position 3000.25 continues at 0.25
      // rather than at 0.
      pos = std::fmod(pos, len);
    }
    const auto i0 = static_cast<std::int64_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    // Without a loop the last frame fades towards zero: at position 2999.5 of 3000 frames, a last
    // sample of 0.4 gives 0.2.
    const bool haveNext = i0 + 1 < length || loop;
    const std::int64_t i1 = i0 + 1 < length ? i0 + 1 : 0;
    for (int c = 0; c < outChannels; ++c) {
      auto at = [&](std::int64_t frame) {
        const float* f = pcm.samples.data() + frame * pcm.channels;
        // Folding down to mono averages the first two channels; further ones are ignored.
        if (outChannels == 1 && pcm.channels > 1) return 0.5f * (f[0] + f[1]);
        // A mono clip repeats its one channel on both outputs, while four channels into stereo
        // keep just the first two.
        return f[std::min(c, pcm.channels - 1)];
      };
      const float va = at(i0);
      const float vb = haveNext ? at(i1) : 0.0f;
      // The order of these float operations matters, because results are compared for equality: an
      // algebraically equal form may round differently.
      out[static_cast<size_t>(i) * outChannels + c] = std::clamp((va + (vb - va) * frac) * gain, -1.0f, 1.0f);
    }
    // The position is summed rather than computed as i * step, which could differ in the last bits
    // and so change an interpolated sample.
    pos += step;
  }
  return out;
}

TEST(AudioRenderer, EveryChannelLayoutMixesSampleForSampleAsThePlainInterpolation) {
  struct Case {
    const char* name;
    int inChannels;
    int outChannels;
    int rate;
    float pitch;
    bool loop;
    bool sixteenBit = false;
  };
  const Case cases[] = {
      {"stereo resampled", 2, 2, 44100, 1.0f, false},
      {"mono to stereo, pitched", 1, 2, 22050, 1.5f, false},
      {"stereo to mono, slowed", 2, 1, 44100, 0.75f, false},
      {"mono, same rate, looping", 1, 1, 48000, 1.0f, true},
      {"stereo looping, pitched", 2, 2, 32000, 1.37f, true},
      {"four channels to stereo", 4, 2, 44100, 1.0f, false},
      {"16-bit stereo resampled", 2, 2, 44100, 1.0f, false, true},
      {"16-bit mono to stereo, pitched, looping", 1, 2, 22050, 1.5f, true, true},
      {"16-bit stereo to mono, slowed", 2, 1, 44100, 0.75f, false, true},
      {"16-bit mono, same rate", 1, 1, 48000, 1.0f, false, true},
  };
  constexpr float kVolume = 0.5f;
  // Gives 5760 frames. At 48000 Hz output the slowest cases advance 22050 / 48000 * 1.5 = 0.689
  // clip frames per output frame and reach about frame 3969, still past the clip's 3000.
  constexpr int kBlocks = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRenderer renderer;
    engine::AudioFormat format;
    format.channels = c.outChannels;
    renderer.Configure(format);
    // Shorter than the render, so the clip's end (or its loop) falls inside a block.
    auto reference = Noise(c.inChannels, c.rate, 3000);
    // As16Bit also rounds the samples of reference, so it has to run before Reference reads them
    // below.
    auto pcm = c.sixteenBit ? As16Bit(*reference) : reference;
    AudioCommand start;
    start.type = AudioCommand::Type::Start;
    start.slot = 0;
    start.seq = 1;
    start.pcm = pcm;
    start.params.pitch = c.pitch;
    start.params.loop = c.loop;
    start.params.volume = kVolume;
    renderer.Push(std::move(start));
    std::vector<float> mixed;
    std::vector<float> block(static_cast<size_t>(kBlock) * c.outChannels);
    for (int b = 0; b < kBlocks; ++b) {
      renderer.Render(block.data(), kBlock, 0.0);
      mixed.insert(mixed.end(), block.begin(), block.end());
    }
    const double step = static_cast<double>(c.rate) / format.sampleRate * c.pitch;
    const std::vector<float> expected = Reference(*reference, c.outChannels, step, c.loop, kVolume, kBlock * kBlocks);
    // The first block fades the voice in; from the second on its gain stays put.
    for (size_t k = static_cast<size_t>(kBlock) * c.outChannels; k < mixed.size(); ++k) {
      // Compares floats for exact equality, with no tolerance.
      ASSERT_EQ(mixed[k], expected[k]) << "sample " << k;
    }
  }
}

// The voice loops, so silence in a later block cannot be blamed on the clip running out.
AudioCommand StartOn(int slot, std::uint64_t seq, std::shared_ptr<AudioPcm> pcm) {
  AudioCommand c;
  c.type = AudioCommand::Type::Start;
  c.slot = slot;
  c.seq = seq;
  c.pcm = std::move(pcm);
  c.params.loop = true;
  return c;
}

TEST(AudioRenderer, VoicesOnAnySlotPlayAndReleasingTheTopSlotKeepsTheOthers) {
  AudioRenderer renderer;
  engine::AudioFormat format;
  renderer.Configure(format);
  auto pcm = Noise(2, format.sampleRate, 3000);
  std::vector<float> block(static_cast<size_t>(kBlock) * format.channels);
  // Each call renders a block and so moves every voice on; calling it and dropping the result is
  // how the test lets commands and fades pass before it measures.
  auto loudness = [&] {
    renderer.Render(block.data(), kBlock, 0.0);
    double sum = 0.0;
    for (float x : block) sum += std::abs(x);
    return sum;
  };
  renderer.Push(StartOn(AudioRenderer::kMaxSources - 1, 1, pcm));
  loudness();
  EXPECT_GT(loudness(), 0.0) << "the last slot";

  AudioCommand release;
  release.type = AudioCommand::Type::Release;
  release.slot = AudioRenderer::kMaxSources - 1;
  release.seq = 2;
  renderer.Push(std::move(release));
  renderer.Push(StartOn(3, 3, pcm));
  loudness();
  const double alone = loudness();
  EXPECT_GT(alone, 0.0) << "a low slot after the top one went";

  // Start and release of slot 7 are both queued before the next Render, so the voice comes and
  // goes between two blocks. Slot 3 has to play on regardless.
  renderer.Push(StartOn(7, 4, pcm));
  AudioCommand stop;
  stop.type = AudioCommand::Type::Release;
  stop.slot = 7;
  stop.seq = 5;
  renderer.Push(std::move(stop));
  engine::VoiceSnapshot snapshot;
  loudness();
  ASSERT_TRUE(renderer.ReadSnapshot(3, snapshot));
  EXPECT_EQ(snapshot.state, engine::VoiceSnapshot::State::Playing);
  EXPECT_GT(loudness(), 0.0);
}

}  // namespace

namespace {

// A clip whose decode has reached `ready` of its frames, as one decoded ahead of play is.
std::shared_ptr<AudioPcm> Filling(std::shared_ptr<AudioPcm> whole, std::int64_t ready) {
  // Copies the samples too, so the caller's clip stays complete and can later supply the frames a
  // decoder would write.
  auto pcm = std::make_shared<AudioPcm>(*whole);
  pcm->fill = std::make_shared<engine::PcmFill>();
  pcm->fill->end = pcm->frames();
  pcm->fill->ready = ready;
  // 9.0 lies far outside the noise range, so a frame read before it was decoded cannot pass for
  // clip data.
  std::fill(pcm->samples.begin() + static_cast<std::ptrdiff_t>(ready * pcm->channels), pcm->samples.end(), 9.0f);
  return pcm;
}

}  // namespace

TEST(AudioRenderer, AClipStillDecodingPlaysSilencePastItsDecodedFramesAndEndsWhereItsDecodeStopped) {
  struct Case {
    const char* name;
    std::int64_t readyAtStart;  // frames decoded when play starts
    std::int64_t readyLater;    // after the first block
    std::int64_t endLater;      // where the clip ends after the first block
    bool starves;
  };
  constexpr int kFrames = 2000;
  // At step 1 the first block plays frames 0 to 479, and interpolation may look at frame 480;
  // kBlock + 2 covers both. The clip ends at 2000, inside the fifth block (1920 to 2399), and the
  // failed decode ends at 700, inside the second.
  const Case cases[] = {
      {"decoded ahead all along", kBlock + 2, kFrames, kFrames, false},
      {"decode behind play", 100, kFrames, kFrames, true},
      {"decode failed midway", kBlock + 2, 700, 700, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRenderer renderer;
    engine::AudioFormat format;
    format.channels = 1;
    renderer.Configure(format);
    auto whole = Noise(1, format.sampleRate, kFrames);
    auto pcm = Filling(whole, c.readyAtStart);
    AudioCommand start;
    start.type = AudioCommand::Type::Start;
    start.slot = 0;
    start.seq = 1;
    start.pcm = pcm;
    renderer.Push(std::move(start));
    std::vector<float> mixed;
    std::vector<float> block(kBlock);
    for (int b = 0; b < 5; ++b) {
      renderer.Render(block.data(), kBlock, 0.0);
      mixed.insert(mixed.end(), block.begin(), block.end());
      if (b == 0) {
        // The decoder writes the frames, then says so.
        std::copy(whole->samples.begin() + c.readyAtStart, whole->samples.begin() + c.readyLater,
                  pcm->samples.begin() + c.readyAtStart);
        pcm->fill->end = c.endLater;
        pcm->fill->ready = c.readyLater;
      }
    }
    // Clip and output share one rate, so the step is 1 and the fraction stays 0: the frame before
    // an early end is played unblended.
    const std::vector<float> expected = Reference(*whole, 1, 1.0, false, 1.0f, static_cast<int>(mixed.size()));
    for (size_t k = kBlock; k < mixed.size(); ++k) {
      const bool silent = k >= static_cast<size_t>(c.endLater);
      ASSERT_EQ(mixed[k], silent ? 0.0f : expected[k]) << "sample " << k;
    }
    // The first block fades in; frames not decoded in time are silence, never what the buffer held.
    for (size_t k = static_cast<size_t>(c.readyAtStart); k < kBlock; ++k) ASSERT_EQ(mixed[k], 0.0f) << k;
    // Only the case that began with 100 frames ran short. A decode that stops at 700 moves the end
    // there as well, so reaching it does not count as starving.
    EXPECT_EQ(pcm->fill->starved.load(), c.starves);
    engine::VoiceSnapshot snapshot;
    ASSERT_TRUE(renderer.ReadSnapshot(0, snapshot));
    EXPECT_EQ(snapshot.state, engine::VoiceSnapshot::State::Ended);
    // The position halts at the clip's end, although five blocks asked for 2400 frames.
    EXPECT_DOUBLE_EQ(snapshot.posEnd, static_cast<double>(c.endLater));
  }
}

TEST(AudioRenderer, OnTheFrameLoopAVoiceWaitsForADecodeUnderWayAndSoundsAsTheWholeClip) {
  constexpr int kFrames = 6000;
  AudioRenderer renderer;
  engine::AudioFormat format;
  format.channels = 1;
  renderer.Configure(format);
  renderer.SetWaitForDecode(true);
  auto whole = Noise(1, format.sampleRate, kFrames);
  auto pcm = Filling(whole, 100);
  // Set before the voice starts, so the first block already finds a decode in progress to wait
  // for.
  pcm->fill->decoding = true;
  AudioCommand start;
  start.type = AudioCommand::Type::Start;
  start.slot = 0;
  start.seq = 1;
  start.pcm = pcm;
  renderer.Push(std::move(start));
  // The decoder, a little at a time, well behind what the blocks ask for.
  std::thread decoder([&] {
    for (std::int64_t ready = 100; ready < kFrames;) {
      // Ready climbs 100, 350, 600 and so on to 5850; the minimum shortens the last piece to 150
      // frames.
      const std::int64_t next = std::min<std::int64_t>(kFrames, ready + 250);
      std::copy(whole->samples.begin() + ready, whole->samples.begin() + next, pcm->samples.begin() + ready);
      // Released after the copy, so a reader that acquires this count also sees the frames it
      // covers.
      pcm->fill->ready.store(next, std::memory_order_release);
      ready = next;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pcm->fill->decoding.store(false, std::memory_order_release);
  });
  std::vector<float> mixed;
  std::vector<float> block(kBlock);
  // Integer division gives 12 blocks, or 5760 frames, so the clip's end at 6000 is not reached.
  for (int b = 0; b < kFrames / kBlock; ++b) {
    renderer.Render(block.data(), kBlock, 0.0);
    mixed.insert(mixed.end(), block.begin(), block.end());
  }
  // Joining comes before the first ASSERT: a failed one returns from the test, and destroying a
  // thread still joinable ends the process.
  decoder.join();
  const std::vector<float> expected = Reference(*whole, 1, 1.0, false, 1.0f, static_cast<int>(mixed.size()));
  // The first block fades in; after it, every sample is the clip's own.
  for (size_t k = 0; k < kBlock; ++k) ASSERT_LE(std::abs(mixed[k]), 0.5f) << "sample " << k;
  for (size_t k = kBlock; k < mixed.size(); ++k) ASSERT_EQ(mixed[k], expected[k]) << "sample " << k;
  EXPECT_FALSE(pcm->fill->starved.load());
}
