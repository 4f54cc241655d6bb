#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"
#include "songs/DownloadManager.h"
#include "songs/SongInfo.h"

namespace engine {
class Routine;
class WebRequest;
}  // namespace engine

// The older song downloader and cache: a song's MP3 and chart under "Songs/" of the data folder,
// named after the song. Only its clean-up of that folder is used by the game; the rest stays
// complete and safe for a caller that wants it.
class DownloadManager2 : public engine::Component {
 private:
  struct State {
    engine::Ref<DownloadManager2> instance;
    engine::Event<const SongInfo&, float> OnDownloadMp3ProgressEvent;
    engine::Event<const SongInfo&> OnDownloadMp3FinishedEvent;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::OnDownloadMp3ProgressEvent> OnDownloadMp3ProgressEvent{};
  static constexpr engine::Shared<&State::OnDownloadMp3FinishedEvent> OnDownloadMp3FinishedEvent{};

  // An MP3 download always fetches the chart first.
  static constexpr bool DOWNLOAD_MIDI_WITH_MP3 = true;
  static inline const std::string TXT = ".mid";
  static inline const std::string MP3 = ".mp3";
  static constexpr LogLevel _debugLevel = LogLevel::Debug;
  static constexpr LogLevel _warningLevel = LogLevel::Warning;
  // A transfer that receives nothing this long fails, as the current downloader's do.
  static constexpr double kStallSeconds = DownloadManager::kStallSeconds;

  using OnProgress = std::function<void(float percent)>;
  using OnCompleteCallback = std::function<void(engine::WebRequest& request, const SongInfo& song)>;
  using OnDownloadError = std::function<void()>;
  using OnCompleteDownloadMidi = std::function<void(engine::WebRequest& request)>;

  // Empties the download folder: "Songs" of the data folder and everything in it.
  static void DeleteDownloadedSongs();

  void DownloadMp3(const SongRef& song, OnProgress onProgress, OnCompleteCallback onComplete, OnDownloadError onError,
                   std::function<void()> onDownloadStarted);
  void DownloadMidi(const SongRef& song, OnProgress onProgress, OnCompleteDownloadMidi onComplete);

  static bool IsOfflineAvailable(const SongInfo& song, const std::string& extension);
  static void CheckFolderExistsInPersistentDataPath(const std::string& folder);
  // "Songs/" + the song's name + extension in the data folder; nothing (logged) for a name that is
  // not a plain file name.
  static std::optional<std::string> GetFilePathInPersistentDataPath(const std::string& fileName,
                                                                    const std::string& extension);
  static std::string GetFileName(const SongInfo& song) { return song.name; }
  // The address a stored file is loaded from: "file://" + path here.
  static std::string GetPersistentPathOnPlatform(const std::string& path);

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine DownloadMp3Routine(SongRef song, std::string url, std::string path, OnProgress onProgress,
                                     OnCompleteCallback onComplete, OnDownloadError onError);
  engine::Routine DownloadMidiRoutine(std::string url, std::string path, OnProgress onProgress,
                                      OnCompleteDownloadMidi onComplete);
  engine::Routine LoadMp3Routine(SongRef song, std::string path, OnCompleteCallback onComplete,
                                 OnDownloadError onError);
  engine::Routine LoadMidiRoutine(std::string path, OnCompleteDownloadMidi onComplete);
  static void Mp3Failed(const OnDownloadError& onError);
};
