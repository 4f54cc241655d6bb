/*
 * Fetches files such as song charts and audio and hands the outcome to the callers waiting for
 * them. A request joins a running download of the same target and kind, or becomes a new record in
 * the manager's list, which Start sends. Update polls that list for progress and time limits,
 * while the web request's completion goes to Finish, which checks the file or has audio decoded
 * and ends in Deliver. Deliver erases the record before running callbacks, so asynchronous code
 * looks records up again by id. GetFilePath must be asked for a target before its download starts,
 * because its first call sweeps leftover temporary files.
 */
#include "songs/DownloadManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Shared.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "track/chart/Wexo_MidiLoader.h"

// One caller's share of a download. Audio requests fill requestId and onAudio, plain files fill
// onProgress and onFile; Deliver and Poll pick between them by the download's kind, and the
// callbacks may be empty.
struct DownloadManager::Waiter {
  std::string requestId;
  FileProgress onProgress;
  FileCompletion onFile;
  AudioCompletion onAudio;
};

// A transfer and the callers sharing it. The manager's list owns it through a unique_ptr, so its
// address stays the same while the list grows, until Remove frees it.
struct DownloadManager::Download {
  // Given by Start from a rising counter. Completion callbacks keep this number instead of a
  // pointer, because the record may be gone when they run.
  std::uint64_t id = 0;
  bool audio = false;
  std::string url;
  std::string targetPath;
  // Null until Start creates it, and null again once decoding begins, which is why Poll tests it
  // first.
  std::shared_ptr<engine::WebRequest> request;
  std::vector<Waiter> waiters;
  // Highest byte count seen so far. Going from 4096 to 8192 at time 12.5 stores 8192 and makes
  // 12.5 the new start of the stall measurement.
  std::uint64_t lastBytes = 0;
  // Real time of the last received byte (or of the start): the watchdog's reference.
  double lastChange = 0.0;
  // Real time of the start: the overall limit's reference.
  double startTime = 0.0;
  // The file is in place and its audio is being decoded; the watchdog no longer applies.
  bool decoding = false;
  // Set by Deliver and OnDestroy. A completion arriving later sees it, or finds no record, and
  // does nothing.
  bool finished = false;
};

namespace {

// Borrows SafeJoin's verdict on the name; the joined path itself is thrown away.
bool IsPlainName(const std::string& name) {
  return engine::Paths::SafeJoin(engine::Paths::persistentDataPath(), name).has_value();
}

// Decoded audio with at least one sample; a decoder may accept a file that holds no frames.
bool HasAudio(const std::shared_ptr<engine::AudioClip>& clip) {
  return clip && clip->samples() > 0;
}

// The size test has to come first: with a 3-character text and a 4-character end the subtraction
// would wrap to a huge position and compare would throw. With sizes 8 and 4 it compares from
// position 4.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Why a downloaded file cannot be used as its kind, or empty when it can. A transfer cut short
// without a length (or with a short one) looks complete, so only reading the file tells.
std::string FileProblem(const std::string& path) {
  // A missing file has no size and is reported as empty too.
  const std::optional<std::size_t> size = engine::Files::FileSize(path);
  if (!size || *size == 0) return "empty file";
  // Files with another extension need no more than one byte to pass; just charts are read and
  // parsed here.
  if (!EndsWith(path, DownloadManager::DataExtension)) return {};
  const auto bytes = engine::Files::ReadBytes(path, DownloadManager::kMaxChartBytes);
  if (!bytes) return "chart unreadable or over " + std::to_string(DownloadManager::kMaxChartBytes) + " bytes";
  const Wexo_MidiLoader::ChartRead chart = Wexo_MidiLoader::ReadChart(*bytes);
  if (!chart.ok) return "not a chart: " + (chart.error.empty() ? std::string("unreadable") : chart.error);
  return {};
}

// Kept per engine: the root folder whose songs were last swept, empty before the first sweep.
struct DownloadFolderState {
  std::string cleaned;
};

// A download killed with the game leaves its temporary file. Every download's target is asked of
// GetFilePath before it starts, so at the first ask of an engine for a folder none is in flight.
void RemoveUnfinishedDownloads(const std::string& root) {
  // Without a current engine there is nowhere to remember the sweep, so nothing is deleted and a
  // later call tries again.
  if (!engine::Engine::TryCurrent()) return;
  std::string& cleaned = engine::StateOf<DownloadFolderState>().cleaned;
  if (cleaned == root) return;
  // Recorded before the folder is looked at, so even a folder that does not exist yet counts as
  // swept. A sweep after downloads had begun would delete the temporary files they are writing.
  cleaned = root;
  const std::string folder = engine::Files::Combine(root, DownloadManager::SongsFolder);
  if (!engine::Files::FolderExists(folder)) return;
  for (const std::string& part : engine::Files::ListFiles(folder, ".part")) {
    if (engine::Files::DeleteFile(part))
      engine::Log::Warning("Removed the unfinished download " + engine::DisplayPath(part));
  }
}

}  // namespace

std::string SongAudioClip::ToString() const {
  if (!clip) return "SongAudioClip(" + engine::DisplayPath(path) + ", no clip)";
  return "SongAudioClip(" + engine::DisplayPath(path) + ", " + std::to_string(clip->length()) + " s, " +
         std::to_string(clip->channels()) + " ch, " + std::to_string(clip->frequency()) + " Hz)";
}

// Creates the manager on first need. The new component is read back from instance_, so this relies
// on Awake having claimed it by the time AddComponent returns.
DownloadManager* DownloadManager::EnsureInstance() {
  if (instance_) return instance_.Get();
  engine::GameObject* go = engine::GameObject::Create("[@DownloadManager]");
  go->AddComponent<DownloadManager>();
  return instance_.Get();
}

void DownloadManager::Awake() {
  engine::ClaimSingleton(instance_, this, true, true);
}

// Ends the running downloads without calling their waiters. Each record is marked finished before
// its Abort, so a completion raised by the abort is ignored instead of reaching Finish.
void DownloadManager::OnDestroy() {
  for (auto& download : downloads_) {
    download->finished = true;
    if (download->request) download->request->Abort();
  }
  downloads_.clear();
  // Destroying a second manager must not clear the slot held by the first.
  if (instance_.Get() == this) instance_.Reset();
}

// Turns a name and extension into a path under the persistent data folder, or nullopt with the
// refusal logged. A name starting with the songs folder and a slash is split there, and the
// remainder has to pass as a plain name both bare and with its extension; other names are joined
// to the root directly.
std::optional<std::string> DownloadManager::GetFilePath(const std::string& name, const std::string& extension) {
  const std::string root = engine::Paths::persistentDataPath();
  RemoveUnfinishedDownloads(root);
  const std::string prefix = SongsFolder + "/";
  if (name.rfind(prefix, 0) == 0) {
    const std::string plain = name.substr(prefix.size());
    if (plain.empty() || !IsPlainName(plain) || !IsPlainName(plain + extension)) {
      GameSystem::Log("Refused song file name: " + name, LogLevel::Error);
      return std::nullopt;
    }
    return engine::Files::Combine(engine::Files::Combine(root, SongsFolder), plain + extension);
  }
  auto joined = engine::Paths::SafeJoin(root, name + extension);
  if (!joined) GameSystem::Log("Refused file name: " + name, LogLevel::Error);
  return joined;
}

std::optional<std::string> DownloadManager::GetDataPath(const std::string& songId) {
  return GetFilePath(SongsFolder + "/" + songId, DataExtension);
}

std::optional<std::string> DownloadManager::GetAudioPath(const std::string& songId) {
  return GetFilePath(SongsFolder + "/" + songId, AudioExtension);
}

// The preview lies beside the full audio: song "abc" uses the file name "abc_preview" plus the
// audio extension.
std::optional<std::string> DownloadManager::GetPreviewPath(const std::string& songId) {
  return GetAudioPath(songId + "_preview");
}

std::string DownloadManager::GetAudioPathForLoading(const std::string& songId) {
  auto path = GetAudioPath(songId);
  return path ? "file://" + *path : std::string();
}

// Presence on disk is the whole test, and the second argument is ignored. That is why Finish and
// Decode delete files they find unusable.
bool DownloadManager::CheckDownloadedData(const std::string& songId, const std::string&) {
  auto path = GetDataPath(songId);
  return path && engine::Files::FileExists(*path);
}

bool DownloadManager::CheckDownloadedAudio(const std::string& songId, const std::string&) {
  auto path = GetAudioPath(songId);
  return path && engine::Files::FileExists(*path);
}

bool DownloadManager::CheckOfflineAvailable(const std::string& name, const std::string& extension) {
  auto path = GetFilePath(name, extension);
  return path && engine::Files::FileExists(*path);
}

// Creates the folder when it is absent. A path that SafeJoinRelative refuses is skipped without a
// log entry or a result.
void DownloadManager::CheckFolderExists(const std::string& folder) {
  auto path = engine::Paths::SafeJoinRelative(engine::Paths::persistentDataPath(), folder);
  if (path && !engine::Files::FolderExists(*path)) engine::Files::MakeFolder(*path);
}

// Fully qualified paths get the file scheme on Android and iOS and stay as they are elsewhere.
// Other paths are taken for built-in songs and returned unchanged.
std::string DownloadManager::GetFullPathOnPlatform(const std::string& path) {
  GameSystem::Log("Get Full path on platform for LOCAL SONGS ONLY.", LogLevel::Debug);
  if (engine::Files::IsFullyQualified(path)) {
    return GameSystem::IsRunningOnAndroid() || GameSystem::IsRunningOnIOS() ? "file://" + path : path;
  }
  GameSystem::Log("Not qualified path, built-in song: " + path, LogLevel::Debug);
  return path;
}

// Counts downloads still being decoded as well as those in transfer, and does not create a manager
// just to answer zero.
int DownloadManager::ActiveDownloadCount() {
  return instance_ ? static_cast<int>(instance_->downloads_.size()) : 0;
}

// Matches by target path and kind, not by address, so a caller who joins gets the file the first
// caller's address leads to. The kind must agree because it decides which callbacks Deliver runs.
DownloadManager::Download* DownloadManager::FindDownload(const std::string& targetPath, bool audio) {
  if (!instance_) return nullptr;
  for (auto& d : instance_->downloads_) {
    if (!d->finished && d->audio == audio && d->targetPath == targetPath) return d.get();
  }
  return nullptr;
}

// Swaps the built-in origin at the start of an address for the configured one. Addresses from
// elsewhere, and those met with an empty or refused setting, come back unchanged.
std::string DownloadManager::ContentAddress(const std::string& url) {
  const std::string builtIn = kBuiltInOrigin;
  if (url.rfind(builtIn, 0) != 0) return url;
  std::string origin = RemoteConfig::GetStringConfig(RemoteConfig::CONTENT_ORIGIN);
  if (origin.empty()) return url;
  const bool web = origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0;
  // Only a plain address: no spaces, queries or fragments that would change what is fetched.
  if (!web || origin.find_first_of(" \t\r\n?#") != std::string::npos) {
    GameSystem::Log("content_origin refused (not an http or https origin): " + origin, LogLevel::Error);
    return url;
  }
  if (origin.back() != '/') origin += '/';
  // With a 20-character built-in origin, a 35-character address keeps its last 15 characters
  // behind the new origin.
  return origin + url.substr(builtIn.size());
}

void DownloadManager::DownloadAudio(const std::string& url, const std::string& filePath, const std::string& requestId,
                                    AudioCompletion onComplete) {
  // Offline, the caller is answered before this function returns and OnDownloadStart is not
  // raised.
  if (!engine::Reachability::IsReachable()) {
    if (onComplete) onComplete(nullptr);
    OnFileDownloadComplete.Invoke(requestId, false);
    return;
  }
  // Raised for joining requests too, since listeners follow request ids rather than transfers.
  OnDownloadStart.Invoke(requestId);
  Waiter waiter{requestId, nullptr, nullptr, std::move(onComplete)};
  // A second request for the same file waits for the one in flight instead of racing it.
  if (Download* running = FindDownload(filePath, true)) {
    running->waiters.push_back(std::move(waiter));
    return;
  }
  auto download = std::make_unique<Download>();
  download->audio = true;
  download->url = ContentAddress(url);
  download->targetPath = filePath;
  download->waiters.push_back(std::move(waiter));
  EnsureInstance()->Start(std::move(download));
}

// Same joining rule as DownloadAudio, but the request id stays empty and no events are raised:
// progress and result reach the caller through the two callbacks alone.
void DownloadManager::DownloadFile(const std::string& url, const std::string& filePath, FileProgress onProgress,
                                   FileCompletion onComplete) {
  if (!engine::Reachability::IsReachable()) {
    if (onComplete) onComplete(false);
    return;
  }
  Waiter waiter{{}, std::move(onProgress), std::move(onComplete), nullptr};
  if (Download* running = FindDownload(filePath, false)) {
    running->waiters.push_back(std::move(waiter));
    return;
  }
  auto download = std::make_unique<Download>();
  download->url = ContentAddress(url);
  download->targetPath = filePath;
  download->waiters.push_back(std::move(waiter));
  EnsureInstance()->Start(std::move(download));
}

// Takes ownership, then sends the request. The record enters the list first because Finish,
// Deliver and the completion lookup all expect it there.
void DownloadManager::Start(std::unique_ptr<Download> download) {
  download->id = ++lastId_;
  Download& d = *download;
  downloads_.push_back(std::move(download));
  GameSystem::Log("download start:" + d.url, LogLevel::Debug);
  d.lastChange = engine::Time::transferTime();
  d.startTime = d.lastChange;
  // Fails within this call, so the caller's callback can run before DownloadFile or DownloadAudio
  // returns. The record is freed by then, hence the immediate return.
  if (d.targetPath.empty()) {
    Finish(d, false, "no target file");
    return;
  }
  const std::string folder = engine::Files::Parent(d.targetPath);
  if (!folder.empty() && !engine::Files::FolderExists(folder)) engine::Files::MakeFolder(folder);
  // The engine lands the file under a temporary name and renames it only after a whole 2xx answer.
  d.request = engine::WebRequest::GetToFile(d.url, d.targetPath);
  // Our own watchdog decides on stalls and the overall limit, with limits per kind of file.
  d.request->SetTimeout(0.0);
  d.request->SetStallTimeout(0.0);
  const std::uint64_t id = d.id;
  engine::Ref<DownloadManager> self(this);
  d.request->OnCompleted([self, id](engine::WebRequest& request) {
    DownloadManager* manager = self.Get();
    if (!manager) return;
    // A download the watchdog already ended is gone from the list; its late answer is ignored.
    auto it = std::find_if(manager->downloads_.begin(), manager->downloads_.end(),
                           [id](const auto& p) { return p->id == id; });
    if (it == manager->downloads_.end() || (*it)->finished) return;
    Download* raw = it->get();
    if (!request.succeeded()) {
      manager->Finish(*raw, false,
                      request.error().empty() ? engine::WebRequest::ResultName(request.result()) : request.error());
      return;
    }
    const auto expected = request.expectedBytes();
    // A negative length means the server gave none, and the check is skipped. With 5000 expected
    // and 4200 received the download fails as "length 4200 of 5000 bytes".
    if (expected >= 0 && static_cast<std::uint64_t>(expected) != request.downloadedBytes()) {
      manager->Finish(
          *raw, false,
          "length " + std::to_string(request.downloadedBytes()) + " of " + std::to_string(expected) + " bytes");
      return;
    }
    manager->Finish(*raw, true, {});
  });
  d.request->Send();
}

void DownloadManager::Update() {
  // Polling may finish downloads, so walk a snapshot.
  std::vector<std::uint64_t> running;
  for (auto& d : downloads_) running.push_back(d->id);
  for (std::uint64_t id : running) {
    // Looked up afresh, because callbacks run by an earlier Poll in this loop may have removed the
    // record.
    auto it = std::find_if(downloads_.begin(), downloads_.end(), [id](const auto& p) { return p->id == id; });
    if (it != downloads_.end() && !(*it)->finished) Poll(**it);
  }
}

// Reports progress to the waiters, then applies two limits: total time since the start, and time
// since bytes last arrived.
void DownloadManager::Poll(Download& d) {
  if (!d.request || d.decoding) return;
  const float progress = d.request->downloadProgress();
  for (const Waiter& w : d.waiters) {
    if (d.audio) {
      OnDownloadProgress.Invoke(w.requestId, progress);
    } else if (w.onProgress) {
      w.onProgress(progress);
    }
  }
  if (d.finished) return;
  const double now = engine::Time::transferTime();
  const double limit = LimitSeconds(d);
  // Tested before the byte count, so a transfer that keeps trickling in is ended as well. A
  // request already done is left to its completion callback.
  if (now - d.startTime >= limit && !d.request->isDone()) {
    d.request->Abort();
    Finish(d, false, "Download took longer than " + std::to_string(static_cast<long long>(limit)) + " s");
    return;
  }
  const std::uint64_t bytes = d.request->downloadedBytes();
  if (bytes > d.lastBytes) {
    d.lastBytes = bytes;
    d.lastChange = now;
    return;
  }
  if (now - d.lastChange >= kStallSeconds && !d.request->isDone()) {
    d.request->Abort();
    engine::Log::Error("Download timeout");
    Finish(d, false, "Download timeout");
  }
}

// Decides what a finished transfer is worth. Failures are delivered at once, audio goes on to
// Decode, and other files must pass FileProblem. Unless decoding has begun, the record is freed on
// return, so callers must not touch it afterwards.
void DownloadManager::Finish(Download& d, bool ok, const std::string& error) {
  if (d.finished || d.decoding) return;
  if (!ok) {
    GameSystem::Log("Download error: " + error + " url = " + d.url, LogLevel::Error);
    Deliver(d, false, nullptr);
    return;
  }
  GameSystem::Log("Download successful. Write to " + engine::DisplayPath(d.targetPath), LogLevel::Debug);
  // A plain file request for audio is decoded too, purely as a check; its waiters still receive
  // true or false.
  if (d.audio || EndsWith(d.targetPath, AudioExtension)) {
    Decode(d);
    return;
  }
  const std::string problem = FileProblem(d.targetPath);
  if (!problem.empty()) {
    // Kept, it would count as downloaded for good and never be fetched again.
    engine::Files::DeleteFile(d.targetPath);
    GameSystem::Log(
        "Can not load downloaded file, will be deleted: " + engine::DisplayPath(d.targetPath) + " (" + problem + ")",
        LogLevel::Error);
    ok = false;
  }
  Deliver(d, ok, nullptr);
}

// Chosen by extension alone: whatever is not a chart gets the audio limit.
double DownloadManager::LimitSeconds(const Download& d) {
  return EndsWith(d.targetPath, DataExtension) ? kChartLimitSeconds : kAudioLimitSeconds;
}

// Setting decoding stops Poll and a second Finish, yet the record stays listed and unfinished. A
// request for the same file made meanwhile can therefore still join and receive this clip.
void DownloadManager::Decode(Download& d) {
  d.decoding = true;
  d.request.reset();
  std::shared_ptr<engine::AudioClipLoad> load =
      engine::AudioClip::LoadFromFileAsync(d.targetPath, engine::AudioFileType::Mpeg);
  const std::uint64_t id = d.id;
  engine::Ref<DownloadManager> self(this);
  load->OnCompleted([self, id](engine::AsyncOperation& op) {
    DownloadManager* manager = self.Get();
    if (!manager) return;
    auto it = std::find_if(manager->downloads_.begin(), manager->downloads_.end(),
                           [id](const auto& p) { return p->id == id; });
    if (it == manager->downloads_.end() || (*it)->finished) return;
    Download& download = **it;
    std::shared_ptr<engine::AudioClip> decoded =
        op.succeeded() ? static_cast<engine::AudioClipLoad&>(op).clip() : nullptr;
    if (!HasAudio(decoded)) {
      // A file kept here would count as downloaded for good and fail in every run.
      engine::Files::DeleteFile(download.targetPath);
      const std::string why = op.error().empty() ? std::string("no audio") : op.error();
      GameSystem::Log("Can not load downloaded file, will be deleted: " + engine::DisplayPath(download.targetPath) +
                          " (" + why + ")",
                      LogLevel::Error);
      manager->Deliver(download, false, nullptr);
      return;
    }
    auto clip = std::make_shared<SongAudioClip>();
    clip->path = download.targetPath;
    clip->clip = std::move(decoded);
    manager->Deliver(download, true, std::move(clip));
  });
}

// Ends a download and answers its waiters in the order they joined. For audio a null clip is the
// failure signal and ok is not passed on; the waiters share one clip.
void DownloadManager::Deliver(Download& d, bool ok, SongAudioClipPtr clip) {
  d.finished = true;
  // Take the waiters out first: a callback may start a new download of the same file.
  std::vector<Waiter> waiters = std::move(d.waiters);
  // Copied out because Remove destroys the record, and d is invalid from there on.
  const bool audio = d.audio;
  d.request.reset();
  Remove(d);
  for (Waiter& w : waiters) {
    if (audio) {
      if (w.onAudio) w.onAudio(clip);
      OnAudioDownloadComplete.Invoke(w.requestId, clip);
    } else if (w.onFile) {
      w.onFile(ok);
    }
  }
}

// Erasing the list entry also frees the download, as the list is its owner.
void DownloadManager::Remove(Download& d) {
  auto it = std::find_if(downloads_.begin(), downloads_.end(), [&d](const auto& p) { return p.get() == &d; });
  if (it != downloads_.end()) downloads_.erase(it);
}

// Decodes audio from an address without a manager or a download record. Failure gives the callback
// null and, unlike after a download, leaves the file in place.
void DownloadManager::LoadAudio(const std::string& fileUrl, AudioCompletion onComplete) {
  std::shared_ptr<engine::AudioClipLoad> load = engine::AudioClip::LoadFromFileAsync(fileUrl);
  load->OnCompleted([fileUrl, onComplete](engine::AsyncOperation& op) {
    std::shared_ptr<engine::AudioClip> decoded =
        op.succeeded() ? static_cast<engine::AudioClipLoad&>(op).clip() : nullptr;
    if (!HasAudio(decoded)) {
      GameSystem::Log("Load audio failed: " + engine::DisplayPath(fileUrl) +
                          " error:" + (op.error().empty() ? std::string("no audio") : op.error()),
                      LogLevel::Error);
      if (onComplete) onComplete(nullptr);
      return;
    }
    auto clip = std::make_shared<SongAudioClip>();
    clip->path = engine::AudioClip::PathFromAddress(fileUrl);
    clip->clip = std::move(decoded);
    GameSystem::Log("Load audio " + engine::DisplayPath(fileUrl) + " result=" + clip->ToString(), LogLevel::Debug);
    if (onComplete) onComplete(clip);
  });
}
