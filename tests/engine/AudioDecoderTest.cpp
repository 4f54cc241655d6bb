/*
 * Tests the decoder directly on byte buffers, without a host. Committed tones are measured for
 * format, loudness and pitch, encoded WAV data is decoded again, and damaged or hand-built files
 * probe the error reasons and limits. The last test splits an MP3 stream into pieces, lets two
 * threads decode them and requires exactly the samples of a single decoder. MP3 results hold
 * 16-bit samples and WAV results floats, so helpers that serve both read through the common sample
 * accessor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/io/Files.h"

namespace {

using engine::AudioDecoder;
using engine::AudioFileType;
using engine::AudioPcm;

std::vector<unsigned char> Fixture(const std::string& name) {
  auto bytes = engine::Files::ReadBytes(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/" + name);
  // Names the missing file at once, then goes on with empty bytes, so the decode that follows
  // fails too.
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or(std::vector<unsigned char>{});
}

float Peak(const AudioPcm& pcm) {
  float peak = 0.0f;
  for (size_t i = 0; i < pcm.sampleCount(); ++i) peak = std::max(peak, std::abs(pcm.sample(i)));
  return peak;
}

// Zero crossings per second of the first channel, which is twice the tone's frequency.
double ToneFrequency(const AudioPcm& pcm) {
  int crossings = 0;
  for (std::int64_t i = 1; i < pcm.frames(); ++i) {
    float a = pcm.sample((i - 1) * pcm.channels), b = pcm.sample(i * pcm.channels);
    // Zero counts as positive, so a wave that passes exactly through zero is counted once, not
    // twice.
    if ((a < 0.0f) != (b < 0.0f)) ++crossings;
  }
  // A 440 Hz tone lasting one second changes sign about 880 times, and half of that is 440.
  return crossings / pcm.seconds() / 2.0;
}

TEST(AudioDecoderTest, DecodesCommittedTonesWithTheirFormat) {
  struct Case {
    const char* file;
    int channels;
    int rate;
    double seconds;
    double frequency;
  };
  const Case cases[] = {
      {"tone440_mono_44k.mp3", 1, 44100, 1.0, 440},      {"tone1k_stereo_48k.mp3", 2, 48000, 0.5, 1000},
      {"tone440_16bit_stereo.wav", 2, 44100, 0.25, 440}, {"tone440_24bit_mono.wav", 1, 48000, 0.25, 440},
      {"tone440_float_mono.wav", 1, 48000, 0.1, 440},    {"tone440_8bit_mono.wav", 1, 22050, 0.25, 440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = Fixture(c.file);
    // Auto makes the decoder recognise MP3 and WAV from the bytes alone, as no file name is
    // passed.
    auto result = AudioDecoder::Decode(bytes.data(), bytes.size(), AudioFileType::Auto);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.pcm->channels, c.channels);
    EXPECT_EQ(result.pcm->sampleRate, c.rate);
    // MP3 frames round the length up to whole frames unless the encoder's gap data trims them.
    EXPECT_NEAR(result.pcm->seconds(), c.seconds, 0.03);
    EXPECT_NEAR(Peak(*result.pcm), 0.5f, 0.06f);
    // The tolerance is 3 percent, so the 440 Hz tones may measure between about 427 and 453.
    EXPECT_NEAR(ToneFrequency(*result.pcm), c.frequency, c.frequency * 0.03);
    // An MP3 is kept as 16-bit samples, in half the memory of floats; a WAV file as floats.
    const bool mp3 = std::string(c.file).ends_with(".mp3");
    EXPECT_EQ(result.pcm->samples16.empty(), !mp3);
    EXPECT_EQ(result.pcm->samples.empty(), mp3);
  }
}

TEST(AudioDecoderTest, WavRoundTripKeepsSamplesForEverySampleSize) {
  AudioPcm pcm;
  pcm.channels = 2;
  pcm.sampleRate = 32000;
  // The channels carry different signals, a sine on the first and a constant on the second, so
  // swapped or mixed channels would fail the comparison.
  for (int i = 0; i < 1000; ++i) pcm.samples.push_back(std::sin(i * 0.05f) * 0.8f), pcm.samples.push_back(-0.25f);
  struct Case {
    int bits;
    float tolerance;
  };
  // The tolerances follow the sample size: an 8-bit step is 1/128, or about 0.008, and fits within
  // 0.01, while a 16-bit step of 1/32768 fits within 1/30000. The -32 entry allows no difference
  // at all.
  for (auto c : {Case{8, 1.0f / 100}, Case{16, 1.0f / 30000}, Case{24, 1e-6f}, Case{32, 1e-6f}, Case{-32, 0.0f}}) {
    SCOPED_TRACE(c.bits);
    auto bytes = AudioDecoder::EncodeWav(pcm, c.bits);
    auto result = AudioDecoder::DecodeWav(bytes.data(), bytes.size());
    ASSERT_TRUE(result.ok()) << result.error;
    // Asserted before the loop, which indexes both vectors by the length of the original.
    ASSERT_EQ(result.pcm->samples.size(), pcm.samples.size());
    EXPECT_EQ(result.pcm->sampleRate, 32000);
    for (size_t i = 0; i < pcm.samples.size(); ++i) ASSERT_NEAR(result.pcm->samples[i], pcm.samples[i], c.tolerance);
  }
}

TEST(AudioDecoderTest, RefusesTruncatedAndForeignBytesWithAReason) {
  auto mp3 = Fixture("tone440_mono_44k.mp3");
  auto wav = Fixture("tone440_16bit_stereo.wav");
  std::string text = "<html><body>404 Not Found</body></html>";
  std::vector<unsigned char> noise(5000);
  unsigned state = 12345;
  // A fixed seed gives the same noise on each run. The top byte is taken because the low bits of
  // such a generator repeat after short periods.
  for (auto& b : noise) b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    AudioFileType type;
    const char* reason;
  };
  // The forced type matters: WAV bytes declared as Mpeg must be refused, not quietly recognised as
  // WAV. A wrong kind of file and a cut one are told apart by the reason.
  const Case cases[] = {
      {"mp3 cut mid-frame", {mp3.begin(), mp3.begin() + mp3.size() / 2 + 7}, AudioFileType::Mpeg, "truncated"},
      {"mp3 cut inside the first frame", {mp3.begin(), mp3.begin() + 100}, AudioFileType::Mpeg, "truncated"},
      {"mp3 cut after a few frames", {mp3.begin(), mp3.begin() + 209 * 10}, AudioFileType::Mpeg, "truncated"},
      {"error page as mp3", {text.begin(), text.end()}, AudioFileType::Mpeg, "not an MP3"},
      {"noise as mp3", noise, AudioFileType::Auto, "MP3"},
      {"wav as mp3", wav, AudioFileType::Mpeg, "not an MP3"},
      {"wav cut in its data", {wav.begin(), wav.begin() + 3000}, AudioFileType::Wav, "truncated"},
      {"wav cut in its header", {wav.begin(), wav.begin() + 30}, AudioFileType::Wav, "truncated"},
      {"empty", {}, AudioFileType::Auto, "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // For the empty case data() may be null, so the size has to be looked at before any byte.
    auto result = AudioDecoder::Decode(c.bytes.data(), c.bytes.size(), c.type);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
}

TEST(AudioDecoderTest, FloatWavSamplesBeyondRangeAreClampedAndNonNumbersSilenced) {
  // 1e300 is beyond a float: an infinity in a 32-bit file, a huge finite number in a 64-bit one.
  const double values[] = {0.5, 2.0, -1e30, 1e30, std::nan(""), -HUGE_VAL, 1e300};
  for (int bits : {32, 64}) {
    SCOPED_TRACE(bits);
    // Finite values beyond the range go to the nearer limit, so 2.0 becomes 1 and -1e30 becomes
    // -1. Infinities and the not-a-number value become 0.
    const float expected[] = {0.5f, 1.0f, -1.0f, 1.0f, 0.0f, 0.0f, bits == 64 ? 1.0f : 0.0f};
    std::vector<unsigned char> file;
    auto put = [&](std::uint64_t v, int bytes) {
      // Writes the lowest byte first, the order WAV files use: put(3, 2) appends 3 and then 0.
      for (int i = 0; i < bytes; ++i) file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { file.insert(file.end(), t, t + 4); };
    // Seven values take 28 bytes at 32 bits and 56 bytes at 64.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(std::size(values) * bits / 8);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes. It covers 4 for WAVE, 24 for the format
    // chunk, 8 for the data chunk's header, and the data: 64 in the 32-bit file.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(3, 2);  // float samples
    put(1, 2);
    put(8000, 4);
    // Bytes per second, 32000 for the 32-bit mono file; the next field is the size of one frame, 4
    // bytes there.
    put(8000 * bits / 8, 4);
    put(bits / 8, 2);
    put(bits, 2);
    tag("data");
    put(dataBytes, 4);
    for (double v : values) {
      if (bits == 32) {
        float f = static_cast<float>(v);
        std::uint32_t raw;
        // Copies the bit pattern, since a cast to an integer would convert the value.
        std::memcpy(&raw, &f, 4);
        put(raw, 4);
      } else {
        std::uint64_t raw;
        std::memcpy(&raw, &v, 8);
        put(raw, 8);
      }
    }
    auto result = AudioDecoder::Decode(file.data(), file.size(), AudioFileType::Auto);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.pcm->samples.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(result.pcm->samples[i], expected[i]) << i;
  }
}

// An info frame's byte count is the file's word, not a promise: a short file that claims gigabytes
// decodes what it holds without reserving for the claim.
TEST(AudioDecoderTest, ShortFileClaimingAHugeLengthDecodesWhatItHolds) {
  const unsigned char header[] = {0xFF, 0xFB, 0x90, 0x64};  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
  // The frame size follows from the header: 144 * 128000 / 44100 is about 417.9, cut to 417
  // because the padding bit is not set.
  constexpr size_t kFrame = 417;
  std::vector<unsigned char> file(kFrame * 4, 0);
  for (size_t f = 0; f < 4; ++f) std::copy(header, header + 4, file.begin() + f * kFrame);
  // Info tag after the stereo side information: flags "byte count present", then the count.
  const unsigned char info[] = {'I', 'n', 'f', 'o', 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xF0};
  // The tag sits 36 bytes into the first frame, after 4 header bytes and 32 bytes of side
  // information. It claims almost 4.3 billion bytes, while the file holds 4 * 417 = 1668.
  std::copy(std::begin(info), std::end(info), file.begin() + 4 + 32);
  auto result = AudioDecoder::Decode(file.data(), file.size(), AudioFileType::Auto);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.pcm->channels, 2);
  EXPECT_LE(result.pcm->frames(), 4 * 1152);
  // Checks capacity, not size, because memory reserved for the claim would show only there. Four
  // stereo frames need at most 4 * 1152 * 2 values, which is this limit.
  EXPECT_LE(result.pcm->samples16.capacity(), 8u * 1152u);
}

}  // namespace

TEST(AudioDecoderTest, AStreamSplitIntoPiecesOnTwoThreadsGivesTheSamplesOfOneDecoder) {
  struct Case {
    std::string path;
    std::int64_t pieceFrames;  // in frames of the stream
  };
  const std::string songs = std::string(DRAVONQUIL_SOURCE_DIR) + "/assets/StreamingAssets/";
  const std::string tones = std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/";
  // Pieces of one frame put a piece's start at every place in the decoder's cycles; a song at
  // its own piece size has a piece that ends with the file.
  const std::vector<Case> cases = {{tones + "tone440_mono_44k.mp3", 1},
                                   {tones + "tone1k_stereo_48k.mp3", 3},
                                   {songs + "MaryLamb_WexoCats_preview.mp3", 1},
                                   {songs + "MaryLamb_WexoCats_preview.mp3", 7},
                                   {songs + "TwinkleTwinkle_WexoCats.mp3", 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " in pieces of " + std::to_string(c.pieceFrames));
    auto read = engine::Files::ReadBytes(c.path);
    ASSERT_TRUE(read.has_value());
    // The encoded bytes are shared and const, so both threads can read them while the stream
    // decodes.
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*read));
    const auto whole = AudioDecoder::DecodeMp3(bytes->data(), bytes->size());
    ASSERT_TRUE(whole.ok()) << whole.error;
    std::string error;
    auto stream = engine::Mp3Stream::Open(bytes, &error);
    ASSERT_NE(stream, nullptr) << error;
    // The first decoder does 16 frames before the rest is split, so the result also has to join up
    // where that decoder stops and the pieces begin.
    ASSERT_TRUE(stream->DecodeMore(16 * 1152));
    ASSERT_TRUE(stream->SplitRest(c.pieceFrames * 1152));
    EXPECT_FALSE(stream->DecodeMore(1152)) << "the first decoder has handed on";
    std::atomic<int> ends{0};
    // Both threads run this loop, taking pieces until none are left. Just one piece may report
    // that it reached the end of the file, whichever thread gets it.
    auto work = [&] {
      bool ended = false;
      while (stream->DecodeNextPiece(&ended)) ends += ended ? 1 : 0;
    };
    std::thread other(work);
    // The test's own thread is the second worker. The join comes before the checks, so the samples
    // are read only after both have stopped writing.
    work();
    other.join();
    EXPECT_EQ(ends.load(), 1);
    EXPECT_TRUE(stream->finished());
    EXPECT_EQ(stream->error(), "");
    const AudioPcm& pcm = *stream->pcm();
    EXPECT_EQ(pcm.fill->ready.load(), whole.pcm->frames());
    ASSERT_EQ(pcm.playableFrames(), whole.pcm->frames());
    // Equal sizes are asserted first because the comparison below reads that many bytes from both
    // buffers.
    ASSERT_EQ(pcm.samples16.size(), whole.pcm->samples16.size());
    EXPECT_EQ(
        std::memcmp(pcm.samples16.data(), whole.pcm->samples16.data(), pcm.samples16.size() * sizeof(std::int16_t)), 0);
  }
}
