#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// The pitch shifter reads a delay line through two crossfaded taps; a longer window sounds
// smoother on sustained tones, a shorter one smears transients less.
constexpr int kDelayFrames = 4096;
constexpr double kShiftWindow = 2048.0;

}  // namespace

AudioRenderer::AudioRenderer()
    : sources_(std::make_unique<Source[]>(kMaxSources)), published_(std::make_unique<Published[]>(kMaxSources)) {
  pending_.reserve(256);
  processing_.reserve(256);
  Configure(format_);
}

AudioRenderer::~AudioRenderer() = default;

void AudioRenderer::Configure(const AudioFormat& format) {
  format_ = format;
  format_.channels = std::clamp(format_.channels, 1, kMaxChannels);
  if (format_.sampleRate <= 0) format_.sampleRate = 48000;
  ApplyCommands();
  for (int i = 0; i < kMaxSources; ++i) {
    Source& s = sources_[i];
    s.pcm.reset();
    s.active = false;
    s.ended = false;
    s.pos = 0.0;
    s.gain = 0.0f;
    s.lowPass = Biquad{};
    s.highPass = Biquad{};
    Publish(i, 0.0, 0.0);
  }
  for (auto& o : oneShots_) o = OneShot{};
  for (auto& g : groups_) {
    g.delay.assign(static_cast<size_t>(kDelayFrames * format_.channels), 0.0f);
    g.write = 0;
    g.phase = 0.0;
  }
  scratch_.assign(static_cast<size_t>(kMaxBlock * format_.channels), 0.0f);
  bus_.assign(static_cast<size_t>(kMaxGroups * kMaxBlock * format_.channels), 0.0f);
  blockStart_.assign(kMaxSources, 0.0);
  appliedMaster_ = masterVolume_;
}

void AudioRenderer::Push(AudioCommand command) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  pending_.push_back(std::move(command));
}

void AudioRenderer::ApplyCommands() {
  {
    // The mixer never waits for the main thread: a busy queue is read on the next block.
    std::unique_lock<std::mutex> lock(queueMutex_, std::try_to_lock);
    if (!lock.owns_lock() || pending_.empty()) return;
    std::swap(pending_, processing_);
  }
  for (auto& c : processing_) {
    Apply(c);
    if (c.pcm) Retire(std::move(c.pcm));
  }
  processing_.clear();
}

void AudioRenderer::Apply(AudioCommand& c) {
  if (c.type == AudioCommand::Type::Global) {
    masterVolume_ = std::max(0.0f, c.value0);
    masterPaused_ = c.flag;
    return;
  }
  if (c.type == AudioCommand::Type::Group) {
    if (c.slot < 0 || c.slot >= kMaxGroups) return;
    groups_[c.slot].gain = std::max(0.0f, c.value0);
    groups_[c.slot].pitchShift = std::clamp(c.value1, 0.25f, 4.0f);
    return;
  }
  if (c.slot < 0 || c.slot >= kMaxSources) return;
  Source& s = sources_[c.slot];
  s.used = true;
  slotEnd_ = std::max(slotEnd_, c.slot + 1);
  s.ack = std::max(s.ack, c.seq);
  s.params = c.params;
  s.params.group = std::clamp(s.params.group, 0, kMaxGroups - 1);
  switch (c.type) {
    case AudioCommand::Type::Params: break;
    case AudioCommand::Type::Start:
      Retire(std::move(s.pcm));
      s.pcm = std::move(c.pcm);
      s.pos = std::max(0.0, c.position);
      s.active = s.pcm != nullptr && s.pcm->playableFrames() > 0;
      s.ended = false;
      break;
    case AudioCommand::Type::Seek: s.pos = std::max(0.0, c.position); break;
    case AudioCommand::Type::Stop:
    case AudioCommand::Type::Release:
      Retire(std::move(s.pcm));
      s.active = false;
      s.ended = false;
      s.pos = 0.0;
      for (auto& o : oneShots_) {
        if (o.owner == c.slot) {
          Retire(std::move(o.pcm));
          o.owner = -1;
        }
      }
      if (c.type == AudioCommand::Type::Release) {
        s = Source{};
        s.ack = c.seq;
        while (slotEnd_ > 0 && !sources_[slotEnd_ - 1].used) --slotEnd_;
      }
      break;
    case AudioCommand::Type::OneShot: {
      if (!c.pcm || c.pcm->frames() == 0) break;
      auto it = std::find_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return o.owner < 0; });
      if (it == oneShots_.end()) break;  // every one-shot voice busy: the new one is dropped
      it->owner = c.slot;
      it->pcm = std::move(c.pcm);
      it->pos = 0.0;
      it->scale = std::max(0.0f, c.value0);
      break;
    }
    default: break;
  }
}

void AudioRenderer::Retire(std::shared_ptr<const AudioPcm> pcm) {
  if (!pcm) return;
  std::uint64_t head = retireHead_.load(std::memory_order_relaxed);
  if (head - retireTail_.load(std::memory_order_acquire) >= kRetireSlots) return;  // full: freed here
  retired_[head % kRetireSlots] = std::move(pcm);
  retireHead_.store(head + 1, std::memory_order_release);
}

void AudioRenderer::DrainRetired() {
  std::uint64_t tail = retireTail_.load(std::memory_order_relaxed);
  std::uint64_t head = retireHead_.load(std::memory_order_acquire);
  for (; tail < head; ++tail) retired_[tail % kRetireSlots].reset();
  retireTail_.store(tail, std::memory_order_release);
}

double AudioRenderer::StepOf(const Source& s) const {
  if (!s.pcm) return 0.0;
  return static_cast<double>(s.pcm->sampleRate) / format_.sampleRate * std::max(0.0f, s.params.pitch);
}

void AudioRenderer::Render(float* out, int frames, double stamp) {
  ApplyCommands();
  for (int i = 0; i < slotEnd_; ++i) blockStart_[i] = sources_[i].pos;
  int done = 0;
  while (done < frames) {
    int n = std::min(kMaxBlock, frames - done);
    RenderBlock(out + static_cast<size_t>(done) * format_.channels, n);
    done += n;
  }
  for (int i = 0; i < slotEnd_; ++i) {
    if (sources_[i].used) Publish(i, blockStart_[i], stamp);
  }
  framesRendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

void AudioRenderer::Publish(int slot, double posStart, double stamp) {
  const Source& s = sources_[slot];
  Published& p = published_[slot];
  bool moving = s.active && !s.params.paused && !masterPaused_;
  double speed = moving ? StepOf(s) * format_.sampleRate : 0.0;
  double advanced = s.pos - posStart;
  if (advanced < 0.0 && s.pcm) advanced += static_cast<double>(s.pcm->playableFrames());
  VoiceSnapshot::State state = s.active
                                   ? (s.params.paused ? VoiceSnapshot::State::Paused : VoiceSnapshot::State::Playing)
                                   : (s.ended ? VoiceSnapshot::State::Ended : VoiceSnapshot::State::Stopped);
  std::uint32_t seq = p.seq.load(std::memory_order_relaxed);
  p.seq.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  p.posStart.store(posStart, std::memory_order_relaxed);
  p.posEnd.store(s.pos, std::memory_order_relaxed);
  p.advanced.store(std::max(0.0, advanced), std::memory_order_relaxed);
  p.stamp.store(stamp, std::memory_order_relaxed);
  p.speed.store(speed, std::memory_order_relaxed);
  p.ack.store(s.ack, std::memory_order_relaxed);
  p.state.store(static_cast<int>(state), std::memory_order_relaxed);
  p.seq.store(seq + 2, std::memory_order_release);
}

bool AudioRenderer::ReadSnapshot(int slot, VoiceSnapshot& out) const {
  if (slot < 0 || slot >= kMaxSources) return false;
  const Published& p = published_[slot];
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::uint32_t before = p.seq.load(std::memory_order_acquire);
    if (before & 1) continue;
    out.posStart = p.posStart.load(std::memory_order_relaxed);
    out.posEnd = p.posEnd.load(std::memory_order_relaxed);
    out.advanced = p.advanced.load(std::memory_order_relaxed);
    out.stamp = p.stamp.load(std::memory_order_relaxed);
    out.speed = p.speed.load(std::memory_order_relaxed);
    out.ack = p.ack.load(std::memory_order_relaxed);
    out.state = static_cast<VoiceSnapshot::State>(p.state.load(std::memory_order_relaxed));
    std::atomic_thread_fence(std::memory_order_acquire);
    if (p.seq.load(std::memory_order_relaxed) == before) return true;
  }
  return false;
}

namespace {

// The inner loop of one voice while both interpolation points lie inside the clip; the channel
// layouts are template arguments so that the per-sample work is only the interpolation.
template <int InCh, int OutCh, typename Sample>
int MixRun(const Sample* data, double& position, double step, double safeEnd, float scale, float* into, int frames) {
  // A local position stays in a register; the output could alias the caller's.
  double pos = position;
  int i = 0;
#if defined(__SSE2__)
  if constexpr (InCh == 2 && OutCh == 2 && std::is_same_v<Sample, std::int16_t>) {
    // A song's stereo frames two at a time, both channels in one register: the same operations
    // in the same order on each sample as the loop below, so the sums are the same to the bit.
    const __m128 gain = _mm_set1_ps(scale);
    for (; i + 1 < frames; i += 2) {
      const double next = pos + step;
      if (!(next < safeEnd)) break;
      const auto i0 = static_cast<std::int64_t>(pos);
      const auto j0 = static_cast<std::int64_t>(next);
      const float frac0 = static_cast<float>(pos - static_cast<double>(i0));
      const float frac1 = static_cast<float>(next - static_cast<double>(j0));
      // Each load is the frame and the one after it: a0 a1 b0 b1, eight bytes.
      const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i0 * 2));
      const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + j0 * 2));
      const __m128 f0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(first, first), 16));
      const __m128 f1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(second, second), 16));
      const __m128 va = _mm_movelh_ps(f0, f1);
      const __m128 vb = _mm_movehl_ps(f1, f0);
      const __m128 frac = _mm_setr_ps(frac0, frac0, frac1, frac1);
      const __m128 sound = _mm_mul_ps(_mm_add_ps(va, _mm_mul_ps(_mm_sub_ps(vb, va), frac)), gain);
      float* o = into + static_cast<size_t>(i) * 2;
      _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), sound));
      pos = next + step;
    }
  }
#endif
  for (; i < frames && pos < safeEnd; ++i) {
    const auto i0 = static_cast<std::int64_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    const Sample* a = data + i0 * InCh;
    const Sample* b = a + InCh;
    float* o = into + static_cast<size_t>(i) * OutCh;
    if constexpr (OutCh == 1 && InCh > 1) {
      const float va = 0.5f * (static_cast<float>(a[0]) + static_cast<float>(a[1]));
      const float vb = 0.5f * (static_cast<float>(b[0]) + static_cast<float>(b[1]));
      o[0] += (va + (vb - va) * frac) * scale;
    } else {
      for (int c = 0; c < OutCh; ++c) {
        const int src = InCh == 1 ? 0 : std::min(c, InCh - 1);
        const auto va = static_cast<float>(a[src]);
        const auto vb = static_cast<float>(b[src]);
        o[c] += (va + (vb - va) * frac) * scale;
      }
    }
    pos += step;
  }
  position = pos;
  return i;
}

}  // namespace

void AudioRenderer::AwaitDecode(const AudioPcm& pcm, double pos, double step, int frames) const {
  // The last frame the block reads, and the next one for the interpolation; a loop's wrap reads
  // from the start, which is there.
  const double last = pos + step * static_cast<double>(frames) + 2.0;
  const auto wanted = static_cast<std::int64_t>(std::min(last, 9.0e18));
  PcmFill& fill = *pcm.fill;
  auto waiting = [&] {
    return fill.decoding.load(std::memory_order_acquire) &&
           fill.ready.load(std::memory_order_acquire) < std::min(wanted, pcm.playableFrames());
  };
  if (!waiting()) return;
  // Bounded, so a decoder that never comes back cannot hang the frame loop: past it the voice plays
  // silence, as on a device thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Asleep rather than spinning, so the frame loop leaves its core to the decoders. The sleeps are
  // short: a wake-up that slips past costs one of them, not the wait.
  while (waiting()) {
    if (std::chrono::steady_clock::now() > deadline) return;
    fill.sleepers.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
      std::unique_lock lock(fill.wakeMutex);
      fill.wake.wait_for(lock, std::chrono::milliseconds(1), [&] { return !waiting(); });
    }
    fill.sleepers.fetch_sub(1, std::memory_order_relaxed);
  }
}

namespace {

template <typename Sample>
bool MixSamples(const AudioPcm& pcm, const Sample* data, int outCh, double& pos, double step, bool loop, float scale,
                float* into, int frames) {
  const std::int64_t length = pcm.playableFrames();
  // A clip still being decoded holds its samples up to `ready`; past it the voice plays silence
  // rather than wait for the decoder.
  const std::int64_t ready = pcm.fill ? std::min(length, pcm.fill->ready.load(std::memory_order_acquire)) : length;
  const int inCh = pcm.channels;
  const double len = static_cast<double>(length);
  // Below this position the next frame is there too, so the run needs no end checks.
  const double safeEnd = static_cast<double>(ready) - 1.0;
  static constexpr Sample kSilence[AudioRenderer::kMaxChannels] = {};
  int i = 0;
  while (i < frames) {
    if (pos >= len) {
      if (!loop || length == 0) return false;
      pos = std::fmod(pos, len);
    }
    float* at = into + static_cast<size_t>(i) * outCh;
    const int left = frames - i;
    int done = 0;
    if (inCh == 2 && outCh == 2) {
      done = MixRun<2, 2>(data, pos, step, safeEnd, scale, at, left);
    } else if (inCh == 1 && outCh == 2) {
      done = MixRun<1, 2>(data, pos, step, safeEnd, scale, at, left);
    } else if (inCh == 1 && outCh == 1) {
      done = MixRun<1, 1>(data, pos, step, safeEnd, scale, at, left);
    } else if (inCh == 2 && outCh == 1) {
      done = MixRun<2, 1>(data, pos, step, safeEnd, scale, at, left);
    }
    i += done;
    if (i >= frames) break;
    // One frame at the clip's end, past what is decoded, or of a layout without a run of its own:
    // the next point is the loop's start or silence.
    if (pos >= len) continue;
    std::int64_t i0 = static_cast<std::int64_t>(pos);
    float frac = static_cast<float>(pos - static_cast<double>(i0));
    std::int64_t i1 = i0 + 1;
    bool haveNext = true;
    if (i1 >= length) {
      haveNext = loop;
      i1 = 0;
    }
    if (i0 >= ready || (haveNext && i1 >= ready)) pcm.fill->starved.store(true, std::memory_order_relaxed);
    const Sample* a = i0 < ready ? data + i0 * inCh : kSilence;
    const Sample* b = i1 < ready ? data + i1 * inCh : kSilence;
    float* o = into + static_cast<size_t>(i) * outCh;
    if (outCh == 1 && inCh > 1) {
      float va = 0.5f * (static_cast<float>(a[0]) + static_cast<float>(a[1]));
      float vb = haveNext ? 0.5f * (static_cast<float>(b[0]) + static_cast<float>(b[1])) : 0.0f;
      o[0] += (va + (vb - va) * frac) * scale;
    } else {
      for (int c = 0; c < outCh; ++c) {
        int src = inCh == 1 ? 0 : std::min(c, inCh - 1);
        auto va = static_cast<float>(a[src]);
        float vb = haveNext ? static_cast<float>(b[src]) : 0.0f;
        o[c] += (va + (vb - va) * frac) * scale;
      }
    }
    pos += step;
    ++i;
  }
  if (pos >= len && !loop) return false;
  return true;
}

}  // namespace

bool AudioRenderer::MixVoice(const AudioPcm& pcm, double& pos, double step, bool loop, float scale, float* into,
                             int frames) {
  if (pcm.fill && frames > 0) pcm.fill->played.store(true, std::memory_order_relaxed);
  if (pcm.fill && waitForDecode_) AwaitDecode(pcm, pos, step, frames);
  // 16-bit samples take their scale to -1..1 into the voice's gain: one multiply either way.
  if (!pcm.samples16.empty()) {
    return MixSamples(pcm, pcm.samples16.data(), format_.channels, pos, step, loop, scale * (1.0f / 32768.0f), into,
                      frames);
  }
  return MixSamples(pcm, pcm.samples.data(), format_.channels, pos, step, loop, scale, into, frames);
}

void AudioRenderer::Filter(Biquad& f, bool highPass, float cutoff, float q, bool enabled, float* buffer, int frames) {
  if (!enabled) {
    if (f.cutoff >= 0) f = Biquad{};
    return;
  }
  const int ch = format_.channels;
  if (f.cutoff != cutoff || f.q != q) {
    // Audio-cookbook second-order sections.
    double fs = format_.sampleRate;
    double f0 = std::clamp(static_cast<double>(cutoff), 10.0, fs * 0.45);
    double qq = std::max(0.1, static_cast<double>(q));
    double w0 = 2.0 * std::numbers::pi * f0 / fs;
    double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * qq);
    double a0 = 1.0 + alpha;
    double b0, b1;
    if (highPass) {
      b0 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
    } else {
      b0 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
    }
    f.b0 = static_cast<float>(b0 / a0);
    f.b1 = static_cast<float>(b1 / a0);
    f.b2 = static_cast<float>(b0 / a0);
    f.a1 = static_cast<float>(-2.0 * cw / a0);
    f.a2 = static_cast<float>((1.0 - alpha) / a0);
    f.cutoff = cutoff;
    f.q = q;
  }
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < ch; ++c) {
      float& x = buffer[static_cast<size_t>(i) * ch + c];
      float y = f.b0 * x + f.z1[c];
      f.z1[c] = f.b1 * x - f.a1 * y + f.z2[c];
      f.z2[c] = f.b2 * x - f.a2 * y;
      x = y;
    }
  }
}

void AudioRenderer::PitchShift(Group& g, float* buffer, int frames) {
  const int ch = format_.channels;
  const double rate = (1.0 - static_cast<double>(g.pitchShift)) / kShiftWindow;
  for (int i = 0; i < frames; ++i) {
    float* frame = buffer + static_cast<size_t>(i) * ch;
    std::memcpy(g.delay.data() + static_cast<size_t>(g.write) * ch, frame, sizeof(float) * static_cast<size_t>(ch));
    double phases[2] = {g.phase, g.phase + 0.5 >= 1.0 ? g.phase - 0.5 : g.phase + 0.5};
    for (int c = 0; c < ch; ++c) frame[c] = 0.0f;
    for (double phase : phases) {
      double delay = 1.0 + phase * kShiftWindow;
      double read = static_cast<double>(g.write) - delay;
      if (read < 0) read += kDelayFrames;
      int r0 = static_cast<int>(read);
      float frac = static_cast<float>(read - r0);
      int r1 = (r0 + 1) % kDelayFrames;
      float weight = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * phase));
      const float* a = g.delay.data() + static_cast<size_t>(r0) * ch;
      const float* b = g.delay.data() + static_cast<size_t>(r1) * ch;
      for (int c = 0; c < ch; ++c) frame[c] += (a[c] + (b[c] - a[c]) * frac) * weight;
    }
    g.phase += rate;
    if (g.phase >= 1.0) g.phase -= 1.0;
    if (g.phase < 0.0) g.phase += 1.0;
    g.write = (g.write + 1) % kDelayFrames;
  }
}

namespace {

// Eight samples at a time in fixed-length inner loops, which the compiler turns into vector
// instructions; min of max is the same value as std::clamp, without its branches.
constexpr size_t kLanes = 8;

void ScaleAndLimit(float* out, size_t samples, float gain) {
  size_t k = 0;
  for (; k + kLanes <= samples; k += kLanes) {
    for (size_t j = 0; j < kLanes; ++j) out[k + j] = std::min(std::max(out[k + j] * gain, -1.0f), 1.0f);
  }
  for (; k < samples; ++k) out[k] = std::min(std::max(out[k] * gain, -1.0f), 1.0f);
}

void AddScaled(float* __restrict to, const float* __restrict from, size_t samples, float gain) {
  size_t k = 0;
  for (; k + kLanes <= samples; k += kLanes) {
    for (size_t j = 0; j < kLanes; ++j) to[k + j] += from[k + j] * gain;
  }
  for (; k < samples; ++k) to[k] += from[k] * gain;
}

// Adds `from` times a gain into `to`. The gain moves from start to target across the block so that
// volume changes do not click; a gain that stays put is one multiply a sample.
void AddWithGain(float* to, const float* from, int frames, int channels, float start, float target) {
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  if (start == target) {
    AddScaled(to, from, samples, start);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    const float gain = start + (target - start) * (static_cast<float>(i + 1) / static_cast<float>(frames));
    for (int c = 0; c < channels; ++c) {
      const size_t k = static_cast<size_t>(i) * channels + c;
      to[k] += from[k] * gain;
    }
  }
}

}  // namespace

void AudioRenderer::RenderBlock(float* out, int frames) {
  const int ch = format_.channels;
  const size_t samples = static_cast<size_t>(frames) * ch;
  std::fill(out, out + samples, 0.0f);
  if (masterPaused_) return;
  const size_t busStride = static_cast<size_t>(kMaxBlock) * ch;
  for (auto& g : groups_) g.touched = false;
  const bool anyOneShot =
      std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return o.owner >= 0; });
  // When every sounding voice is in one group at a steady unit gain and nothing shifts pitch, the
  // group's bus would only be copied onto the output: the voices go onto the output itself, the
  // same sums in the same order.
  int onlyGroup = -1;
  bool direct = true;
  for (int slot = 0; slot < slotEnd_ && direct; ++slot) {
    const Source& s = sources_[slot];
    if (!s.used || s.params.paused) continue;
    bool sounding = s.active;
    if (!sounding && anyOneShot) {
      for (const auto& o : oneShots_) sounding |= o.owner == slot;
    }
    if (!sounding) continue;
    if (onlyGroup < 0) onlyGroup = s.params.group;
    direct = s.params.group == onlyGroup;
  }
  for (const Group& g : groups_) direct = direct && std::abs(g.pitchShift - 1.0f) < 1e-4f;
  if (direct && onlyGroup >= 0) {
    const Group& g = groups_[onlyGroup];
    direct = g.gain == 1.0f && g.appliedGain == 1.0f;
  }

  for (int slot = 0; slot < slotEnd_; ++slot) {
    Source& s = sources_[slot];
    if (!s.used || s.params.paused) continue;
    bool hasOneShot = false;
    if (anyOneShot) {
      for (const auto& o : oneShots_) hasOneShot |= o.owner == slot;
    }
    if (!s.active && !hasOneShot) continue;
    float target = s.params.mute ? 0.0f : std::max(0.0f, s.params.volume);
    Group& g = groups_[s.params.group];
    float* bus = direct ? out : bus_.data() + busStride * static_cast<size_t>(s.params.group);
    if (!g.touched) {
      if (!direct) std::fill(bus, bus + samples, 0.0f);
      g.touched = true;
    }
    if (!hasOneShot && !s.params.lowPass && !s.params.highPass && s.gain == target) {
      // A lone voice at a steady gain goes straight onto the bus with the gain as its scale: the
      // same sums as through the scratch buffer, without the copy.
      Filter(s.lowPass, false, s.params.lowPassCutoff, s.params.lowPassQ, false, nullptr, frames);
      Filter(s.highPass, true, s.params.highPassCutoff, s.params.highPassQ, false, nullptr, frames);
      if (!MixVoice(*s.pcm, s.pos, StepOf(s), s.params.loop, target, bus, frames)) {
        s.active = false;
        s.ended = true;
        s.pos = static_cast<double>(s.pcm->playableFrames());
      }
      continue;
    }
    float* scratch = scratch_.data();
    std::fill(scratch, scratch + samples, 0.0f);
    if (s.active) {
      if (!MixVoice(*s.pcm, s.pos, StepOf(s), s.params.loop, 1.0f, scratch, frames)) {
        s.active = false;
        s.ended = true;
        s.pos = static_cast<double>(s.pcm->playableFrames());
      }
    }
    if (hasOneShot) {
      double pitch = std::max(0.0f, s.params.pitch);
      for (auto& o : oneShots_) {
        if (o.owner != slot) continue;
        double step = static_cast<double>(o.pcm->sampleRate) / format_.sampleRate * pitch;
        if (!MixVoice(*o.pcm, o.pos, step, false, o.scale, scratch, frames)) {
          Retire(std::move(o.pcm));
          o.owner = -1;
        }
      }
    }
    Filter(s.lowPass, false, s.params.lowPassCutoff, s.params.lowPassQ, s.params.lowPass, scratch, frames);
    Filter(s.highPass, true, s.params.highPassCutoff, s.params.highPassQ, s.params.highPass, scratch, frames);
    AddWithGain(bus, scratch, frames, ch, s.gain, target);
    s.gain = target;
  }

  for (int gi = 0; gi < kMaxGroups && !direct; ++gi) {
    Group& g = groups_[gi];
    if (!g.touched && std::abs(g.pitchShift - 1.0f) < 1e-4f) continue;
    float* bus = bus_.data() + busStride * static_cast<size_t>(gi);
    if (!g.touched) std::fill(bus, bus + samples, 0.0f);
    if (std::abs(g.pitchShift - 1.0f) >= 1e-4f) PitchShift(g, bus, frames);
    AddWithGain(out, bus, frames, ch, g.appliedGain, g.gain);
    g.appliedGain = g.gain;
  }

  const float from = appliedMaster_;
  if (from == masterVolume_) {
    ScaleAndLimit(out, samples, from);
  } else {
    for (int i = 0; i < frames; ++i) {
      float gain = from + (masterVolume_ - from) * (static_cast<float>(i + 1) / static_cast<float>(frames));
      for (int c = 0; c < ch; ++c) {
        float& v = out[static_cast<size_t>(i) * ch + c];
        v = std::clamp(v * gain, -1.0f, 1.0f);
      }
    }
  }
  appliedMaster_ = masterVolume_;
}

}  // namespace engine
