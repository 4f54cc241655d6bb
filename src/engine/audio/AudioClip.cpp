#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/FileAddress.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// A song of some minutes is a few MB of MP3 and a long WAV some tens; anything past this is not a
// clip, and would be read whole into memory before decoding.
constexpr std::size_t kMaxAudioFileBytes = 256u * 1024u * 1024u;

std::string StemOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

struct Decoded {
  std::shared_ptr<AudioPcm> pcm;
  // A WAV file keeps its bytes, its samples converted when first played.
  std::shared_ptr<const std::vector<unsigned char>> wavBytes;
  AudioDecoder::WavLayout wavLayout;
  std::string error;
  bool ok() const { return pcm != nullptr || wavBytes != nullptr; }
};

Decoded DecodeSource(const std::string& path, std::shared_ptr<const std::vector<unsigned char>> bytes,
                     AudioFileType type, const AudioDecoder::Progress& progress, const std::atomic<bool>* cancel) {
  Decoded d;
  if (!bytes) {
    auto fileBytes = Files::ReadBytes(path, kMaxAudioFileBytes);
    if (!fileBytes) {
      d.error = "cannot read " + DisplayPath(path);
      return d;
    }
    bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*fileBytes));
  }
  const bool wav =
      type == AudioFileType::Wav ||
      (type == AudioFileType::Auto && AudioDecoder::Sniff(bytes->data(), bytes->size()) == AudioFileType::Wav);
  if (wav && !bytes->empty()) {
    d.error = AudioDecoder::ReadWavLayout(bytes->data(), bytes->size(), d.wavLayout);
    if (d.error.empty()) d.wavBytes = std::move(bytes);
    return d;
  }
  auto result = AudioDecoder::Decode(bytes->data(), bytes->size(), type, progress, cancel);
  d.pcm = std::move(result.pcm);
  d.error = std::move(result.error);
  return d;
}

void LogFailure(const std::string& name, const std::string& error) {
  Log::Error("[Audio] Cannot load audio clip " + name + ": " + error);
}

// What a clip decoded ahead of play keeps between its pieces.
struct StreamJob {
  std::string name;
  std::unique_ptr<Mp3Stream> stream;
  std::weak_ptr<AudioClip> clip;
  bool warned = false;
};

// The first piece is some 0.4 s of a song, so play starts soon. The rest waits until a voice first
// plays the clip (a song loaded for the home screen may never be played, and its decode would cost
// the start-up most of its time); from then jobs beside the frames decode it to the end, in pieces
// of some 6 s that decode on their own (or, for a stream that cannot be split, one job in pieces of
// some 1.7 s), between which they look whether it is still wanted. A frame-loop mixer that catches
// up with them waits for the samples, so a fast headless run sounds the same.
constexpr std::int64_t kFirstPieceFrames = 16 * 1152;
constexpr std::int64_t kPieceFrames = 64 * 1152;
constexpr std::int64_t kSplitPieceFrames = 256 * 1152;

// Jobs that share the decode of the rest, one piece each before they hand on, so that the jobs a
// frame waits for get their turn on the pool between pieces.
constexpr int kDecodeJobs = 2;

void ContinueStream(AudioSystem& audio, std::shared_ptr<StreamJob> job);

void DecodePieces(AudioSystem& audio, std::shared_ptr<StreamJob> job) {
  audio.RunBackgroundWorker([&audio, job = std::move(job)](const std::atomic<bool>& cancel) mutable {
    Mp3Stream& s = *job->stream;
    // Nobody holds the samples any more: nothing to decode for.
    if (cancel.load(std::memory_order_relaxed) || s.pcm().use_count() == 1) return;
    bool ended = false;
    if (!s.DecodeNextPiece(&ended)) return;
    if (!ended) {
      DecodePieces(audio, std::move(job));
      return;
    }
    s.pcm()->fill->decoding.store(false, std::memory_order_release);
    s.pcm()->fill->Wake();
    audio.PostToFrameLoop([&audio, job = std::move(job)]() mutable { ContinueStream(audio, std::move(job)); });
  });
}

// On the frame loop: starts the decode of the rest once the clip is played, or ends the job.
void ContinueStream(AudioSystem& audio, std::shared_ptr<StreamJob> job) {
  Mp3Stream& stream = *job->stream;
  PcmFill& fill = *stream.pcm()->fill;
  if (!job->warned && fill.starved.load(std::memory_order_relaxed)) {
    job->warned = true;
    Log::Warning("[Audio] Play of " + job->name + " ran ahead of its decode; the gap played silent");
  }
  if (stream.finished()) {
    const std::int64_t end = stream.pcm()->playableFrames();
    if (auto clip = job->clip.lock(); clip && clip->pcm() == stream.pcm()) clip->SetDecodedLength(end);
    if (!stream.error().empty()) {
      const int rate = std::max(1, stream.pcm()->sampleRate);
      Log::Error("[Audio] The decode of " + job->name + " failed at " +
                 std::to_string(static_cast<double>(end) / rate) + " s: " + stream.error() + "; the clip ends there");
    }
    return;
  }
  // Nobody holds the samples any more (the clip was dropped or unloaded): nothing to decode for.
  if (stream.pcm().use_count() == 1) return;
  if (!fill.played.load(std::memory_order_relaxed)) {
    audio.EachFrameUntil([&audio, job = std::move(job)]() mutable {
      const std::shared_ptr<AudioPcm>& pcm = job->stream->pcm();
      if (pcm.use_count() == 1) return true;
      if (!pcm->fill->played.load(std::memory_order_relaxed)) return false;
      ContinueStream(audio, std::move(job));
      return true;
    });
    return;
  }
  fill.decoding.store(true, std::memory_order_release);
  if (stream.SplitRest(kSplitPieceFrames)) {
    for (int i = 0; i < kDecodeJobs; ++i) DecodePieces(audio, job);
    return;
  }
  audio.RunBackgroundWorker([&audio, job = std::move(job)](const std::atomic<bool>& cancel) mutable {
    Mp3Stream& s = *job->stream;
    while (!cancel.load(std::memory_order_relaxed) && s.pcm().use_count() > 1 && s.DecodeMore(kPieceFrames)) {
    }
    s.pcm()->fill->decoding.store(false, std::memory_order_release);
    s.pcm()->fill->Wake();
    if (cancel.load()) return;
    audio.PostToFrameLoop([&audio, job = std::move(job)]() mutable { ContinueStream(audio, std::move(job)); });
  });
}

}  // namespace

std::string AudioClip::PathFromAddress(const std::string& pathOrAddress) {
  if (!FileAddress::Is(pathOrAddress)) return pathOrAddress;
  return FileAddress::Unescape(FileAddress::Rest(pathOrAddress));
}

double AudioClip::length() const {
  return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0;
}

std::shared_ptr<const AudioPcm> AudioClip::pcm() const {
  if (!pcm_ && wavBytes_) {
    pcm_ = AudioDecoder::DecodeWavSamples(wavBytes_->data(), wavLayout_);
    wavBytes_.reset();
  }
  return pcm_;
}

void AudioClip::Adopt(std::shared_ptr<AudioPcm> pcm, std::shared_ptr<const std::vector<unsigned char>> wavBytes,
                      const AudioDecoder::WavLayout& layout) {
  if (pcm) {
    Install(std::move(pcm));
    return;
  }
  frames_ = static_cast<std::int64_t>(layout.frames);
  channels_ = layout.channels;
  frequency_ = layout.sampleRate;
  wavLayout_ = layout;
  wavBytes_ = std::move(wavBytes);
  pcm_.reset();
  state_ = LoadState::Loaded;
}

void AudioClip::Install(std::shared_ptr<AudioPcm> pcm) {
  wavBytes_.reset();
  frames_ = pcm->frames();
  channels_ = pcm->channels;
  frequency_ = pcm->sampleRate;
  pcm_ = std::move(pcm);
  state_ = LoadState::Loaded;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& pathOrAddress, AudioFileType type,
                                                   std::string* error) {
  std::string path = PathFromAddress(pathOrAddress);
  Decoded d = DecodeSource(path, nullptr, type, {}, nullptr);
  if (!d.ok()) {
    LogFailure(path, d.error);
    if (error) *error = d.error;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = StemOf(path);
  clip->path_ = path;
  clip->type_ = type;
  clip->Adopt(std::move(d.pcm), std::move(d.wavBytes), d.wavLayout);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::vector<unsigned char> bytes,
                                                     AudioFileType type, std::string* error) {
  auto kept = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
  Decoded d = DecodeSource({}, kept, type, {}, nullptr);
  if (!d.ok()) {
    LogFailure(name, d.error);
    if (error) *error = d.error;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(kept);
  clip->type_ = type;
  clip->Adopt(std::move(d.pcm), std::move(d.wavBytes), d.wavLayout);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, AudioPcm pcm) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  if (pcm.channels < 1 || pcm.sampleRate < 1) {
    Log::Error("[Audio] A clip needs at least one channel and a sample rate: " + clip->name_);
    clip->state_ = LoadState::Failed;
    return clip;
  }
  // Whole frames only; a clip holds one kind of samples.
  const size_t count = static_cast<size_t>(pcm.frames()) * static_cast<size_t>(pcm.channels);
  if (pcm.samples16.empty()) {
    pcm.samples.resize(count);
  } else {
    pcm.samples.clear();
    pcm.samples16.resize(count);
  }
  clip->Install(std::make_shared<AudioPcm>(std::move(pcm)));
  return clip;
}

bool AudioClip::UnloadAudioData() {
  if (!isLoaded()) return false;
  pcm_.reset();
  wavBytes_.reset();
  state_ = LoadState::Unloaded;
  return true;
}

bool AudioClip::LoadAudioData() {
  if (isLoaded()) return true;
  if (!canReload()) {
    Log::Warning("[Audio] Clip " + name_ + " has nothing to load its data from");
    return false;
  }
  Decoded d = DecodeSource(path_, bytes_, type_, {}, nullptr);
  if (!d.ok()) {
    LogFailure(name_, d.error);
    state_ = LoadState::Failed;
    return false;
  }
  Adopt(std::move(d.pcm), std::move(d.wavBytes), d.wavLayout);
  return true;
}

std::shared_ptr<AudioClipLoad> AudioClip::LoadFromFileAsync(const std::string& pathOrAddress, AudioFileType type) {
  std::string path = PathFromAddress(pathOrAddress);
  return AudioClipLoad::Start(StemOf(path), path, nullptr, type);
}

std::shared_ptr<AudioClipLoad> AudioClip::LoadFromMemoryAsync(std::string name, std::vector<unsigned char> bytes,
                                                              AudioFileType type) {
  return AudioClipLoad::Start(std::move(name), {}, std::make_shared<const std::vector<unsigned char>>(std::move(bytes)),
                              type);
}

std::shared_ptr<AudioClipLoad> AudioClip::StreamFromFileAsync(const std::string& pathOrAddress) {
  std::string path = PathFromAddress(pathOrAddress);
  return AudioClipLoad::StartStream(StemOf(path), path);
}

std::shared_ptr<AudioClipLoad> AudioClipLoad::StartStream(std::string name, std::string path) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return Start(std::move(name), std::move(path), nullptr, AudioFileType::Auto);
  auto op = std::make_shared<AudioClipLoad>();
  AudioSystem& audio = engine->Get<AudioSystem>();
  audio.RunWorker([&audio, op, name, path](const std::atomic<bool>& cancel) {
    if (cancel.load()) return;
    std::optional<std::vector<unsigned char>> read = Files::ReadBytes(path, kMaxAudioFileBytes);
    if (!read) {
      audio.PostToFrameLoop([op, name, path] {
        LogFailure(name, "cannot read " + DisplayPath(path));
        op->Finish(false, "cannot read " + DisplayPath(path));
      });
      return;
    }
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*read));
    if (AudioDecoder::Sniff(bytes->data(), bytes->size()) == AudioFileType::Wav) {
      // A WAV file decodes in one quick pass.
      Decoded d = DecodeSource(path, bytes, AudioFileType::Wav, {}, &cancel);
      audio.PostToFrameLoop([op, name, path, d = std::move(d)]() mutable {
        if (!d.ok()) {
          LogFailure(name, d.error);
          op->Finish(false, d.error);
          return;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name_ = name;
        clip->path_ = path;
        clip->Adopt(std::move(d.pcm), std::move(d.wavBytes), d.wavLayout);
        op->clip_ = std::move(clip);
        op->Finish(true);
      });
      return;
    }
    std::string error;
    auto job = std::make_shared<StreamJob>();
    job->name = name;
    job->stream = Mp3Stream::Open(std::move(bytes), &error);
    if (job->stream) job->stream->DecodeMore(kFirstPieceFrames);
    audio.PostToFrameLoop([&audio, op, name, path, error, job = std::move(job)]() mutable {
      if (!job->stream) {
        LogFailure(name, error);
        op->Finish(false, error);
        return;
      }
      auto clip = std::make_shared<AudioClip>();
      clip->name_ = name;
      clip->path_ = path;
      clip->type_ = AudioFileType::Mpeg;
      clip->Install(job->stream->pcm());
      job->clip = clip;
      op->clip_ = std::move(clip);
      ContinueStream(audio, std::move(job));
      op->Finish(true);
    });
  });
  return op;
}

std::shared_ptr<AudioClipLoad> AudioClipLoad::Start(std::string name, std::string path,
                                                    std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                    AudioFileType type) {
  auto op = std::make_shared<AudioClipLoad>();
  auto finish = [op, name, path, bytes, type](Decoded d) {
    if (!d.ok()) {
      LogFailure(name, d.error);
      op->Finish(false, d.error);
      return;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->path_ = path;
    clip->bytes_ = bytes;
    clip->type_ = type;
    clip->Adopt(std::move(d.pcm), std::move(d.wavBytes), d.wavLayout);
    op->clip_ = std::move(clip);
    op->Finish(true);
  };
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    finish(DecodeSource(path, bytes, type, {}, nullptr));
    return op;
  }
  AudioSystem& audio = engine->Get<AudioSystem>();
  audio.RunWorker([&audio, op, path, bytes, type, finish](const std::atomic<bool>& cancel) {
    float posted = 0.0f;
    auto progress = [&](float p) {
      // A few steps are enough for a progress bar; each one is a message to the frame loop.
      if (p - posted < 0.05f && p < 1.0f) return;
      posted = p;
      audio.PostToFrameLoop([op, p] {
        if (!op->isDone()) op->SetProgress(std::min(p, 0.99f));
      });
    };
    Decoded d = DecodeSource(path, bytes, type, progress, &cancel);
    audio.PostToFrameLoop([finish, d = std::move(d)]() mutable { finish(std::move(d)); });
  });
  return op;
}

}  // namespace engine
