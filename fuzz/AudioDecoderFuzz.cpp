/*
 * Decodes each input twice, once by its sniffed type and once with a reader named outright, and
 * holds both results to the same rules: an error text, or whole frames of finite samples.
 */
#include <cmath>

#include "FuzzSupport.h"
#include "engine/audio/AudioDecoder.h"

namespace {

void CheckResult(const engine::AudioDecoder::Result& result) {
  using fuzzsupport::Check;
  if (!result.ok()) {
    Check(!result.error.empty(), "a refused file says why");
    return;
  }
  const engine::AudioPcm& pcm = *result.pcm;
  Check(pcm.channels > 0 && pcm.sampleRate > 0, "decoded audio has channels and a rate");
  // Check aborts on failure, so channels is above zero by the time it divides. With 2 channels, 7
  // samples would leave half a frame and fail.
  Check(pcm.samples.size() % static_cast<std::size_t>(pcm.channels) == 0, "samples come in whole frames");
  for (float s : pcm.samples) Check(std::isfinite(s), "samples are finite");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::AudioDecoder;
  using engine::AudioFileType;
  CheckResult(AudioDecoder::Decode(data, size, AudioFileType::Auto));
  // The sniffer sends most inputs one way; try the other reader on the same bytes too.
  if (AudioDecoder::Sniff(data, size) == AudioFileType::Wav) {
    CheckResult(AudioDecoder::Decode(data, size, AudioFileType::Mpeg));
  } else {
    CheckResult(AudioDecoder::Decode(data, size, AudioFileType::Wav));
  }
  return 0;
}
