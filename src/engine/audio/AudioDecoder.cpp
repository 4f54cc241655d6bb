/*
 * Turns WAV and MP3 bytes into PCM samples and writes PCM back out as WAV. A whole-file decode
 * sniffs the bytes, then either reads the WAV chunks directly or walks the MP3 frames before
 * handing them to mpg123. The streaming decoder does the same walk, sizes its sample buffer once,
 * and fills it in order from a single decoder. After a split it drops that decoder, and worker
 * threads each take numbered pieces of the remaining frames, writing to separate ranges of the
 * same buffer. Readers follow the shared fill: `ready` rises as samples become whole, and `end`
 * drops to the real length when decoding stops. The order is open, decode until a full frame has
 * landed, split at most once, then take pieces until none are left.
 */
#include "engine/audio/AudioDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// Built byte by byte, so the pointer needs no alignment and the host's byte order doesn't matter.
// The caller must have checked that four bytes are there. The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// MP3 info frames store their flags and frame count high byte first, unlike the WAV fields.
std::uint32_t ReadBe32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

AudioDecoder::Result Fail(std::string text) {
  AudioDecoder::Result r;
  r.error = std::move(text);
  return r;
}

// --- WAV ---

constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
// With this tag the real encoding sits further into the format chunk, where ReadWavLayout looks it
// up.
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

// Integer samples are divided by half their range, so the lowest value is exactly -1 and 16-bit
// 32767 gives about 0.99997. The caller guarantees bits / 8 readable bytes and a size that
// ReadWavLayout accepts; the default case relies on that to mean 32 bits.
float ReadSample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    // Float files may hold anything; what leaves here stays a finite sample in -1..1.
    double d;
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      d = f;
    } else {
      std::memcpy(&d, p, 8);
    }
    // The clamp runs on the double, before narrowing, so a huge 64-bit value can't overflow the
    // float. NaN and infinities become silence.
    return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
  }
  switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
    // about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(ReadLe16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the sample's sign bit becomes the
      // word's; the shift back down then extends it. FF FF FF becomes 0xFFFFFF00, which is -256,
      // and shifts to -1.
      std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(ReadLe32(p)) / 2147483648.0);
  }
}

// --- MP3 frame walk: finds where the stream starts and whether it was cut short ---

struct FrameHeader {
  // In bytes, header included, so adding it to a frame's start gives where the next header should
  // be.
  int length = 0;
  int sampleRate = 0;
  int channels = 0;
  int version = 0;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
  int layer = 0;    // 1, 2 or 3
};

// Reads four bytes and computes the rest, so the length may reach past `avail`; callers check that
// themselves. FF FB 90 00 is MPEG-1 layer 3 at 128 kbps and 44100 Hz without padding: 144 * 128000
// / 44100 gives 417 bytes, two channels.
bool ParseFrameHeader(const unsigned char* p, size_t avail, FrameHeader& out) {
  // The first table is for MPEG-1, the second serves both MPEG-2 and MPEG-2.5. Rows are layers 1
  // to 3, columns the header's bitrate index.
  static constexpr int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                               {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                               {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                              {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                               {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                               {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static constexpr int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  if (avail < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  int version = (p[1] >> 3) & 3;
  int layerBits = (p[1] >> 1) & 3;
  int bitrateIndex = p[2] >> 4;
  int rateIndex = (p[2] >> 2) & 3;
  // Reserved values are refused here, which also keeps the zero row of kRates from being used as a
  // divisor. Bitrate index 0 means a free format, whose frame length can't be worked out from the
  // header.
  if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  // The header numbers layers backwards: bits 1 mean layer 3, bits 3 mean layer 1.
  int layer = 4 - layerBits;
  int padding = (p[2] >> 1) & 1;
  int kbps = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
  int rate = kRates[version][rateIndex];
  int bitrate = kbps * 1000;
  if (layer == 1) {
    // Layer 1 counts in slots of four bytes, so the division must round down before the
    // multiplication, and padding adds a whole slot.
    out.length = (12 * bitrate / rate + padding) * 4;
  } else if (layer == 3 && version != 3) {
    // These frames hold 576 samples instead of 1152, hence half the factor: 64 kbps at 22050 Hz
    // gives 208 bytes.
    out.length = 72 * bitrate / rate + padding;
  } else {
    out.length = 144 * bitrate / rate + padding;
  }
  out.sampleRate = rate;
  out.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
  out.version = version;
  out.layer = layer;
  // A frame must be longer than its own header, so a walk that adds the length moves forward at
  // each step.
  return out.length > 4;
}

// Returns the offset of the first byte after the leading tags. The result can exceed `size` when a
// tag claims more bytes than there are; CheckMp3Stream reads that as a truncated file.
size_t SkipId3v2(const unsigned char* data, size_t size) {
  size_t offset = 0;
  // Some files carry more than one tag in a row.
  while (offset + 10 <= size && std::memcmp(data + offset, "ID3", 3) == 0) {
    const unsigned char* h = data + offset;
    // Tag sizes use seven bits a byte, so a set top bit means this isn't a valid tag header and
    // the skipping stops.
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80) break;
    // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257; with the ten-byte header the tag takes 267
    // bytes, or 277 when the flag for a footer is set.
    size_t tagSize = (static_cast<size_t>(h[6]) << 21) | (static_cast<size_t>(h[7]) << 14) |
                     (static_cast<size_t>(h[8]) << 7) | static_cast<size_t>(h[9]);
    size_t total = 10 + tagSize + ((h[5] & 0x10) ? 10 : 0);
    offset += total;
  }
  return offset;
}

// Tells a normal end of file from a damaged one: known tags and zero padding may follow the last
// frame without meaning that audio is missing.
bool IsTrailingTag(const unsigned char* p, size_t remaining) {
  auto startsWith = [&](const char* tag) {
    size_t n = std::strlen(tag);
    return remaining >= n && std::memcmp(p, tag, n) == 0;
  };
  if (startsWith("TAG") || startsWith("APETAGEX") || startsWith("LYRICS") || startsWith("ID3")) return true;
  return std::all_of(p, p + remaining, [](unsigned char c) { return c == 0; });
}

// The frame count an encoder's info frame promises, or -1.
long InfoFrameCount(const unsigned char* frame, const FrameHeader& h) {
  if (h.layer != 3) return -1;
  // The info tag sits where the audio data would start, after the four-byte header and the side
  // information, whose size depends on version and channels. For MPEG-1 stereo that is byte 36.
  size_t sideInfo = h.version == 3 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  size_t at = 4 + sideInfo;
  // The tag name, flags and count take twelve bytes, and all must lie inside the frame.
  // CheckMp3Stream passes a first frame that fits in the data, so this bound covers the reads
  // below.
  if (at + 12 > static_cast<size_t>(h.length)) return -1;
  const unsigned char* p = frame + at;
  if (std::memcmp(p, "Xing", 4) != 0 && std::memcmp(p, "Info", 4) != 0) return -1;
  std::uint32_t flags = ReadBe32(p + 4);
  // The lowest flag says whether a frame count follows; without it the next four bytes mean
  // something else.
  if (!(flags & 1)) return -1;
  return static_cast<long>(ReadBe32(p + 8));
}

struct StreamCheck {
  size_t start = 0;
  long frames = 0;  // audio frames the bytes really hold
  std::string error;
};

// `starts`, when given, gets where every frame starts, then where the last one ends.
StreamCheck CheckMp3Stream(const unsigned char* data, size_t size, std::vector<size_t>* starts = nullptr) {
  StreamCheck check;
  size_t offset = SkipId3v2(data, size);
  // Past the end means a tag was cut short; exactly at the end means the file holds tags and
  // nothing else.
  if (offset >= size) {
    check.error = offset > size ? "the file is truncated (inside its tag)" : "not an MP3 stream (no audio frames)";
    return check;
  }
  // The first frame is where two valid headers follow each other (or one frame fills the rest).
  constexpr size_t kSearchLimit = 64 * 1024;
  size_t searchEnd = std::min(size, offset + kSearchLimit);
  FrameHeader first;
  bool found = false;
  for (size_t at = offset; at + 4 <= searchEnd; ++at) {
    FrameHeader h;
    if (!ParseFrameHeader(data + at, size - at, h)) continue;
    size_t next = at + static_cast<size_t>(h.length);
    FrameHeader n;
    // A chance sync pattern in junk rarely has a second header just where its length points, with
    // the same rate and layer. A frame ending exactly at the end of the data needs no successor.
    if (next == size || (next < size && ParseFrameHeader(data + next, size - next, n) && n.sampleRate == h.sampleRate &&
                         n.layer == h.layer)) {
      offset = at;
      first = h;
      found = true;
      break;
    }
    // Right after the tags, an overlong frame is taken as a cut file. Further on it may be a false
    // match inside junk, so the search goes on.
    if (next > size && at == offset) {
      check.error = "the file is truncated (inside the first audio frame)";
      return check;
    }
  }
  if (!found) {
    check.error = "not an MP3 stream (no audio frames)";
    return check;
  }
  check.start = offset;
  long promised = InfoFrameCount(data + offset, first);
  long frames = 0;
  size_t at = offset;
  while (at < size) {
    FrameHeader h;
    size_t remaining = size - at;
    if (!ParseFrameHeader(data + at, remaining, h)) {
      if (!IsTrailingTag(data + at, remaining) && remaining < 4)
        check.error = "the file is truncated (inside a frame header)";
      // Bytes that are no header end the walk. They count as truncation when fewer than four are
      // left and they are neither a tag nor zeros, since that looks like the start of another
      // header.
      break;
    }
    if (static_cast<size_t>(h.length) > remaining) {
      check.error = "the file is truncated (inside an audio frame)";
      return check;
    }
    // Pushed after the length check, so the list holds complete frames, in ascending order as
    // FrameAt's binary search needs.
    if (starts) starts->push_back(at);
    at += static_cast<size_t>(h.length);
    ++frames;
  }
  // The closing entry makes the list one longer than the frame count, so frame i spans entry i to
  // entry i + 1; five frames give six entries.
  if (starts) starts->push_back(at);
  check.frames = frames;
  // The info frame counts the audio frames after itself.
  if (check.error.empty() && promised > 0 && frames - 1 < promised) {
    // The info frame was walked too, so it is taken off: 81 frames walked against 100 promised
    // reads "80 of 100".
    check.error =
        "the file is truncated (" + std::to_string(frames - 1) + " of " + std::to_string(promised) + " audio frames)";
  }
  return check;
}

// Decoders may be created on several threads at once, so the set-up goes through call_once. From
// API version 46 on, mpg123 needs no such call.
void InitMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
  });
}

}  // namespace

// Looks at the first bytes and nothing more. Auto as a result means "not recognised", not a
// failure; a WAV header is tested first, and its size field isn't checked.
AudioFileType AudioDecoder::Sniff(const unsigned char* data, size_t size) {
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    return AudioFileType::Wav;
  }
  if (size >= 3 && std::memcmp(data, "ID3", 3) == 0) return AudioFileType::Mpeg;
  FrameHeader h;
  if (ParseFrameHeader(data, size, h)) return AudioFileType::Mpeg;
  return AudioFileType::Auto;
}

AudioDecoder::Result AudioDecoder::Decode(const unsigned char* data, size_t size, AudioFileType type,
                                          const Progress& progress, const std::atomic<bool>* cancel) {
  if (!data || size == 0) return Fail("the file is empty");
  AudioFileType sniffed = Sniff(data, size);
  if (type == AudioFileType::Auto) {
    // Unknown bytes go to the MP3 reader, which may find frames after some leading junk.
    type = sniffed == AudioFileType::Wav ? AudioFileType::Wav : AudioFileType::Mpeg;
  }
  // An explicit WAV type wins over what was sniffed, so other bytes get ReadWavLayout's header
  // error. Progress and cancel reach the MP3 path alone.
  if (type == AudioFileType::Wav) return DecodeWav(data, size);
  // Refused here, because the frame search could otherwise find false headers among the WAV
  // samples.
  if (sniffed == AudioFileType::Wav) return Fail("not an MP3 stream (the file is a WAV file)");
  return DecodeMp3(data, size, progress, cancel);
}

AudioDecoder::Result AudioDecoder::DecodeWav(const unsigned char* data, size_t size) {
  WavLayout layout;
  std::string error = ReadWavLayout(data, size, layout);
  if (!error.empty()) return Fail(std::move(error));
  Result r;
  r.pcm = DecodeWavSamples(data, layout);
  return r;
}

// Walks the chunks from byte 12 and returns an empty string on success. The layout is written once
// everything has been checked, so a failed call leaves it as it was. No samples are converted,
// which keeps this cheap enough to learn a clip's length.
std::string AudioDecoder::ReadWavLayout(const unsigned char* data, size_t size, WavLayout& layout) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return "not a WAV file (no RIFF/WAVE header)";
  }
  int channels = 0, rate = 0, bits = 0;
  bool isFloat = false, haveFormat = false;
  size_t at = 12;
  while (at + 8 <= size) {
    const unsigned char* chunk = data + at;
    std::uint32_t chunkSize = ReadLe32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || body + chunkSize > size) return "the WAV format chunk is truncated";
      std::uint16_t tag = ReadLe16(data + body);
      channels = ReadLe16(data + body + 2);
      rate = static_cast<int>(ReadLe32(data + body + 4));
      bits = ReadLe16(data + body + 14);
      // The extensible form keeps the real encoding in the first two bytes of its sub-format
      // field, 24 bytes into the chunk.
      if (tag == kWaveExtensible && chunkSize >= 40) tag = ReadLe16(data + body + 24);
      if (tag == kWaveFloat) {
        isFloat = true;
      } else if (tag != kWavePcm) {
        return "unsupported WAV encoding " + std::to_string(tag) + " (PCM and float only)";
      }
      bool bitsOk = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      if (!bitsOk) return "unsupported WAV sample size of " + std::to_string(bits) + " bits";
      // Together with the sample size check this keeps the frame size below from being zero.
      if (channels < 1 || channels > 8) return "unsupported WAV channel count " + std::to_string(channels);
      if (rate < 1000 || rate > 384000) return "unsupported WAV sample rate " + std::to_string(rate);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size comes from the format, so data that precedes it can't be measured.
      if (!haveFormat) return "the WAV data comes before its format";
      // The loop condition guarantees that body is at most size, so this can't wrap.
      size_t available = size - body;
      if (chunkSize > available) {
        return "the file is truncated (" + std::to_string(available) + " of " + std::to_string(chunkSize) +
               " data bytes)";
      }
      size_t frameBytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(channels);
      layout.channels = channels;
      layout.sampleRate = rate;
      layout.bits = bits;
      layout.isFloat = isFloat;
      layout.dataOffset = body;
      // A frame is one sample for each channel. The division drops an incomplete last frame: 1003
      // bytes of 16-bit stereo, four bytes a frame, give 250 frames.
      layout.frames = chunkSize / frameBytes;
      return {};
    }
    // Chunks are padded to an even length that their size doesn't include: after a 5-byte body the
    // next chunk starts 6 bytes on.
    at = body + chunkSize + (chunkSize & 1);
  }
  return haveFormat ? "the file is truncated (no WAV data chunk)" : "the file is truncated (no WAV format chunk)";
}

// Has no bounds checks of its own: the layout must come from a successful ReadWavLayout over these
// same bytes.
std::shared_ptr<AudioPcm> AudioDecoder::DecodeWavSamples(const unsigned char* data, const WavLayout& layout) {
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = layout.channels;
  pcm->sampleRate = layout.sampleRate;
  pcm->samples.resize(layout.frames * static_cast<size_t>(layout.channels));
  const size_t bytesPerSample = static_cast<size_t>(layout.bits / 8);
  const unsigned char* p = data + layout.dataOffset;
  float* out = pcm->samples.data();
  const size_t count = pcm->samples.size();
  if (!layout.isFloat && layout.bits == 16) {
    // The usual sound effect, in a loop the compiler can vectorise: the same values as ReadSample.
    for (size_t i = 0; i < count; ++i) {
      std::int16_t v;
      std::memcpy(&v, p + 2 * i, 2);
      out[i] = static_cast<float>(v) / 32768.0f;
    }
  } else {
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) out[i] = ReadSample(p, layout.bits, layout.isFloat);
  }
  return pcm;
}

namespace {

using HandlePtr = std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)>;

// A feed-mode decoder that gives 16-bit samples at the file's own rate.
HandlePtr NewFeedHandle(std::string& error, bool gapless = true) {
  InitMpg123Once();
  int err = MPG123_OK;
  // The deleter travels with the pointer, so a handle is freed on every early return of its owner.
  HandlePtr handle(mpg123_new(nullptr, &err), [](mpg123_handle* h) {
    if (h) mpg123_delete(h);
  });
  if (!handle) {
    error = std::string("the MP3 decoder could not start: ") + mpg123_plain_strerror(err);
    return handle;
  }
  mpg123_handle* mh = handle.get();
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Gapless decoding trims the encoder's padding at the start and end. Pieces turn it off, as they
  // need each frame at its full size.
  if (!gapless) mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  // Clears the accepted formats, then admits 16-bit output alone at each rate the library knows.
  // The code that copies decoded bytes as int16 relies on this.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(mh) != MPG123_OK) {
    // The message must be taken while the handle still exists; it is freed on return.
    error = std::string("the MP3 decoder failed: ") + mpg123_strerror(mh);
    return HandlePtr(nullptr, [](mpg123_handle*) {});
  }
  return handle;
}

}  // namespace

// Feeds the stream in 64 KB chunks and drains the decoder after each. The frame walk comes first,
// so a truncated file fails before any decoding. Any error drops what was decoded so far.
AudioDecoder::Result AudioDecoder::DecodeMp3(const unsigned char* data, size_t size, const Progress& progress,
                                             const std::atomic<bool>* cancel) {
  if (!data || size == 0) return Fail("the file is empty");
  StreamCheck check = CheckMp3Stream(data, size);
  if (!check.error.empty()) return Fail(check.error);

  std::string startError;
  HandlePtr handle = NewFeedHandle(startError);
  if (!handle) return Fail(startError);
  mpg123_handle* mh = handle.get();

  auto pcm = std::make_shared<AudioPcm>();
  std::vector<unsigned char> out(64 * 1024);
  constexpr size_t kChunk = 64 * 1024;
  // Starts at the first real frame, past tags and leading junk.
  size_t fed = check.start;
  bool formatKnown = false;
  while (fed < size) {
    // Tested once a chunk, so a cancel takes effect after at most 64 KB more input.
    if (cancel && cancel->load(std::memory_order_relaxed)) return Fail("the decode was cancelled");
    size_t inSize = std::min(kChunk, size - fed);
    if (mpg123_feed(mh, data + fed, inSize) != MPG123_OK) {
      return Fail(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
    }
    fed += inSize;
    while (true) {
      size_t done = 0;
      int rc = mpg123_read(mh, out.data(), out.size(), &done);
      // The decoder reports the format before the first samples, so channels and rate are set
      // before anything is appended. A repeated report with the same values is accepted.
      if (rc == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(mh, &rate, &channels, &encoding);
        if (formatKnown && (channels != pcm->channels || rate != pcm->sampleRate)) {
          return Fail("the MP3 stream changes its format midway");
        }
        if (!formatKnown) {
          // The decoder's length estimate (exact with an encoder's info frame) saves regrowing.
          // The estimate comes from the file's own header, so it is capped by the frames present.
          off_t estimate = std::min<off_t>(mpg123_length(mh), static_cast<off_t>(check.frames) * 1152);
          // The library returns a negative number when it can't tell the length; the vector then
          // simply grows. With 100 frames present the cap is 115200.
          if (estimate > 0) {
            pcm->samples16.reserve(static_cast<size_t>(estimate + 1152) * static_cast<size_t>(channels));
          }
        }
        pcm->channels = channels;
        pcm->sampleRate = static_cast<int>(rate);
        formatKnown = true;
      } else if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE) {
        return Fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
      }
      // Samples can arrive together with a request for more input, so they are taken before the
      // loop is left.
      if (done > 0) {
        const auto* f = reinterpret_cast<const std::int16_t*>(out.data());
        pcm->samples16.insert(pcm->samples16.end(), f, f + done / sizeof(std::int16_t));
      }
      if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    }
    if (progress) progress(static_cast<float>(fed) / static_cast<float>(size));
  }
  if (!formatKnown || pcm->channels < 1 || pcm->samples16.empty()) return Fail("not an MP3 stream (nothing decoded)");
  pcm->samples16.resize(static_cast<size_t>(pcm->frames()) * static_cast<size_t>(pcm->channels));
  // Shrinking usually copies the samples, so it is done when more than an eighth is spare:
  // 8,000,000 samples may keep 1,000,000 unused.
  if (pcm->samples16.capacity() > pcm->samples16.size() + pcm->samples16.size() / 8) pcm->samples16.shrink_to_fit();
  Result r;
  r.pcm = std::move(pcm);
  return r;
}

struct Mp3Stream::Handle {
  // Starts out null with a deleter that does nothing; assigning the result of NewFeedHandle brings
  // the real deleter with it.
  HandlePtr mh{nullptr, [](mpg123_handle*) {}};
};

namespace {

// A frame's bit reservoir reaches at most 511 bytes back, some frames at low bit rates; the
// filter banks remember one frame. A decoder that starts this many frames early has forgotten
// that it started late, but for where it stands in the synthesis window's cycle of 16 steps:
// it starts a multiple of 16 frames after the first decoder did, which leaves the rounding the same.
constexpr std::int64_t kWarmUpFrames = 8;
constexpr std::int64_t kSynthesisCycle = 16;
constexpr size_t kFeedBytes = 16 * 1024;

// Whether the decoder's new format differs from the one the samples were sized for.
bool FormatChanged(mpg123_handle* mh, const AudioPcm& pcm) {
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh, &rate, &channels, &encoding);
  return channels != pcm.channels || rate != pcm.sampleRate;
}

// The index of the frame starting at this byte, or -1.
std::int64_t FrameAt(const std::vector<size_t>& starts, size_t at) {
  // The last entry is an end, not a start, so it is left out of the search. With starts 0, 417 and
  // 835, byte 417 gives 1, while 400 and 835 give -1.
  if (starts.size() < 2) return -1;
  auto it = std::lower_bound(starts.begin(), starts.end() - 1, at);
  if (it == starts.end() - 1 || *it != at) return -1;
  return it - starts.begin();
}

}  // namespace

// What the pieces share: which are taken, which are done, and how far the samples are whole.
struct Mp3Stream::Pieces {
  std::int64_t first = 0;   // the stream frame piece 0 starts at
  std::int64_t frames = 0;  // stream frames a piece
  int count = 0;
  // A ticket counter. It runs past `count` once the pieces are used up, which callers take as
  // "nothing left".
  std::atomic<int> next{0};
  // Changed under the mutex but read without it by the decoding workers. A failure sets it to
  // `count`, which tells pieces not yet started to skip their work.
  std::atomic<int> firstOpen{0};  // the first piece not done; the one that may publish as it goes
  // Guards the completion state below. The `reached` and `errors` slots are written by their own
  // worker before it takes the lock, and others read them after seeing `done` under it.
  std::mutex mutex;
  std::vector<std::int64_t> reached;  // the output frame each piece got to
  std::vector<std::string> errors;
  std::vector<char> done;
  int doneCount = 0;
  std::int64_t whole = 0;      // the samples are whole up to here
  std::int64_t failedAt = -1;  // where a piece failed, the clip then ending there
  std::string failure;
};

// Defined after Handle and Pieces, since deleting them needs their full definitions.
Mp3Stream::~Mp3Stream() = default;

// Returns a stream whose format is known and whose buffer is sized, but with no samples yet;
// DecodeMore produces the first ones. On failure it returns null and sets the error when one is
// asked for.
std::unique_ptr<Mp3Stream> Mp3Stream::Open(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                           std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return std::unique_ptr<Mp3Stream>();
  };
  if (!bytes || bytes->empty()) return fail("the file is empty");
  const unsigned char* data = bytes->data();
  const size_t size = bytes->size();
  if (AudioDecoder::Sniff(data, size) == AudioFileType::Wav) return fail("not an MP3 stream (the file is a WAV file)");
  // The whole frame walk first: a file cut short is refused before any of it plays.
  std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
  StreamCheck check = CheckMp3Stream(data, size, &stream->frameStarts_);
  if (!check.error.empty()) return fail(check.error);
  stream->handle_ = std::make_unique<Handle>();
  std::string startError;
  stream->handle_->mh = NewFeedHandle(startError);
  if (!stream->handle_->mh) return fail(startError);
  mpg123_handle* mh = stream->handle_->mh.get();
  // `data` stays valid after the move: it points into the vector, which the stream now keeps
  // alive.
  stream->bytes_ = std::move(bytes);
  stream->start_ = check.start;
  stream->fed_ = check.start;
  // Feeds until the decoder knows the format; no samples come before it.
  while (true) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t done = 0;
    int rc = mpg123_decode_frame(mh, &num, &audio, &done);
    if (rc == MPG123_NEW_FORMAT) break;
    if (rc != MPG123_NEED_MORE) return fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
    // The whole file was fed and the decoder still found no format.
    if (stream->fed_ >= size) return fail("not an MP3 stream (nothing decoded)");
    size_t inSize = std::min(kFeedBytes, size - stream->fed_);
    if (mpg123_feed(mh, data + stream->fed_, inSize) != MPG123_OK) {
      return fail(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
    }
    stream->fed_ += inSize;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh, &rate, &channels, &encoding);
  if (channels < 1 || rate < 1) return fail("not an MP3 stream (nothing decoded)");
  // Samples a frame for one channel. An error from the library becomes 0, which makes SplitRest
  // refuse and leaves sequential decoding working.
  stream->frameSamples_ = std::max(0, mpg123_spf(mh));
  // The samples are sized once, for the length the stream states (exact with an encoder's info
  // frame), capped by the frames present; a shorter decode ends the clip where it stops.
  const std::int64_t present = static_cast<std::int64_t>(check.frames) * 1152;
  const off_t stated = mpg123_length(mh);
  const std::int64_t total = stated > 0 ? std::min<std::int64_t>(stated, present) : present;
  if (total <= 0) return fail("not an MP3 stream (nothing decoded)");
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->sampleRate = static_cast<int>(rate);
  // The buffer must not grow later: readers and several workers hold positions in it, and a regrow
  // would move the samples under them.
  pcm->samples16.resize(static_cast<size_t>(total) * static_cast<size_t>(channels));
  pcm->fill = std::make_shared<PcmFill>();
  pcm->fill->end.store(total, std::memory_order_release);
  stream->pcm_ = std::move(pcm);
  return stream;
}

// An empty error is a normal end. `written_` must be final before the call, and `end` is stored
// before the wake, so a woken reader finds the real length.
void Mp3Stream::End(std::string error) {
  finished_ = true;
  error_ = std::move(error);
  // Whatever was not decoded is not part of the clip.
  pcm_->fill->end.store(written_, std::memory_order_release);
  pcm_->fill->Wake();
}

// Decodes at least one more frame's worth even for zero or a negative count, so a loop around it
// makes progress. False means the stream has ended or was split.
bool Mp3Stream::DecodeMore(std::int64_t frames) {
  if (finished_ || pieces_) return false;
  return Pump(written_ + std::max<std::int64_t>(1, frames));
}

// Works one MP3 frame at a time, so it can pass `until` by part of a frame. It returns false after
// calling End, whether for an error, a full buffer or the end of the file.
bool Mp3Stream::Pump(std::int64_t until) {
  mpg123_handle* mh = handle_->mh.get();
  const unsigned char* data = bytes_->data();
  const size_t size = bytes_->size();
  const int channels = pcm_->channels;
  const std::int64_t capacity = pcm_->frames();
  while (written_ < until) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t done = 0;
    int rc = mpg123_decode_frame(mh, &num, &audio, &done);
    if (rc == MPG123_NEW_FORMAT) {
      if (FormatChanged(mh, *pcm_)) {
        End("the MP3 stream changes its format midway");
        return false;
      }
      continue;
    }
    if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE) {
      End(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
      return false;
    }
    if (rc == MPG123_OK) {
      // Bytes to frames: 4608 bytes are 2304 samples, or 1152 stereo frames.
      const auto got = static_cast<std::int64_t>(done / sizeof(std::int16_t)) / channels;
      // Where the frame sits in the stream, for the pieces that may decode the rest.
      const std::int64_t frame = FrameAt(frameStarts_, start_ + static_cast<size_t>(mpg123_framepos(mh)));
      // A frame that isn't in the walked list, or doesn't follow its predecessor, breaks the
      // arithmetic the pieces rest on. The value -2 rules out a split for good; decoding in order
      // goes on.
      if (frame < 0 || (lastFrame_ >= 0 && frame != lastFrame_ + 1)) {
        anchorFrame_ = -2;
      } else if (anchorFrame_ != -2) {
        // The anchor is the first frame to come out whole, as earlier ones may have been trimmed.
        // Later frames must land at fixed steps from it: if frame 2 is written at 47 with 1152
        // samples a frame, frame 10 must start at 47 + 8 * 1152 = 9263.
        if (got == frameSamples_ && anchorFrame_ < 0) {
          anchorFrame_ = frame;
          anchorOutput_ = written_;
        } else if (anchorFrame_ >= 0 && written_ != anchorOutput_ + (frame - anchorFrame_) * frameSamples_) {
          anchorFrame_ = -2;
        }
      }
      if (firstFrame_ < 0) firstFrame_ = frame;
      lastFrame_ = frame;
      const std::int64_t take = std::min(got, capacity - written_);
      if (take > 0) {
        std::memcpy(pcm_->samples16.data() + static_cast<size_t>(written_) * channels, audio,
                    static_cast<size_t>(take) * channels * sizeof(std::int16_t));
        written_ += take;
        // Stored with release after the copy, so a reader that loads it with acquire finds the
        // samples in place.
        pcm_->fill->ready.store(written_, std::memory_order_release);
        pcm_->fill->Wake();
      }
      if (written_ >= capacity) {
        End({});
        return false;
      }
      continue;
    }
    // The decoder wants more but the file is used up: a normal end.
    if (rc == MPG123_DONE || fed_ >= size) {
      End({});
      return false;
    }
    size_t inSize = std::min(kFeedBytes, size - fed_);
    if (mpg123_feed(mh, data + fed_, inSize) != MPG123_OK) {
      End(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
      return false;
    }
    fed_ += inSize;
  }
  return true;
}

// Divides the frames not yet decoded among pieces. A false return changes nothing, so the caller
// can go on with DecodeMore. `pieces_` itself has no lock, so the split must be finished before
// workers ask for pieces.
bool Mp3Stream::SplitRest(std::int64_t pieceFrames) {
  if (finished_ || pieces_ || anchorFrame_ < 0 || firstFrame_ < 0 || frameSamples_ <= 0 || lastFrame_ < anchorFrame_) {
    return false;
  }
  // Only when what was decoded so far lines up with the frames: the pieces go on from the next one.
  if (written_ != anchorOutput_ + (lastFrame_ + 1 - anchorFrame_) * frameSamples_) return false;
  // One less than the list's size, because of its closing entry.
  const auto streamFrames = static_cast<std::int64_t>(frameStarts_.size()) - 1;
  const std::int64_t first = lastFrame_ + 1;
  if (first >= streamFrames) return false;
  auto pieces = std::make_unique<Pieces>();
  pieces->first = first;
  // Output frames become whole stream frames: 441000 / 1152 gives 382 a piece. With 10000 frames
  // left, the rounding up below makes 27 pieces, the last with 68 frames.
  pieces->frames = std::max<std::int64_t>(1, pieceFrames / frameSamples_);
  pieces->count = static_cast<int>((streamFrames - first + pieces->frames - 1) / pieces->frames);
  pieces->reached.assign(static_cast<size_t>(pieces->count), 0);
  pieces->errors.resize(static_cast<size_t>(pieces->count));
  pieces->done.assign(static_cast<size_t>(pieces->count), 0);
  pieces_ = std::move(pieces);
  // Each piece creates its own decoder. DecodeMore tests `pieces_` first, so nothing reaches for
  // this handle afterwards.
  handle_.reset();
  return true;
}

// Meant to be called by several workers at once; each call decodes one piece. It returns false
// when no piece was left to take, and `ended` becomes true for the one call that completes the
// stream.
bool Mp3Stream::DecodeNextPiece(bool* ended) {
  if (ended) *ended = false;
  if (!pieces_) return false;
  Pieces& p = *pieces_;
  // Each caller needs a distinct number and nothing more, so relaxed order is enough.
  const int piece = p.next.fetch_add(1, std::memory_order_relaxed);
  if (piece >= p.count) return false;
  // Runs outside the lock, so pieces decode in parallel; the lock covers the bookkeeping alone.
  DecodePiece(piece);
  std::lock_guard lock(p.mutex);
  p.done[static_cast<size_t>(piece)] = 1;
  ++p.doneCount;
  // The samples are whole up to the first piece not done, or up to where a piece failed.
  if (p.failedAt < 0) {
    int open = p.firstOpen.load(std::memory_order_relaxed);
    // Pieces finish in any order but count in sequence. With 0 and 2 done this stops at 1; once 1
    // is done it moves on to 3. An error in a later piece likewise waits until all before it are
    // done.
    while (open < p.count && p.done[static_cast<size_t>(open)]) {
      if (!p.errors[static_cast<size_t>(open)].empty()) {
        p.failedAt = p.reached[static_cast<size_t>(open)];
        p.failure = p.errors[static_cast<size_t>(open)];
        break;
      }
      ++open;
    }
    if (p.failedAt >= 0) {
      p.whole = p.failedAt;
      open = p.count;
    } else if (open < p.count) {
      // Everything before the first open piece is whole, so the limit is the output position where
      // that piece starts.
      p.whole = std::min(pcm_->frames(), anchorOutput_ + (p.first + open * p.frames - anchorFrame_) * frameSamples_);
    } else {
      // All pieces are done, and the last may have stopped short of its computed end, so its own
      // figure is used.
      p.whole = p.reached.back();
    }
    p.firstOpen.store(open, std::memory_order_relaxed);
  }
  std::atomic<std::int64_t>& ready = pcm_->fill->ready;
  std::int64_t current = ready.load(std::memory_order_relaxed);
  // Raises `ready` but never lowers it: the worker on the first open piece may already have
  // published beyond this point.
  while (current < p.whole && !ready.compare_exchange_weak(current, p.whole, std::memory_order_release)) {
  }
  // The last piece to finish closes the stream. End wakes the readers itself, so the other branch
  // does it for the rest.
  if (p.doneCount == p.count && !finished_) {
    written_ = p.whole;
    End(p.failure);
    if (ended) *ended = true;
  } else {
    pcm_->fill->Wake();
  }
  return true;
}

// Decodes one piece with a private decoder into that piece's own range of the buffer. The outcome
// is left in its slots, and DecodeNextPiece decides what it means for the clip.
void Mp3Stream::DecodePiece(int piece) {
  Pieces& p = *pieces_;
  const auto index = static_cast<size_t>(piece);
  const std::int64_t capacity = pcm_->frames();
  const int channels = pcm_->channels;
  const auto streamFrames = static_cast<std::int64_t>(frameStarts_.size()) - 1;
  const std::int64_t from = p.first + piece * p.frames;
  const std::int64_t to = std::min(streamFrames, from + p.frames);
  const bool last = to == streamFrames;
  // The same anchor arithmetic that Pump verified, so neighbouring pieces meet without a gap or an
  // overlap.
  auto outputOf = [&](std::int64_t frame) { return anchorOutput_ + (frame - anchorFrame_) * frameSamples_; };
  std::int64_t reached = std::min(capacity, outputOf(from));
  auto finish = [&](std::string error) {
    p.reached[index] = reached;
    p.errors[index] = std::move(error);
  };
  // A piece after one that failed is not part of the clip.
  if (p.firstOpen.load(std::memory_order_relaxed) >= p.count) return finish({});
  std::string startError;
  // The pieces decode frames as they are, each one whole: the first decoder trimmed the start.
  HandlePtr handle = NewFeedHandle(startError, false);
  if (!handle) return finish(startError);
  mpg123_handle* mh = handle.get();
  const unsigned char* data = bytes_->data();
  std::int64_t warmFrom = from - kWarmUpFrames;
  // Moves back to a multiple of 16 frames after the first decoded one. With first frame 1 and a
  // piece at 101, the warm-up start 93 is 92 past it, 12 over a multiple, so it becomes 81. The
  // double remainder keeps the result right for negative distances, and the next line stops at the
  // first frame.
  warmFrom -= ((warmFrom - firstFrame_) % kSynthesisCycle + kSynthesisCycle) % kSynthesisCycle;
  warmFrom = std::max(warmFrom, firstFrame_);
  const size_t feedFrom = frameStarts_[static_cast<size_t>(warmFrom)];
  // Two frames past the piece, so the decoder has what it looks at beyond the last one; the last
  // piece takes the rest of the file, as the first decoder would.
  const size_t feedTo = last || to + 2 >= streamFrames ? bytes_->size() : frameStarts_[static_cast<size_t>(to + 2)];
  size_t fed = feedFrom;
  std::int64_t frame = -1;
  while (reached < capacity) {
    off_t num = 0;
    unsigned char* audio = nullptr;
    size_t done = 0;
    int rc = mpg123_decode_frame(mh, &num, &audio, &done);
    if (rc == MPG123_NEW_FORMAT) {
      if (FormatChanged(mh, *pcm_)) return finish("the MP3 stream changes its format midway");
      continue;
    }
    if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE) {
      return finish(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
    }
    if (rc == MPG123_OK) {
      const std::int64_t at = FrameAt(frameStarts_, feedFrom + static_cast<size_t>(mpg123_framepos(mh)));
      // Past the frames walked (after junk the decoder skipped) the frames follow on.
      if (at >= 0) {
        // The decoder counts positions from the first byte it was fed, hence the added feedFrom
        // above.
        frame = at;
      } else if (last && frame >= 0) {
        ++frame;
      } else {
        return finish("the MP3 stream is damaged: a frame out of place");
      }
      // Warm-up frames are decoded for the decoder's state and their samples dropped.
      if (frame < from) continue;
      if (frame >= to && !last) break;
      const auto got = static_cast<std::int64_t>(done / sizeof(std::int16_t)) / channels;
      // A short or displaced frame would shift everything after it, so the piece fails here
      // instead.
      if (got != frameSamples_ || outputOf(frame) != reached) {
        return finish("the MP3 stream is damaged: a frame out of place");
      }
      const std::int64_t take = std::min(got, capacity - reached);
      std::memcpy(pcm_->samples16.data() + static_cast<size_t>(reached) * channels, audio,
                  static_cast<size_t>(take) * channels * sizeof(std::int16_t));
      reached += take;
      // Samples of a later piece must not be published while an earlier one has holes. If this
      // piece becomes the first open one midway, its next frame publishes all it has so far.
      if (p.firstOpen.load(std::memory_order_relaxed) == piece) {
        // The first piece not done shows its progress at once: the mixer may be waiting for it.
        std::atomic<std::int64_t>& ready = pcm_->fill->ready;
        std::int64_t current = ready.load(std::memory_order_relaxed);
        while (current < reached && !ready.compare_exchange_weak(current, reached, std::memory_order_release)) {
        }
        pcm_->fill->Wake();
      }
      continue;
    }
    if (rc == MPG123_DONE || fed >= feedTo) break;
    size_t inSize = std::min(kFeedBytes, feedTo - fed);
    if (mpg123_feed(mh, data + fed, inSize) != MPG123_OK) {
      return finish(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
    }
    fed += inSize;
  }
  // The next piece starts at a fixed position, so stopping early would leave a hole of zeros. The
  // last piece may end short; the clip is then cut there.
  if (!last && reached < std::min(capacity, outputOf(to)))
    return finish("the MP3 stream is damaged: a piece ended early");
  finish({});
}

// Takes 8, 16, 24 or 32 for integers and -32 for 32-bit float. The 44-byte header is followed by
// the samples, low byte first.
std::vector<unsigned char> AudioDecoder::EncodeWav(const AudioPcm& pcm, int bits) {
  bool isFloat = bits == -32;
  int bytes = isFloat ? 4 : bits / 8;
  std::vector<unsigned char> out;
  const size_t count = pcm.sampleCount();
  out.reserve(44 + count * static_cast<size_t>(bytes));
  auto put16 = [&](std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto putText = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
  };
  std::uint32_t dataBytes = static_cast<std::uint32_t>(count * static_cast<size_t>(bytes));
  putText("RIFF");
  // The RIFF size leaves out its own name and size field: 44 - 8 = 36 bytes of header, plus the
  // data.
  put32(36 + dataBytes);
  putText("WAVE");
  putText("fmt ");
  put32(16);
  put16(isFloat ? kWaveFloat : kWavePcm);
  put16(static_cast<std::uint32_t>(pcm.channels));
  put32(static_cast<std::uint32_t>(pcm.sampleRate));
  // Bytes a second, then bytes a frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
  put32(static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * bytes));
  put16(static_cast<std::uint32_t>(pcm.channels * bytes));
  put16(static_cast<std::uint32_t>(isFloat ? 32 : bits));
  putText("data");
  put32(dataBytes);
  for (size_t i = 0; i < count; ++i) {
    float c = std::clamp(pcm.sample(i), -1.0f, 1.0f);
    if (isFloat) {
      std::uint32_t v;
      std::memcpy(&v, &c, 4);
      put32(v);
    } else if (bits == 8) {
      // Back to unsigned with silence at 128. Full scale comes to 256 and is held at 255.
      out.push_back(static_cast<unsigned char>(std::clamp<long>(std::lround(c * 128.0f) + 128, 0, 255)));
    } else if (bits == 16) {
      // The same scale as ReadSample, so a decoded 16-bit sample returns to its old value. Only
      // 1.0 overflows, coming to 32768, and the clamp makes it 32767.
      long v = std::clamp<long>(std::lround(c * 32768.0f), -32768, 32767);
      put16(static_cast<std::uint32_t>(v) & 0xFFFF);
    } else if (bits == 24) {
      long v = std::clamp<long>(std::lround(c * 8388608.0f), -8388608, 8388607);
      out.push_back(static_cast<unsigned char>(v & 0xFF));
      out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
      out.push_back(static_cast<unsigned char>((v >> 16) & 0xFF));
    } else {
      // Scaled as a double, since the limit 2147483647 has no exact float, and clamped as a long
      // long because 1.0 gives 2147483648, one more than 32 bits can hold signed.
      long long v = std::clamp<long long>(std::llround(c * 2147483648.0), -2147483648LL, 2147483647LL);
      put32(static_cast<std::uint32_t>(v));
    }
  }
  return out;
}

}  // namespace engine
