#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded audio: interleaved float samples in -1..1 at the file's own rate and channel count.
struct AudioPcm {
  std::vector<float> samples;
  int channels = 0;
  int sampleRate = 0;

  std::int64_t frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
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
  static Result DecodeMp3(const unsigned char* data, size_t size, const Progress& progress = {},
                          const std::atomic<bool>* cancel = nullptr);
  // Auto when the bytes look like neither.
  static AudioFileType Sniff(const unsigned char* data, size_t size);

  // A WAV file of the samples: bits 8, 16, 24 or 32 for integer PCM, -32 for 32-bit float.
  static std::vector<unsigned char> EncodeWav(const AudioPcm& pcm, int bits = 16);
};

}  // namespace engine
