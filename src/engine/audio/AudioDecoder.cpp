#include "engine/audio/AudioDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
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
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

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
    return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
  }
  switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(ReadLe16(p)) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(ReadLe32(p)) / 2147483648.0);
  }
}

// --- MP3 frame walk: finds where the stream starts and whether it was cut short ---

struct FrameHeader {
  int length = 0;
  int sampleRate = 0;
  int channels = 0;
  int version = 0;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
  int layer = 0;    // 1, 2 or 3
};

bool ParseFrameHeader(const unsigned char* p, size_t avail, FrameHeader& out) {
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
  if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  int layer = 4 - layerBits;
  int padding = (p[2] >> 1) & 1;
  int kbps = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
  int rate = kRates[version][rateIndex];
  int bitrate = kbps * 1000;
  if (layer == 1) {
    out.length = (12 * bitrate / rate + padding) * 4;
  } else if (layer == 3 && version != 3) {
    out.length = 72 * bitrate / rate + padding;
  } else {
    out.length = 144 * bitrate / rate + padding;
  }
  out.sampleRate = rate;
  out.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
  out.version = version;
  out.layer = layer;
  return out.length > 4;
}

size_t SkipId3v2(const unsigned char* data, size_t size) {
  size_t offset = 0;
  // Some files carry more than one tag in a row.
  while (offset + 10 <= size && std::memcmp(data + offset, "ID3", 3) == 0) {
    const unsigned char* h = data + offset;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80) break;
    size_t tagSize = (static_cast<size_t>(h[6]) << 21) | (static_cast<size_t>(h[7]) << 14) |
                     (static_cast<size_t>(h[8]) << 7) | static_cast<size_t>(h[9]);
    size_t total = 10 + tagSize + ((h[5] & 0x10) ? 10 : 0);
    offset += total;
  }
  return offset;
}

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
  size_t sideInfo = h.version == 3 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  size_t at = 4 + sideInfo;
  if (at + 12 > static_cast<size_t>(h.length)) return -1;
  const unsigned char* p = frame + at;
  if (std::memcmp(p, "Xing", 4) != 0 && std::memcmp(p, "Info", 4) != 0) return -1;
  std::uint32_t flags = ReadBe32(p + 4);
  if (!(flags & 1)) return -1;
  return static_cast<long>(ReadBe32(p + 8));
}

struct StreamCheck {
  size_t start = 0;
  long frames = 0;  // audio frames the bytes really hold
  std::string error;
};

StreamCheck CheckMp3Stream(const unsigned char* data, size_t size) {
  StreamCheck check;
  size_t offset = SkipId3v2(data, size);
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
    if (next == size || (next < size && ParseFrameHeader(data + next, size - next, n) && n.sampleRate == h.sampleRate &&
                         n.layer == h.layer)) {
      offset = at;
      first = h;
      found = true;
      break;
    }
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
      break;
    }
    if (static_cast<size_t>(h.length) > remaining) {
      check.error = "the file is truncated (inside an audio frame)";
      return check;
    }
    at += static_cast<size_t>(h.length);
    ++frames;
  }
  check.frames = frames;
  // The info frame counts the audio frames after itself.
  if (check.error.empty() && promised > 0 && frames - 1 < promised) {
    check.error =
        "the file is truncated (" + std::to_string(frames - 1) + " of " + std::to_string(promised) + " audio frames)";
  }
  return check;
}

void InitMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
  });
}

}  // namespace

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
  if (type == AudioFileType::Wav) return DecodeWav(data, size);
  if (sniffed == AudioFileType::Wav) return Fail("not an MP3 stream (the file is a WAV file)");
  return DecodeMp3(data, size, progress, cancel);
}

AudioDecoder::Result AudioDecoder::DecodeWav(const unsigned char* data, size_t size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return Fail("not a WAV file (no RIFF/WAVE header)");
  }
  int channels = 0, rate = 0, bits = 0;
  bool isFloat = false, haveFormat = false;
  size_t at = 12;
  while (at + 8 <= size) {
    const unsigned char* chunk = data + at;
    std::uint32_t chunkSize = ReadLe32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || body + chunkSize > size) return Fail("the WAV format chunk is truncated");
      std::uint16_t tag = ReadLe16(data + body);
      channels = ReadLe16(data + body + 2);
      rate = static_cast<int>(ReadLe32(data + body + 4));
      bits = ReadLe16(data + body + 14);
      if (tag == kWaveExtensible && chunkSize >= 40) tag = ReadLe16(data + body + 24);
      if (tag == kWaveFloat) {
        isFloat = true;
      } else if (tag != kWavePcm) {
        return Fail("unsupported WAV encoding " + std::to_string(tag) + " (PCM and float only)");
      }
      bool bitsOk = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      if (!bitsOk) return Fail("unsupported WAV sample size of " + std::to_string(bits) + " bits");
      if (channels < 1 || channels > 8) return Fail("unsupported WAV channel count " + std::to_string(channels));
      if (rate < 1000 || rate > 384000) return Fail("unsupported WAV sample rate " + std::to_string(rate));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail("the WAV data comes before its format");
      size_t available = size - body;
      if (chunkSize > available) {
        return Fail("the file is truncated (" + std::to_string(available) + " of " + std::to_string(chunkSize) +
                    " data bytes)");
      }
      size_t bytesPerSample = static_cast<size_t>(bits / 8);
      size_t frameBytes = bytesPerSample * static_cast<size_t>(channels);
      size_t frames = chunkSize / frameBytes;
      auto pcm = std::make_shared<AudioPcm>();
      pcm->channels = channels;
      pcm->sampleRate = rate;
      pcm->samples.resize(frames * static_cast<size_t>(channels));
      const unsigned char* p = data + body;
      for (size_t i = 0; i < pcm->samples.size(); ++i, p += bytesPerSample) {
        pcm->samples[i] = ReadSample(p, bits, isFloat);
      }
      Result r;
      r.pcm = std::move(pcm);
      return r;
    }
    at = body + chunkSize + (chunkSize & 1);
  }
  return Fail(haveFormat ? "the file is truncated (no WAV data chunk)" : "the file is truncated (no WAV format chunk)");
}

namespace {

using HandlePtr = std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)>;

// A feed-mode decoder that gives float samples at the file's own rate.
HandlePtr NewFeedHandle(std::string& error) {
  InitMpg123Once();
  int err = MPG123_OK;
  HandlePtr handle(mpg123_new(nullptr, &err), [](mpg123_handle* h) {
    if (h) mpg123_delete(h);
  });
  if (!handle) {
    error = std::string("the MP3 decoder could not start: ") + mpg123_plain_strerror(err);
    return handle;
  }
  mpg123_handle* mh = handle.get();
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(mh) != MPG123_OK) {
    error = std::string("the MP3 decoder failed: ") + mpg123_strerror(mh);
    return HandlePtr(nullptr, [](mpg123_handle*) {});
  }
  return handle;
}

}  // namespace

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
  size_t fed = check.start;
  bool formatKnown = false;
  while (fed < size) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return Fail("the decode was cancelled");
    size_t inSize = std::min(kChunk, size - fed);
    if (mpg123_feed(mh, data + fed, inSize) != MPG123_OK) {
      return Fail(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
    }
    fed += inSize;
    while (true) {
      size_t done = 0;
      int rc = mpg123_read(mh, out.data(), out.size(), &done);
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
          if (estimate > 0) pcm->samples.reserve(static_cast<size_t>(estimate + 1152) * static_cast<size_t>(channels));
        }
        pcm->channels = channels;
        pcm->sampleRate = static_cast<int>(rate);
        formatKnown = true;
      } else if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE) {
        return Fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
      }
      if (done > 0) {
        const float* f = reinterpret_cast<const float*>(out.data());
        pcm->samples.insert(pcm->samples.end(), f, f + done / sizeof(float));
      }
      if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    }
    if (progress) progress(static_cast<float>(fed) / static_cast<float>(size));
  }
  if (!formatKnown || pcm->channels < 1 || pcm->samples.empty()) return Fail("not an MP3 stream (nothing decoded)");
  pcm->samples.resize(static_cast<size_t>(pcm->frames()) * static_cast<size_t>(pcm->channels));
  if (pcm->samples.capacity() > pcm->samples.size() + pcm->samples.size() / 8) pcm->samples.shrink_to_fit();
  Result r;
  r.pcm = std::move(pcm);
  return r;
}

struct Mp3Stream::Handle {
  HandlePtr mh{nullptr, [](mpg123_handle*) {}};
};

Mp3Stream::~Mp3Stream() = default;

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
  StreamCheck check = CheckMp3Stream(data, size);
  if (!check.error.empty()) return fail(check.error);
  std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
  stream->handle_ = std::make_unique<Handle>();
  std::string startError;
  stream->handle_->mh = NewFeedHandle(startError);
  if (!stream->handle_->mh) return fail(startError);
  mpg123_handle* mh = stream->handle_->mh.get();
  stream->bytes_ = std::move(bytes);
  stream->fed_ = check.start;
  stream->out_.resize(16 * 1024);
  // Feeds until the decoder knows the format; no samples come before it.
  constexpr size_t kFeed = 16 * 1024;
  while (true) {
    size_t done = 0;
    int rc = mpg123_read(mh, stream->out_.data(), stream->out_.size(), &done);
    if (rc == MPG123_NEW_FORMAT) break;
    if (rc != MPG123_NEED_MORE) return fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
    if (stream->fed_ >= size) return fail("not an MP3 stream (nothing decoded)");
    size_t inSize = std::min(kFeed, size - stream->fed_);
    if (mpg123_feed(mh, data + stream->fed_, inSize) != MPG123_OK) {
      return fail(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
    }
    stream->fed_ += inSize;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh, &rate, &channels, &encoding);
  if (channels < 1 || rate < 1) return fail("not an MP3 stream (nothing decoded)");
  // The samples are sized once, for the length the stream states (exact with an encoder's info
  // frame), capped by the frames present; a shorter decode ends the clip where it stops.
  const std::int64_t present = static_cast<std::int64_t>(check.frames) * 1152;
  const off_t stated = mpg123_length(mh);
  const std::int64_t total = stated > 0 ? std::min<std::int64_t>(stated, present) : present;
  if (total <= 0) return fail("not an MP3 stream (nothing decoded)");
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->sampleRate = static_cast<int>(rate);
  pcm->samples.resize(static_cast<size_t>(total) * static_cast<size_t>(channels));
  pcm->fill = std::make_shared<PcmFill>();
  pcm->fill->end.store(total, std::memory_order_release);
  stream->pcm_ = std::move(pcm);
  return stream;
}

void Mp3Stream::End(std::string error) {
  finished_ = true;
  error_ = std::move(error);
  // Whatever was not decoded is not part of the clip.
  pcm_->fill->end.store(written_, std::memory_order_release);
}

bool Mp3Stream::DecodeMore(std::int64_t frames) {
  if (finished_) return false;
  return Pump(written_ + std::max<std::int64_t>(1, frames));
}

bool Mp3Stream::Pump(std::int64_t until) {
  mpg123_handle* mh = handle_->mh.get();
  const unsigned char* data = bytes_->data();
  const size_t size = bytes_->size();
  const int channels = pcm_->channels;
  const std::int64_t capacity = pcm_->frames();
  constexpr size_t kFeed = 16 * 1024;
  while (written_ < until) {
    size_t done = 0;
    int rc = mpg123_read(mh, out_.data(), out_.size(), &done);
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int ch = 0, encoding = 0;
      mpg123_getformat(mh, &rate, &ch, &encoding);
      if (ch != channels || rate != pcm_->sampleRate) {
        End("the MP3 stream changes its format midway");
        return false;
      }
    } else if (rc != MPG123_OK && rc != MPG123_NEED_MORE && rc != MPG123_DONE) {
      End(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh));
      return false;
    }
    if (done > 0) {
      const auto got = static_cast<std::int64_t>(done / sizeof(float)) / channels;
      const std::int64_t take = std::min(got, capacity - written_);
      if (take > 0) {
        std::memcpy(pcm_->samples.data() + static_cast<size_t>(written_) * channels, out_.data(),
                    static_cast<size_t>(take) * channels * sizeof(float));
        written_ += take;
        pcm_->fill->ready.store(written_, std::memory_order_release);
      }
    }
    if (rc == MPG123_DONE || (rc == MPG123_NEED_MORE && fed_ >= size) || written_ >= capacity) {
      End({});
      return false;
    }
    if (rc == MPG123_NEED_MORE) {
      size_t inSize = std::min(kFeed, size - fed_);
      if (mpg123_feed(mh, data + fed_, inSize) != MPG123_OK) {
        End(std::string("the MP3 decoder failed: ") + mpg123_strerror(mh));
        return false;
      }
      fed_ += inSize;
    }
  }
  return true;
}

std::vector<unsigned char> AudioDecoder::EncodeWav(const AudioPcm& pcm, int bits) {
  bool isFloat = bits == -32;
  int bytes = isFloat ? 4 : bits / 8;
  std::vector<unsigned char> out;
  out.reserve(44 + pcm.samples.size() * static_cast<size_t>(bytes));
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
  std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * static_cast<size_t>(bytes));
  putText("RIFF");
  put32(36 + dataBytes);
  putText("WAVE");
  putText("fmt ");
  put32(16);
  put16(isFloat ? kWaveFloat : kWavePcm);
  put16(static_cast<std::uint32_t>(pcm.channels));
  put32(static_cast<std::uint32_t>(pcm.sampleRate));
  put32(static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * bytes));
  put16(static_cast<std::uint32_t>(pcm.channels * bytes));
  put16(static_cast<std::uint32_t>(isFloat ? 32 : bits));
  putText("data");
  put32(dataBytes);
  for (float s : pcm.samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    if (isFloat) {
      std::uint32_t v;
      std::memcpy(&v, &c, 4);
      put32(v);
    } else if (bits == 8) {
      out.push_back(static_cast<unsigned char>(std::clamp<long>(std::lround(c * 128.0f) + 128, 0, 255)));
    } else if (bits == 16) {
      long v = std::clamp<long>(std::lround(c * 32768.0f), -32768, 32767);
      put16(static_cast<std::uint32_t>(v) & 0xFFFF);
    } else if (bits == 24) {
      long v = std::clamp<long>(std::lround(c * 8388608.0f), -8388608, 8388607);
      out.push_back(static_cast<unsigned char>(v & 0xFF));
      out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
      out.push_back(static_cast<unsigned char>((v >> 16) & 0xFF));
    } else {
      long long v = std::clamp<long long>(std::llround(c * 2147483648.0), -2147483648LL, 2147483647LL);
      put32(static_cast<std::uint32_t>(v));
    }
  }
  return out;
}

}  // namespace engine
