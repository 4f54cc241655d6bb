/*
 * Keeps a list of shared download records and hides the download popup once the list runs empty.
 * Owners change their records from outside; Update drops the done ones while the checking flag is
 * set. Adding a record sets the flag, and emptying the list clears it.
 */
#include "songs/DownloadProgressManager.h"

#include <algorithm>

#include "engine/Singleton.h"
#include "shell/GameSystem.h"
#include "songs/SongManager.h"

void DownloadProgressManager::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void DownloadProgressManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void DownloadProgressManager::AddDownloadProgress(std::shared_ptr<DownloadProgress> progress) {
  if (!progress) return;
  _downloadProgresses.push_back(std::move(progress));
  GameSystem::Log("Added progress", _debugLevel);
  _isCheckingProgress = true;
}

// Removes every copy of the record, done or not.
void DownloadProgressManager::RemoveDownloadProgress(const std::shared_ptr<DownloadProgress>& progress) {
  std::erase(_downloadProgresses, progress);
  if (!_downloadProgresses.empty()) return;
  _isCheckingProgress = false;
  OnAllDownloadProgressesFinish();
}

bool DownloadProgressManager::RemoveFinishedDownloadProgress(const std::shared_ptr<DownloadProgress>& progress) {
  auto at = std::find(_downloadProgresses.begin(), _downloadProgresses.end(), progress);
  if (at == _downloadProgresses.end()) {
    GameSystem::Log("Remove Progress that is not in the list.", _warningLevel);
    return false;
  }
  // Only the flag counts here: a record at 1.0 with _finished false is refused, though Update
  // would drop it.
  if (!progress->_finished) {
    GameSystem::Log("Remove progress that is not finished.", _warningLevel);
    return false;
  }
  _downloadProgresses.erase(at);
  if (_downloadProgresses.empty()) _isCheckingProgress = false;
  GameSystem::Log("Remove smt that is not in the list.", _warningLevel);
  return true;
}

void DownloadProgressManager::OnAllDownloadProgressesFinish() {
  if (SongManager::hooks->hideDownload) SongManager::hooks->hideDownload();
}

void DownloadProgressManager::Update() {
  if (!_isCheckingProgress) return;
  // Either sign is enough: 0.4 and finished goes, 0.4 and unfinished stays.
  std::erase_if(_downloadProgresses,
                [](const std::shared_ptr<DownloadProgress>& p) { return !p || p->_progress >= 1.0f || p->_finished; });
  if (!_downloadProgresses.empty()) return;
  // Cleared before the hook runs, so a download added from inside the hook stays watched.
  _isCheckingProgress = false;
  OnAllDownloadProgressesFinish();
}
