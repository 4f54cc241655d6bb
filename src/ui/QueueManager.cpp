/*
 * Keeps actions sorted by index and runs them in turn. AddAction gives an action an onFinish that
 * leads to OnActionFinished, which removes it and, when its autoNext is set, starts the next
 * through StartFirstAction. Until a started action is finished through OnFinish or ForceFinish,
 * StartFirstAction does nothing, so an action that never reports back holds up the queue.
 */
#include "ui/QueueManager.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "shell/GameSystem.h"

std::string ToString(QueueID id) {
  switch (id) {
    case QueueID::None: return "None";
    case QueueID::IntroduceSongs: return "IntroduceSongs";
    case QueueID::IntroduceCatShop: return "IntroduceCatShop";
    case QueueID::IntroduceTheme: return "IntroduceTheme";
    case QueueID::IntroduceBuilding: return "IntroduceBuilding";
    case QueueID::ShowRate: return "ShowRate";
    case QueueID::ShowNewSongs: return "ShowNewSongs";
    case QueueID::EventPackage: return "EventPackage";
    case QueueID::IntroduceDecorations: return "IntroduceDecorations";
    case QueueID::IntroduceCharacterSlots: return "IntroduceCharacterSlots";
    case QueueID::IntroduceBuildingReward: return "IntroduceBuildingReward";
    case QueueID::IntroduceSelectCharacter: return "IntroduceSelectCharacter";
    case QueueID::IntroduceSelectDecoration: return "IntroduceSelectDecoration";
    case QueueID::IntroduceDailyReward: return "IntroduceDailyReward";
    case QueueID::ShowExpiredEvent: return "ShowExpiredEvent";
    case QueueID::ShowNoticeEndedEvent: return "ShowNoticeEndedEvent";
    case QueueID::PromotionPopup: return "PromotionPopup";
  }
  // A value without a case, such as 6, leaves the switch and is written as its number, "6".
  return std::to_string(static_cast<int>(id));
}

QueueAction::QueueAction(int actionIndex, QueueID actionId, std::function<void()> onActionStart, bool autoNext)
    : onStart(std::move(onActionStart)), id(actionId), index(actionIndex), _autoNext(autoNext) {}

void QueueAction::OnStart() {
  if (isStarted) return;
  GameSystem::Log("Queue Start:" + ToString(id), LogLevel::Debug);
  // Set before the callback, so an onStart that leads back here does not run a second time.
  isStarted = true;
  if (onStart) onStart();
}

void QueueAction::OnFinish() {
  if (isFinished) return;
  isFinished = true;
  GameSystem::Log("Queue OnFinish:" + ToString(id), LogLevel::Debug);
  if (onFinish) onFinish();
}

void QueueAction::ForceFinish() {
  // Works on an action that never started too, which takes it out of the queue. On one already
  // removed, OnActionFinished finds no entry and returns.
  isFinished = true;
  GameSystem::Log("Queue ForceFinish:" + ToString(id), LogLevel::Debug);
  if (onFinish) onFinish();
}

QueueManager::QueueManager(std::vector<GameState> states) : startStates(std::move(states)) {}

void QueueManager::AddAction(const QueueActionPtr& action, bool autoStart) {
  if (!action) {
    engine::Log::Error("QueueManager: AddAction without an action");
    return;
  }
  DebugLog("Add Action to Queue:" + ToString(action->id));
  if (IsContainAction(action->id)) {
    engine::Log::Error(engine::Format("QueueManager: ACTION EXISTED:{0}", ToString(action->id)));
    return;
  }
  listActions.push_back(action);
  QueueAction* raw = action.get();
  // The closure sits inside the action, so holding a shared pointer there would make the action
  // own itself and never be freed. It also holds this queue, which must therefore outlive the
  // action's last finish call.
  action->onFinish = [this, raw] { OnActionFinished(raw); };
  if (listActions.size() > 1) {
    // Equal indices keep the order they were added in. A lower index can move ahead of an action
    // that is already running; StartFirstAction still waits, since IsRunning looks through the
    // whole list and not just at the front.
    std::stable_sort(listActions.begin(), listActions.end(), SortByIndex);
  } else if (autoStart) {
    // Reached only when the queue was empty before this call. This start does not look at
    // startStates, unlike StartFirstAction.
    DebugLog("Start first action:" + ToString(action->id));
    listActions.front()->OnStart();
  }
}

void QueueManager::StartFirstAction() {
  if (listActions.empty() || IsRunning()) return;
  StatesManager* states = StatesManager::instance.Get();
  if (!states || std::find(startStates.begin(), startStates.end(), states->gameState) == startStates.end()) return;
  // Held while it runs: its start may add or finish actions.
  QueueActionPtr first = listActions.front();
  DebugLog("Start next action:" + ToString(first->id));
  first->OnStart();
}

bool QueueManager::IsContainAction(QueueID actionId) const {
  return GetAction(actionId) != nullptr;
}

QueueActionPtr QueueManager::GetAction(QueueID actionId) const {
  auto it = std::find_if(listActions.begin(), listActions.end(),
                         [actionId](const QueueActionPtr& a) { return a->id == actionId; });
  return it == listActions.end() ? nullptr : *it;
}

void QueueManager::ClearQueue() {
  std::vector<QueueActionPtr> dropped;
  // The list is emptied before the actions are touched, and they are released when this method
  // returns. With onFinish cleared, a late ForceFinish on a dropped action no longer reaches the
  // queue.
  dropped.swap(listActions);
  for (const QueueActionPtr& action : dropped) {
    action->isFinished = true;
    action->onFinish = nullptr;
  }
  DebugLog("Clear queue");
}

void QueueManager::OnActionFinished(QueueAction* action) {
  auto it = std::find_if(listActions.begin(), listActions.end(),
                         [action](const QueueActionPtr& a) { return a.get() == action; });
  if (it == listActions.end()) return;
  // The entry may be the last owner of the action.
  QueueActionPtr keep = *it;
  DebugLog("Action finished, remove from Queue:" + ToString(keep->id));
  listActions.erase(it);
  // The finished entry is already erased, so the front is now the next action. Without autoNext
  // the queue rests until StartFirstAction is called from elsewhere.
  if (keep->autoNext()) StartFirstAction();
}

bool QueueManager::IsRunning() const {
  return std::any_of(listActions.begin(), listActions.end(),
                     [](const QueueActionPtr& a) { return a->isStarted && !a->isFinished; });
}

void QueueManager::DebugLog(const std::string& message) const {
  std::string line = engine::Format("QueueManager:{0}", message) + "\n current actions:";
  for (const QueueActionPtr& a : listActions) line += "\n\t" + std::to_string(a->index) + ":" + ToString(a->id);
  engine::Log::Warning(line);
}
