#include "songs/DownloadManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"

struct DownloadManager::Waiter {
  std::string requestId;
  FileProgress onProgress;
  FileCompletion onFile;
  AudioCompletion onAudio;
};

struct DownloadManager::Download {
  std::uint64_t id = 0;
  bool audio = false;
  std::string url;
  std::string targetPath;
  std::shared_ptr<engine::WebRequest> request;
  std::vector<Waiter> waiters;
  std::uint64_t lastBytes = 0;
  // Real time of the last received byte (or of the start): the watchdog's reference.
  double lastChange = 0.0;
  bool finished = false;
};

namespace {

bool IsPlainName(const std::string& name) {
  return engine::Paths::SafeJoin(engine::Paths::persistentDataPath(), name).has_value();
}

}  // namespace

DownloadManager* DownloadManager::EnsureInstance() {
  if (instance_) return instance_.Get();
  engine::GameObject* go = engine::GameObject::Create("[@DownloadManager]");
  go->AddComponent<DownloadManager>();
  return instance_.Get();
}

void DownloadManager::Awake() {
  engine::ClaimSingleton(instance_, this, true, true);
}

void DownloadManager::OnDestroy() {
  for (auto& download : downloads_) {
    download->finished = true;
    if (download->request) download->request->Abort();
  }
  downloads_.clear();
  if (instance_.Get() == this) instance_.Reset();
}

std::optional<std::string> DownloadManager::GetFilePath(const std::string& name, const std::string& extension) {
  const std::string root = engine::Paths::persistentDataPath();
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

std::optional<std::string> DownloadManager::GetPreviewPath(const std::string& songId) {
  return GetAudioPath(songId + "_preview");
}

std::string DownloadManager::GetAudioPathForLoading(const std::string& songId) {
  auto path = GetAudioPath(songId);
  return path ? "file://" + *path : std::string();
}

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

void DownloadManager::CheckFolderExists(const std::string& folder) {
  auto path = engine::Paths::SafeJoinRelative(engine::Paths::persistentDataPath(), folder);
  if (path && !engine::Files::FolderExists(*path)) engine::Files::MakeFolder(*path);
}

std::string DownloadManager::GetFullPathOnPlatform(const std::string& path) {
  GameSystem::Log("Get Full path on platform for LOCAL SONGS ONLY.", LogLevel::Debug);
  if (engine::Files::IsFullyQualified(path)) {
    return GameSystem::IsRunningOnAndroid() || GameSystem::IsRunningOnIOS() ? "file://" + path : path;
  }
  GameSystem::Log("Not qualified path, built-in song: " + path, LogLevel::Debug);
  return path;
}

void DownloadManager::SetAudioCheck(AudioCheck check) {
  audioCheck_ = std::move(check);
}

bool DownloadManager::LooksLikeMp3(const std::vector<unsigned char>& bytes, std::string& error) {
  if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') return true;
  // Frame sync (11 set bits), a known layer and a bitrate index that is neither free nor bad.
  if (bytes.size() >= 4 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0 &&
      (bytes[2] & 0xF0) != 0xF0) {
    return true;
  }
  error = bytes.empty() ? "empty file" : "not MP3 audio";
  return false;
}

int DownloadManager::ActiveDownloadCount() {
  return instance_ ? static_cast<int>(instance_->downloads_.size()) : 0;
}

DownloadManager::Download* DownloadManager::FindDownload(const std::string& targetPath, bool audio) {
  if (!instance_) return nullptr;
  for (auto& d : instance_->downloads_) {
    if (!d->finished && d->audio == audio && d->targetPath == targetPath) return d.get();
  }
  return nullptr;
}

void DownloadManager::DownloadAudio(const std::string& url, const std::string& filePath, const std::string& requestId,
                                    AudioCompletion onComplete) {
  if (!engine::Reachability::IsReachable()) {
    if (onComplete) onComplete(nullptr);
    OnFileDownloadComplete.Invoke(requestId, false);
    return;
  }
  OnDownloadStart.Invoke(requestId);
  Waiter waiter{requestId, nullptr, nullptr, std::move(onComplete)};
  // A second request for the same file waits for the one in flight instead of racing it.
  if (Download* running = FindDownload(filePath, true)) {
    running->waiters.push_back(std::move(waiter));
    return;
  }
  auto download = std::make_unique<Download>();
  download->audio = true;
  download->url = url;
  download->targetPath = filePath;
  download->waiters.push_back(std::move(waiter));
  EnsureInstance()->Start(std::move(download));
}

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
  download->url = url;
  download->targetPath = filePath;
  download->waiters.push_back(std::move(waiter));
  EnsureInstance()->Start(std::move(download));
}

void DownloadManager::Start(std::unique_ptr<Download> download) {
  download->id = ++lastId_;
  Download& d = *download;
  downloads_.push_back(std::move(download));
  GameSystem::Log("download start:" + d.url, LogLevel::Debug);
  d.lastChange = engine::Time::realtimeSinceStartup();
  if (d.targetPath.empty()) {
    Finish(d, false, "no target file");
    return;
  }
  const std::string folder = engine::Files::Parent(d.targetPath);
  if (!folder.empty() && !engine::Files::FolderExists(folder)) engine::Files::MakeFolder(folder);
  // The engine lands the file under a temporary name and renames it only after a whole 2xx answer.
  d.request = engine::WebRequest::GetToFile(d.url, d.targetPath);
  // Our own watchdog decides on stalls; the request itself has no overall limit.
  d.request->SetTimeout(0.0);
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
    auto it = std::find_if(downloads_.begin(), downloads_.end(), [id](const auto& p) { return p->id == id; });
    if (it != downloads_.end() && !(*it)->finished) Poll(**it);
  }
}

void DownloadManager::Poll(Download& d) {
  if (!d.request) return;
  const float progress = d.request->downloadProgress();
  for (const Waiter& w : d.waiters) {
    if (d.audio) {
      OnDownloadProgress.Invoke(w.requestId, progress);
    } else if (w.onProgress) {
      w.onProgress(progress);
    }
  }
  if (d.finished) return;
  const double now = engine::Time::realtimeSinceStartup();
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

void DownloadManager::Finish(Download& d, bool ok, const std::string& error) {
  if (d.finished) return;
  d.finished = true;
  SongAudioClipPtr clip;
  if (!ok) {
    GameSystem::Log("Download error: " + error + " url = " + d.url, LogLevel::Error);
  } else {
    GameSystem::Log("Download successful. Write to " + d.targetPath, LogLevel::Debug);
    auto bytes = engine::Files::ReadBytes(d.targetPath);
    std::string why;
    bool usable = bytes.has_value() && !bytes->empty();
    if (usable && d.audio) {
      usable = audioCheck_ ? audioCheck_(*bytes, why) : LooksLikeMp3(*bytes, why);
    }
    if (!usable) {
      engine::Files::DeleteFile(d.targetPath);
      GameSystem::Log("Can not load downloaded file, will be deleted: " + d.targetPath +
                          (why.empty() ? std::string() : " (" + why + ")"),
                      LogLevel::Error);
      ok = false;
    } else if (d.audio) {
      auto made = std::make_shared<SongAudioClip>();
      made->path = d.targetPath;
      made->bytes = std::move(*bytes);
      clip = std::move(made);
    }
  }
  // Take the waiters out first: a callback may start a new download of the same file.
  std::vector<Waiter> waiters = std::move(d.waiters);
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

void DownloadManager::Remove(Download& d) {
  auto it = std::find_if(downloads_.begin(), downloads_.end(), [&d](const auto& p) { return p.get() == &d; });
  if (it != downloads_.end()) downloads_.erase(it);
}

void DownloadManager::LoadAudio(const std::string& fileUrl, AudioCompletion onComplete) {
  auto request = engine::WebRequest::Get(fileUrl);
  request->OnCompleted([fileUrl, onComplete](engine::WebRequest& r) {
    std::vector<unsigned char> bytes(r.data().begin(), r.data().end());
    std::string why = r.succeeded() ? std::string() : r.error();
    bool usable = r.succeeded();
    if (usable) usable = audioCheck_ ? audioCheck_(bytes, why) : LooksLikeMp3(bytes, why);
    if (!usable) {
      GameSystem::Log("Load audio failed: " + fileUrl + " error:" + why, LogLevel::Error);
      if (onComplete) onComplete(nullptr);
      return;
    }
    auto clip = std::make_shared<SongAudioClip>();
    clip->path = fileUrl;
    clip->bytes = std::move(bytes);
    GameSystem::Log("Load audio " + fileUrl + " result=" + clip->ToString(), LogLevel::Debug);
    if (onComplete) onComplete(clip);
  });
  request->Send();
}
