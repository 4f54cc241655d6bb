#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// How far a decode that runs ahead of play has filled a clip's samples. The samples are sized for
// the whole clip before play starts and never move, so the mixer reads below `ready` while the
// decoder writes above it.
struct PcmFill {
  std::atomic<std::int64_t> ready{0};  // frames written so far
  std::atomic<std::int64_t> end{0};    // where the clip ends: its length, or where the decode failed
  std::atomic<bool> starved{false};    // the mixer reached frames that were not there yet
  std::atomic<bool> played{false};     // a voice has mixed some of it: the rest is wanted now
  std::atomic<bool> decoding{false};   // a worker is decoding the rest: `ready` will move on

  // A frame-loop mixer that caught up with the decode sleeps here until `ready` or `decoding`
  // moves; the decoders call Wake after they move them.
  std::mutex wakeMutex;
  std::condition_variable wake;
  std::atomic<int> sleepers{0};
  void Wake() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard lock(wakeMutex);
    wake.notify_all();
  }
};

// Leaves new elements uninitialised: a song's samples are sized before the decode writes them,
// and zeroing tens of megabytes first doubles the memory traffic of a load.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PcmSamples = std::vector<float, UninitialisedAllocator<float>>;
using PcmSamples16 = std::vector<std::int16_t, UninitialisedAllocator<std::int16_t>>;

// Decoded audio: interleaved samples at the file's own rate and channel count. An MP3 decodes to
// 16-bit samples in `samples16` (a song's samples are the biggest thing the game holds; the file
// had no more than 16 bits anyway); WAV files and clips made in code keep floats in -1..1 in
// `samples`. One of the two is empty.
struct AudioPcm {
  PcmSamples samples;
  PcmSamples16 samples16;
  int channels = 0;
  int sampleRate = 0;
  // Set while the samples are still being decoded; null for a clip decoded whole.
  std::shared_ptr<PcmFill> fill = nullptr;

  std::size_t sampleCount() const { return samples16.empty() ? samples.size() : samples16.size(); }
  // One sample as a float in -1..1, whichever way it is kept.
  float sample(std::size_t i) const { return samples16.empty() ? samples[i] : samples16[i] * (1.0f / 32768.0f); }
  std::size_t byteSize() const {
    return samples.capacity() * sizeof(float) + samples16.capacity() * sizeof(std::int16_t);
  }
  std::int64_t frames() const { return channels > 0 ? static_cast<std::int64_t>(sampleCount()) / channels : 0; }
  // The frames a voice plays: all of them, or up to where a decode that ran ahead failed.
  std::int64_t playableFrames() const {
    return fill ? std::min(frames(), fill->end.load(std::memory_order_acquire)) : frames();
  }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// What a file is expected to hold; Auto looks at the bytes.
enum class AudioFileType { Auto, Mpeg, Wav };

// Turns MP3 or WAV bytes into PCM. Never throws: a file it cannot read whole gives an error text.
class AudioDecoder {
 public:
  struct Result {
    std::shared_ptr<AudioPcm> pcm;  // null on failure
    std::string error;
    bool ok() const { return pcm != nullptr; }
  };
  using Progress = std::function<void(float)>;

  static Result Decode(const unsigned char* data, size_t size, AudioFileType type, const Progress& progress = {},
                       const std::atomic<bool>* cancel = nullptr);
  static Result DecodeWav(const unsigned char* data, size_t size);
  // A WAV file's format and where its samples lie, checked as DecodeWav checks it, so that the
  // samples can be converted later (a sound effect that is never played never is).
  struct WavLayout {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    bool isFloat = false;
    size_t dataOffset = 0;
    size_t frames = 0;
  };
  static std::string ReadWavLayout(const unsigned char* data, size_t size, WavLayout& layout);
  static std::shared_ptr<AudioPcm> DecodeWavSamples(const unsigned char* data, const WavLayout& layout);
  static Result DecodeMp3(const unsigned char* data, size_t size, const Progress& progress = {},
                          const std::atomic<bool>* cancel = nullptr);
  // Auto when the bytes look like neither.
  static AudioFileType Sniff(const unsigned char* data, size_t size);

  // A WAV file of the samples: bits 8, 16, 24 or 32 for integer PCM, -32 for 32-bit float.
  static std::vector<unsigned char> EncodeWav(const AudioPcm& pcm, int bits = 16);
};

// Decodes MP3 bytes a piece at a time into a clip's samples, so play can start after the first
// piece. One thread at a time drives it; the mixer may read the samples meanwhile (see PcmFill).
class Mp3Stream {
 public:
  ~Mp3Stream();
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  // Checks the whole stream and decodes up to the format; null with the reason in error.
  static std::unique_ptr<Mp3Stream> Open(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string* error);
  // Decodes about this many more frames; false once the stream is over (finished, or failed with
  // error() set, the clip then ending at the last frame decoded).
  bool DecodeMore(std::int64_t frames);
  // Splits what is left into pieces of about this many frames that decode on their own, so that
  // several threads share the work; false (DecodeMore then goes on alone) when the stream cannot be
  // split. Each piece's decoder starts a few frames early, which leaves it in the state it would be
  // in had it decoded everything before: the samples are the same as from one decoder.
  bool SplitRest(std::int64_t pieceFrames);
  // After SplitRest, from any thread, several at once: decodes the next piece nobody has taken;
  // false once none is left. `ended` is set for the one caller whose piece ended the stream.
  bool DecodeNextPiece(bool* ended = nullptr);
  bool finished() const { return finished_; }
  const std::string& error() const { return error_; }
  const std::shared_ptr<AudioPcm>& pcm() const { return pcm_; }

 private:
  Mp3Stream() = default;
  bool Pump(std::int64_t until);
  void End(std::string error);
  void DecodePiece(int piece);

  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::shared_ptr<AudioPcm> pcm_;
  size_t start_ = 0;
  size_t fed_ = 0;
  std::int64_t written_ = 0;
  int frameSamples_ = 0;
  std::vector<size_t> frameStarts_;  // where every frame of the stream starts, then its end
  // The output frame where some whole frame of the stream starts: the rest follow at fixed steps.
  std::int64_t anchorFrame_ = -1;
  std::int64_t anchorOutput_ = 0;
  std::int64_t firstFrame_ = -1;  // the first frame the first decoder has decoded
  std::int64_t lastFrame_ = -1;   // and the last
  struct Pieces;
  std::unique_ptr<Pieces> pieces_;
  bool finished_ = false;
  std::string error_;
};

}  // namespace engine
