#include "ui/RateManager.h"

#include <algorithm>
#include <climits>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "ui/PopupManager.h"
#include "ui/QueueManager.h"

using engine::PlayerPrefs;

namespace {

// A stored count out of its range is taken back into it, with a line saying so.
int ReadCount(const char* key, int low, int high) {
  const int stored = PlayerPrefs::GetInt(key, 0);
  const int clamped = std::clamp(stored, low, high);
  if (clamped != stored) {
    GameSystem::Log(engine::Format("RateManager: stored {0} = {1} is out of range, using {2}", key, stored, clamped),
                    LogLevel::Error);
  }
  return clamped;
}

}  // namespace

RateManager::State& RateManager::Loaded() {
  State& s = engine::StateOf<State>();
  if (!s.loaded) Init();
  return s;
}

void RateManager::Init() {
  State& s = engine::StateOf<State>();
  s.recordCount = ReadCount(KEY_RECORD, 0, INT_MAX);
  s.skipCount = ReadCount(KEY_SKIP, 0, maxSkipCount);
  s.loaded = true;
}

void RateManager::SaveData() {
  WriteData();
  PlayerPrefs::Save();
}

void RateManager::WriteData() {
  State& s = engine::StateOf<State>();
  PlayerPrefs::SetInt(KEY_RECORD, s.recordCount);
  PlayerPrefs::SetInt(KEY_SKIP, s.skipCount);
}

void RateManager::AddRecord(int count) {
  State& s = Loaded();
  // Kept from wrapping round on a very long-lived profile.
  s.recordCount = count > 0 && s.recordCount > INT_MAX - count ? INT_MAX : std::max(0, s.recordCount + count);
  // A song completes while the run's result is being written; a save of its own here would put
  // half a result on disk, so the count goes out with the result's save.
  WriteData();
}

bool RateManager::CheckForShowRate() {
  const State& s = Loaded();
  if (s.skipCount > 1) return false;
  if (s.skipCount == 0) return s.recordCount >= kRecordsBeforeFirstAsk;
  return s.recordCount >= kRecordsAfterSkip;
}

void RateManager::RequestShowRate() {
  State& s = Loaded();
  s.recordCount = 0;
  SaveData();
  // An action the queue dropped (the tower clears it) or one that already ran cannot run again.
  if (s.queueAction && s.queueAction->isFinished) s.queueAction.reset();
  if (!s.queueAction) {
    s.queueAction = std::make_shared<QueueAction>(
        kQueueIndex, QueueID::ShowRate, [] { ShowRatePopup(); }, true);
  }
  QueueManager& queue = *QueueManager::MainQueue.value();
  if (!queue.IsContainAction(QueueID::ShowRate)) queue.AddAction(s.queueAction, false);
}

void RateManager::ShowRatePopup() {
  if (!PopupManager::instance.Get()) {
    // Without the popups the queue would wait on this action for good.
    GameSystem::Log("RateManager: no popup manager to show the rate prompt", LogLevel::Error);
    FinishShowRate();
    return;
  }
  PopupManager::ShowRate(nullptr, [] { FinishShowRate(); });
}

void RateManager::FinishShowRate() {
  State& s = engine::StateOf<State>();
  if (!s.queueAction) return;
  // Forgotten first, so that the next action's start may request a new prompt.
  std::shared_ptr<QueueAction> finishing = std::move(s.queueAction);
  s.queueAction.reset();
  finishing->OnFinish();
}

void RateManager::ForceShowRate() {
  State& s = Loaded();
  // Written before the window appears: an answer given during the appear wait still ends it.
  s.recordCount = 0;
  s.skipCount = maxSkipCount;
  SaveData();
  PopupManager::ShowRate(nullptr, [] { FinishShowRate(); });
}

void RateManager::DoNotShowAgain() {
  State& s = Loaded();
  s.skipCount = maxSkipCount;
  SaveData();
}

void RateManager::RemindLater() {
  State& s = Loaded();
  s.skipCount = std::min(s.skipCount + 1, maxSkipCount);
  SaveData();
}

void RateManager::GoRating() {
  DoNotShowAgain();
  engine::Application::OpenURL(StoreAddress());
}

std::string RateManager::StoreAddress() {
  return std::string(kStoreAddress) + engine::Application::identifier();
}

void RateManager::Awake() {
  if (instance.Get() && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<RateManager>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void RateManager::Start() {
  Init();
}

void RateManager::OnEnable() {
  if (instance.Get() != this) return;
  StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState changed) { OnGameStateChanged(changed); },
                                        this);
}

void RateManager::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void RateManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void RateManager::OnGameStateChanged(StatesManager::GameState changed) {
  if (changed == StatesManager::GameState::Complete) AddRecord(1);
}
