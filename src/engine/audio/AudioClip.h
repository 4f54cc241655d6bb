#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/audio/AudioDecoder.h"

namespace engine {

class AudioClipLoad;

// Decoded audio, kept as float samples at the file's own rate and channel count (the mixer
// resamples). Shared by handle: two handles are the same clip exactly when they compare equal.
// Its length stays known while its data is unloaded; LoadAudioData decodes it again from the file
// or from the bytes it was made from (a downloaded clip keeps its raw bytes for that).
class AudioClip {
 public:
  enum class LoadState { Unloaded, Loading, Loaded, Failed };

  // A path or a file:// address; null (with the reason logged and in error) when it cannot be read
  // or decoded.
  static std::shared_ptr<AudioClip> LoadFromFile(const std::string& pathOrAddress,
                                                 AudioFileType type = AudioFileType::Auto,
                                                 std::string* error = nullptr);
  static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::vector<unsigned char> bytes,
                                                   AudioFileType type = AudioFileType::Auto,
                                                   std::string* error = nullptr);
  // A clip of samples made in code (tones, tests); it cannot be reloaded once unloaded.
  static std::shared_ptr<AudioClip> FromPcm(std::string name, AudioPcm pcm);
  // Decoding on a worker thread; progress and completion arrive on the frame loop.
  static std::shared_ptr<AudioClipLoad> LoadFromFileAsync(const std::string& pathOrAddress,
                                                          AudioFileType type = AudioFileType::Auto);
  static std::shared_ptr<AudioClipLoad> LoadFromMemoryAsync(std::string name, std::vector<unsigned char> bytes,
                                                            AudioFileType type = AudioFileType::Auto);
  // As LoadFromFileAsync, but an MP3 is done once its first piece is decoded, with its whole
  // length; the rest decodes in pieces on the worker pool, ahead of play. A decode that fails
  // later ends the clip there, with the error logged.
  static std::shared_ptr<AudioClipLoad> StreamFromFileAsync(const std::string& pathOrAddress);

  // The path of a file:// address (percent escapes decoded), or the text itself when it is a path.
  static std::string PathFromAddress(const std::string& pathOrAddress);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  double length() const;
  std::int64_t samples() const { return frames_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  LoadState loadState() const { return state_; }
  bool isLoaded() const { return pcm_ != nullptr || wavBytes_ != nullptr; }

  // Frees the samples; a playing source keeps its own until it stops.
  bool UnloadAudioData();
  // Decodes again when unloaded; true once the samples are there.
  bool LoadAudioData();
  bool canReload() const { return !path_.empty() || bytes_ != nullptr; }
  // A decode that ran ahead of play ended short of the length it stated.
  void SetDecodedLength(std::int64_t frames) { frames_ = frames; }

  // A WAV clip's samples are converted here on first use (frame loop only): most sound effects
  // loaded at start are never played.
  std::shared_ptr<const AudioPcm> pcm() const;
  // The encoded bytes a clip made from memory keeps, or null.
  const std::vector<unsigned char>* rawBytes() const { return bytes_.get(); }

  AudioClip() = default;

 private:
  friend class AudioClipLoad;
  void Install(std::shared_ptr<AudioPcm> pcm);
  // Either decoded samples, or a WAV file's bytes whose samples are converted on first use.
  void Adopt(std::shared_ptr<AudioPcm> pcm, std::shared_ptr<const std::vector<unsigned char>> wavBytes,
             const AudioDecoder::WavLayout& layout);
  std::string name_;
  std::string path_;
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  AudioFileType type_ = AudioFileType::Auto;
  mutable std::shared_ptr<const AudioPcm> pcm_;
  // The bytes of a WAV clip whose samples are not converted yet, and where they lie in them.
  mutable std::shared_ptr<const std::vector<unsigned char>> wavBytes_;
  AudioDecoder::WavLayout wavLayout_;
  std::int64_t frames_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
  LoadState state_ = LoadState::Unloaded;
};

// An asynchronous clip load: progress 0..1 while the worker decodes, then done with the clip or
// with the decode error.
class AudioClipLoad : public AsyncOperation {
 public:
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

 private:
  friend class AudioClip;
  static std::shared_ptr<AudioClipLoad> Start(std::string name, std::string path,
                                              std::shared_ptr<const std::vector<unsigned char>> bytes,
                                              AudioFileType type);
  static std::shared_ptr<AudioClipLoad> StartStream(std::string name, std::string path);
  std::shared_ptr<AudioClip> clip_;
};

}  // namespace engine
