/*
 * Fetches a song's MP3 and chart into the songs folder, loads them from there when they are
 * already stored, and can delete that folder. The two download calls settle the quick cases at
 * once: a null song, content marked offline, a refused name. Otherwise they start a routine on
 * this component, which looks at its web request once a frame and then hands it to the caller's
 * callback. MP3 transfers also raise the shared progress and finished events, and MP3 transfer and
 * load failures end in one common handler.
 */
#include "songs/DownloadManager2.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "songs/DownloadManager.h"
#include "songs/SongManager.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

std::string SongsFolderPath() {
  return engine::Files::Combine(engine::Paths::persistentDataPath(), DownloadManager::SongsFolder);
}

}  // namespace

void DownloadManager2::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void DownloadManager2::OnDestroy() {
  // A second component may be destroyed while another holds the slot; the check keeps it from
  // clearing that one.
  if (instance.Get() == this) instance.Reset();
}

void DownloadManager2::DeleteDownloadedSongs() {
  GameSystem::Log("Delete all downloaded song", LogLevel::Error);
  const std::string folder = SongsFolderPath();
  // A missing folder means there is nothing to delete, so this ends without an error. After a
  // deletion the folder stays gone until a download routine makes it again.
  if (!engine::Files::FolderExists(folder)) return;
  if (!engine::Files::DeleteFolder(folder)) GameSystem::Log("Can not delete " + folder, LogLevel::Error);
}

std::optional<std::string> DownloadManager2::GetFilePathInPersistentDataPath(const std::string& fileName,
                                                                             const std::string& extension) {
  // The current downloader's check: a plain name inside "Songs/", never a path out of it.
  return DownloadManager::GetFilePath(DownloadManager::SongsFolder + "/" + fileName, extension);
}

std::string DownloadManager2::GetPersistentPathOnPlatform(const std::string& path) {
  return engine::WebRequest::FileUrl(path);
}

// For a song named "Moon" and ".mp3" this asks about "Songs/Moon" plus ".mp3", the same pair the
// download path is built from, so a change to the naming must be made in both places.
bool DownloadManager2::IsOfflineAvailable(const SongInfo& song, const std::string& extension) {
  return DownloadManager::CheckOfflineAvailable(DownloadManager::SongsFolder + "/" + GetFileName(song), extension);
}

void DownloadManager2::CheckFolderExistsInPersistentDataPath(const std::string& folder) {
  const std::string path = engine::Files::Combine(engine::Paths::persistentDataPath(), folder);
  if (!engine::Files::FolderExists(path)) {
    GameSystem::Log(path + " DOES NOT EXIST. Create directory now.", _warningLevel);
    engine::Files::MakeFolder(path);
  }
  GameSystem::Log(path + " EXISTS", _warningLevel);
}

// The caller's callback runs before the message is shown. A null song or offline audio calls
// onError directly instead, so those cases show the player nothing.
void DownloadManager2::Mp3Failed(const OnDownloadError& onError) {
  if (onError) onError();
  if (SongManager::hooks->showErrorWithTranslation) {
    SongManager::hooks->showErrorWithTranslation("title_sorry", "message_download_song_error");
  }
  GameSystem::Log("Download Mp3 Canceled.", _warningLevel);
}

void DownloadManager2::DownloadMp3(const SongRef& song, OnProgress onProgress, OnCompleteCallback onComplete,
                                   OnDownloadError onError, std::function<void()> onDownloadStarted) {
  if (!song) {
    if (onError) onError();
    return;
  }
  // Starts the chart without waiting for it and with empty callbacks, so its outcome does not
  // reach the MP3's caller. It stands before the offline check, so the chart is asked for even
  // when the audio is turned down below.
  if (DOWNLOAD_MIDI_WITH_MP3) DownloadMidi(song, {}, {});
  if (song->offlineAudio) {
    GameSystem::Log("Loading mp3 offline, in side Download mp3. This should not be called. Check DownloadMp3 calls.",
                    LogLevel::Error);
    // The caller still hears that no download came.
    if (onError) onError();
    return;
  }
  const std::optional<std::string> path = GetFilePathInPersistentDataPath(GetFileName(*song), MP3);
  if (!path) {
    Mp3Failed(onError);
    return;
  }
  // A stored file needs no transfer: onDownloadStarted is not called and onProgress is dropped, so
  // the caller hears only onComplete or onError.
  if (engine::Files::FileExists(*path)) {
    GameSystem::Log(GetFileName(*song) + " already exists in persistent data path. Loading it from storage...",
                    _debugLevel);
    engine::StartRoutine(this, LoadMp3Routine(song, *path, std::move(onComplete), std::move(onError)));
    return;
  }
  // Reached only when a network transfer follows, after every early exit.
  if (onDownloadStarted) onDownloadStarted();
  engine::StartRoutine(this, DownloadMp3Routine(song, DownloadManager::ContentAddress(song->fileAudio), *path,
                                                std::move(onProgress), std::move(onComplete), std::move(onError)));
}

// There is no error callback: a null song or a refused name ends quietly, and an offline chart
// goes straight to the loader without onComplete being called.
void DownloadManager2::DownloadMidi(const SongRef& song, OnProgress onProgress, OnCompleteDownloadMidi onComplete) {
  if (!song) return;
  if (song->offlineData) {
    Wexo_MidiLoader::LoadSongMidi(SongManager::ToSongSource(*song), true);
    return;
  }
  const std::optional<std::string> path = GetFilePathInPersistentDataPath(GetFileName(*song), TXT);
  if (!path) return;
  if (engine::Files::FileExists(*path)) {
    GameSystem::Log(GetFileName(*song) + " already exists in persistent data path. Loading it from storage...",
                    _debugLevel);
    engine::StartRoutine(this, LoadMidiRoutine(*path, std::move(onComplete)));
    return;
  }
  engine::StartRoutine(this, DownloadMidiRoutine(DownloadManager::ContentAddress(song->fileData), *path,
                                                 std::move(onProgress), std::move(onComplete)));
}

// The song, strings and callbacks are taken by value because the routine is suspended between
// frames, when the caller's variables may be gone; reference parameters could dangle after the
// first wait.
engine::Routine DownloadManager2::DownloadMp3Routine(SongRef song, std::string url, std::string path,
                                                     OnProgress onProgress, OnCompleteCallback onComplete,
                                                     OnDownloadError onError) {
  GameSystem::Log("Download from URL Mp3 url is: " + url, _warningLevel);
  CheckFolderExistsInPersistentDataPath(DownloadManager::SongsFolder);
  // The engine's download to a file: only a whole successful answer lands at the path.
  auto request = engine::WebRequest::GetToFile(url, path);
  // Only silence counts against the limit of 10 seconds; it does not cap the whole transfer.
  request->SetStallTimeout(kStallSeconds);
  request->Send();
  while (!request->isDone()) {
    // Read once, so the callback and the event report the same value for this frame.
    const float progress = request->downloadProgress();
    if (onProgress) onProgress(progress);
    OnDownloadMp3ProgressEvent.Invoke(*song, progress);
    co_await engine::NextFrame();
  }
  if (!request->succeeded()) {
    GameSystem::Log("Download Mp3 failed: " + request->error(), _warningLevel);
    Mp3Failed(onError);
    co_return;
  }
  // The loop ends as soon as the request is done, without reporting its last value, so listeners
  // get it here, before completion.
  if (onProgress) onProgress(request->downloadProgress());
  OnDownloadMp3ProgressEvent.Invoke(*song, request->downloadProgress());
  GameSystem::Log("Download successful. Write to " + path, _warningLevel);
  // The request is passed by reference and belongs to this routine, so the callback should take
  // what it needs during the call. The finished event follows it.
  if (onComplete) onComplete(*request, *song);
  OnDownloadMp3FinishedEvent.Invoke(*song);
}

engine::Routine DownloadManager2::DownloadMidiRoutine(std::string url, std::string path, OnProgress onProgress,
                                                      OnCompleteDownloadMidi onComplete) {
  GameSystem::Log("Download from URL Text/Midi path is: " + url, _warningLevel);
  CheckFolderExistsInPersistentDataPath(DownloadManager::SongsFolder);
  auto request = engine::WebRequest::GetToFile(url, path);
  request->SetStallTimeout(kStallSeconds);
  request->Send();
  // Chart progress goes only to the callback; the shared events are for MP3s.
  while (!request->isDone()) {
    if (onProgress) onProgress(request->downloadProgress());
    co_await engine::NextFrame();
  }
  if (!request->succeeded()) {
    // Nothing is kept, so the next ask downloads it again.
    GameSystem::Log("Download Midi failed: " + request->error(), _warningLevel);
    co_return;
  }
  if (onProgress) onProgress(request->downloadProgress());
  if (onComplete) onComplete(*request);
}

// Reads the stored file through a web request on its file address, so onComplete gets the same
// kind of object as after a download. Neither the progress nor the finished event is raised on
// this path.
engine::Routine DownloadManager2::LoadMp3Routine(SongRef song, std::string path, OnCompleteCallback onComplete,
                                                 OnDownloadError onError) {
  const std::string address = GetPersistentPathOnPlatform(path);
  GameSystem::Log("Load mp3 from persistent data path: " + address, _warningLevel);
  auto request = engine::WebRequest::Get(address);
  request->Send();
  while (!request->isDone()) co_await engine::NextFrame();
  if (!request->succeeded()) {
    Mp3Failed(onError);
    co_return;
  }
  if (onComplete) onComplete(*request, *song);
}

engine::Routine DownloadManager2::LoadMidiRoutine(std::string path, OnCompleteDownloadMidi onComplete) {
  const std::string address = GetPersistentPathOnPlatform(path);
  GameSystem::Log("Load MIDI from persistent data path: " + address, _warningLevel);
  auto request = engine::WebRequest::Get(address);
  request->Send();
  while (!request->isDone()) co_await engine::NextFrame();
  GameSystem::Log("Load midi from " + address + " finished ", _warningLevel);
  // Runs after a failed load too, unlike in the download routine, so the callback has to check
  // succeeded() before using the data.
  if (onComplete) onComplete(*request);
}
