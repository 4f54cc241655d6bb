#pragma once

#include <functional>
#include <memory>
#include <string>

#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "events/AbstractSeasonalEvent.h"

// The seasonal runner: at most one seasonal event runs at a time. It holds the running event for
// those who ask about it and carries the tester commands on it; no event is chosen yet.
class SeasonalEventManager : public engine::Component {
 private:
  struct State {
    engine::Ref<SeasonalEventManager> Instance;
    bool IsInitialized = false;
    engine::Event<> OnUpdateStart;
    engine::Event<float> OnUpdateProgress;
    engine::Event<bool> OnUpdateFinish;
    engine::Event<> OnDebugViewRefresh;
    std::function<void(const std::string&, const std::string&)> showNotice;
    std::function<void(const std::string&, const std::string&)> showError;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::IsInitialized> IsInitialized{};
  // The live-ops content download: started, progress 0 to 1, finished (success).
  static constexpr engine::Shared<&State::OnUpdateStart> OnUpdateStart{};
  static constexpr engine::Shared<&State::OnUpdateProgress> OnUpdateProgress{};
  static constexpr engine::Shared<&State::OnUpdateFinish> OnUpdateFinish{};
  // The tester overlay refreshes on this: the seasonal settings changed, the event was loaded.
  static constexpr engine::Shared<&State::OnDebugViewRefresh> OnDebugViewRefresh{};
  // Untranslated notices and errors (title, message); the popups sit above this layer.
  static constexpr engine::Shared<&State::showNotice> showNotice{};
  static constexpr engine::Shared<&State::showError> showError{};

  void Initialize();
  void OnEnable() override;
  void OnDisable() override;

  // Tester commands. SetEventExpiredInSeconds moves the event's start so it ends that many
  // seconds from now; ExpireActiveEvent ends it now. ClearEventState forgets the event's state and
  // runs the core object's data wipe: callers confirm that with the player.
  void SetEventExpiredInSeconds(int seconds);
  void ExpireActiveEvent();
  void ClearEventState();
  // Asks the tester overlay to refresh.
  static void RefreshDebugView();

  void Awake() override;
  void OnDestroy() override;

  // The running event; null while none runs.
  AbstractSeasonalEvent* GetActiveEvent() const { return _seasonalEvent.get(); }
  void SetActiveEvent(std::unique_ptr<AbstractSeasonalEvent> event) { _seasonalEvent = std::move(event); }

  // The unlock kind the running event gives its advertisement items; None while no event runs.
  static ItemUnlockType GetUnlockTypeEventByAds();

 private:
  std::unique_ptr<AbstractSeasonalEvent> _seasonalEvent;
  engine::EventHandle settingsHandle_ = 0;
};

// The seasonal events' analytics; they send nothing of their own yet.
class SeasonalEventAnalytics {};
