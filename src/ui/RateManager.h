#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

class QueueAction;

// Counts completed songs and decides when the store rating prompt is due; the prompt waits its
// turn in the home menu's queue, and the player's answer is kept in the stored preferences.
class RateManager : public engine::Component {
 public:
  static constexpr const char* KEY_RECORD = "rate_record_count";
  static constexpr const char* KEY_SKIP = "rate_skip_count";
  // Skipped this often, the prompt is never offered again.
  static constexpr int maxSkipCount = 2;
  static constexpr int kRecordsBeforeFirstAsk = 3;
  static constexpr int kRecordsAfterSkip = 9;
  // The prompt's place in the main queue.
  static constexpr int kQueueIndex = 6;
  static constexpr const char* kStoreAddress = "market://details?id=";

  static void Init();
  static void SaveData();
  static void AddRecord(int count);
  static bool CheckForShowRate();
  static void RequestShowRate();
  static void ShowRatePopup();
  static void FinishShowRate();
  static void ForceShowRate();
  static void DoNotShowAgain();
  static void RemindLater();
  static void GoRating();
  // The store page of this application.
  static std::string StoreAddress();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  struct State {
    engine::Ref<RateManager> instance;
    int recordCount = 0;
    int skipCount = 0;
    std::shared_ptr<QueueAction> queueAction;
    bool loaded = false;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Read after Init (every operation loads the counters first when the manager has not yet).
  static constexpr engine::Shared<&State::recordCount> recordCount{};
  static constexpr engine::Shared<&State::skipCount> skipCount{};
  static constexpr engine::Shared<&State::queueAction> queueAction{};

 private:
  static State& Loaded();
  // Both counters into the stored preferences, without saving the file.
  static void WriteData();
  void OnGameStateChanged(StatesManager::GameState state);
};
