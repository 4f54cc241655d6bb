#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Shared.h"
#include "shell/StatesManager.h"

// The id of a queued menu action. Value 6 is kept free: the names are stored and logged.
enum class QueueID {
  None = 0,
  IntroduceSongs = 1,
  IntroduceCatShop = 2,
  IntroduceTheme = 3,
  IntroduceBuilding = 4,
  ShowRate = 5,
  ShowNewSongs = 7,
  EventPackage = 8,
  IntroduceDecorations = 9,
  IntroduceCharacterSlots = 10,
  IntroduceBuildingReward = 11,
  IntroduceSelectCharacter = 12,
  IntroduceSelectDecoration = 13,
  IntroduceDailyReward = 14,
  ShowExpiredEvent = 15,
  ShowNoticeEndedEvent = 16,
  PromotionPopup = 17,
};

std::string ToString(QueueID id);

// One menu action waiting for its turn. OnStart and OnFinish each run at most once.
class QueueAction {
 public:
  QueueAction(int actionIndex, QueueID actionId, std::function<void()> onActionStart, bool autoNext);

  void OnStart();
  void OnFinish();
  // Finishes even an action that finished before.
  void ForceFinish();

  std::function<void()> onStart;
  // Set by the queue the action is added to.
  std::function<void()> onFinish;
  bool isStarted = false;
  bool isFinished = false;
  QueueID id;
  int index;

  bool autoNext() const { return _autoNext; }

 private:
  bool _autoNext;
};

using QueueActionPtr = std::shared_ptr<QueueAction>;

// Runs menu actions one at a time, lowest index first, and only starts one while the game is in
// one of its start states.
class QueueManager {
  using GameState = StatesManager::GameState;

 private:
  struct State {
    std::unique_ptr<QueueManager> MainQueue =
        std::make_unique<QueueManager>(std::vector<GameState>{GameState::Home, GameState::ActionPhase});
    std::unique_ptr<QueueManager> BuildingQueue =
        std::make_unique<QueueManager>(std::vector<GameState>{GameState::Building});
  };

 public:
  // The home menu's queue and the tower screen's.
  static constexpr engine::Shared<&State::MainQueue> MainQueue{};
  static constexpr engine::Shared<&State::BuildingQueue> BuildingQueue{};

  explicit QueueManager(std::vector<GameState> states = {GameState::Home, GameState::ActionPhase});

  void AddAction(const QueueActionPtr& action, bool autoStart);
  // Starts the first action, unless one of this queue is running or the state is not a start state.
  void StartFirstAction();
  bool IsContainAction(QueueID actionId) const;
  QueueActionPtr GetAction(QueueID actionId) const;
  // Drops every waiting action; each is marked finished so nothing runs or waits on it later.
  void ClearQueue();
  static bool SortByIndex(const QueueActionPtr& a, const QueueActionPtr& b) { return a->index < b->index; }

  const std::vector<QueueActionPtr>& actions() const { return listActions; }
  std::vector<GameState> startStates;

 private:
  void OnActionFinished(QueueAction* action);
  bool IsRunning() const;
  void DebugLog(const std::string& message) const;

  std::vector<QueueActionPtr> listActions;
};
