#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"

namespace engine {
class AudioClip;
class WebRequest;
}  // namespace engine

// A song's audio as a download or a load hands it over: where it is stored and the decoded clip.
struct SongAudioClip {
  std::string path;
  std::shared_ptr<engine::AudioClip> clip;
  std::string ToString() const;
};
using SongAudioClipPtr = std::shared_ptr<const SongAudioClip>;

// Fetches song files (charts, audio, previews) into "Songs/" of the data folder and tells the
// screens how audio downloads progress. Every download has its own stall watchdog on real time,
// so a stalled download fails alone, even while the game is paused at time scale 0, and an overall
// limit on real time, so a trickling one ends too. A downloaded file counts only once it reads as
// its kind (audio decodes on the worker pool, a chart is read), so a cut file fails here, not in play.
class DownloadManager : public engine::Component {
 public:
  static inline const std::string DataExtension = ".mid";
  static inline const std::string AudioExtension = ".mp3";
  static inline const std::string SongsFolder = "Songs";
  // Seconds without a received byte after which a download is stopped.
  static constexpr double kStallSeconds = 10.0;
  // Real seconds a whole download may take, however steadily its bytes come.
  static constexpr double kAudioLimitSeconds = 300.0;
  static constexpr double kChartLimitSeconds = 60.0;
  // A downloaded chart larger than this is refused unread.
  static constexpr std::size_t kMaxChartBytes = 4u * 1024u * 1024u;

  using FileCompletion = std::function<void(bool)>;
  using FileProgress = std::function<void(float)>;
  using AudioCompletion = std::function<void(SongAudioClipPtr)>;

 private:
  struct State {
    engine::Event<const std::string&> OnDownloadStart;
    engine::Event<const std::string&, float> OnDownloadProgress;
    engine::Event<const std::string&, SongAudioClipPtr> OnAudioDownloadComplete;
    engine::Event<const std::string&, bool> OnFileDownloadComplete;
    engine::Ref<DownloadManager> instance_;
    std::uint64_t lastId_ = 0;
  };

 public:
  // An audio download started (request id).
  static constexpr engine::Shared<&State::OnDownloadStart> OnDownloadStart{};
  // An audio download made progress (request id, 0..1), once a frame while it runs.
  static constexpr engine::Shared<&State::OnDownloadProgress> OnDownloadProgress{};
  // An audio download ended (request id, clip or null on failure).
  static constexpr engine::Shared<&State::OnAudioDownloadComplete> OnAudioDownloadComplete{};
  // An audio download could not start for lack of network (request id, false).
  static constexpr engine::Shared<&State::OnFileDownloadComplete> OnFileDownloadComplete{};

  // The manager object, made (and kept across scene loads) when none exists.

  // The data folder joined with name + extension; nullopt (logged) when the name would leave the
  // folder. name is a plain file name or SongsFolder + "/" + a plain name.
  static std::optional<std::string> GetFilePath(const std::string& name, const std::string& extension);
  // Chart, audio and preview files of a song id; nullopt (logged) for an id that is not a plain name.
  static std::optional<std::string> GetDataPath(const std::string& songId);
  static std::optional<std::string> GetAudioPath(const std::string& songId);
  static std::optional<std::string> GetPreviewPath(const std::string& songId);
  // "file://" + the audio path; empty for a refused id.
  static std::string GetAudioPathForLoading(const std::string& songId);
  static bool CheckDownloadedData(const std::string& songId, const std::string& extension = DataExtension);
  static bool CheckDownloadedAudio(const std::string& songId, const std::string& extension = AudioExtension);
  static bool CheckOfflineAvailable(const std::string& name, const std::string& extension);
  static void CheckFolderExists(const std::string& folder);
  static std::string GetFullPathOnPlatform(const std::string& path);

  // The songs' built-in address, which a "content_origin" remote value replaces.
  static constexpr const char* kBuiltInOrigin = "https://songs.dravonquil.invalid/";
  // The address a download really goes to: a built-in address moved to the content origin when
  // one is configured (an http or https origin; anything else is refused and logged).
  static std::string ContentAddress(const std::string& url);

  // Downloads an MP3 file to filePath and hands over its decoded clip; a file that does not decode
  // is deleted and null handed over.
  static void DownloadAudio(const std::string& url, const std::string& filePath, const std::string& requestId,
                            AudioCompletion onComplete);
  // Downloads any file to filePath; a chart (DataExtension) that does not read or audio
  // (AudioExtension) that does not decode is deleted and counts as a failure.
  static void DownloadFile(const std::string& url, const std::string& filePath, FileProgress onProgress,
                           FileCompletion onComplete);
  // Loads and decodes an audio file of the device (a path or file:// address; MP3 or WAV, told
  // apart by its bytes) off the frame; the callback runs on a later frame, with null on failure.
  static void LoadAudio(const std::string& fileUrl, AudioCompletion onComplete);

  // Downloads in flight.
  static int ActiveDownloadCount();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Waiter;
  struct Download;

  static Download* FindDownload(const std::string& targetPath, bool audio);
  void Start(std::unique_ptr<Download> download);
  void Poll(Download& download);
  void Finish(Download& download, bool ok, const std::string& error);
  void Decode(Download& download);
  static double LimitSeconds(const Download& download);
  void Deliver(Download& download, bool ok, SongAudioClipPtr clip);
  void Remove(Download& download);

  std::vector<std::unique_ptr<Download>> downloads_;
  static constexpr engine::Shared<&State::instance_> instance_{};
  // The manager that runs downloads, made on first use ("[@DownloadManager]").
  static DownloadManager* EnsureInstance();
  static constexpr engine::Shared<&State::lastId_> lastId_{};
};
