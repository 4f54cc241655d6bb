#pragma once

#include <memory>

#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Shared.h"
#include "events/AbstractSeasonalEvent.h"

// The seasonal runner: at most one seasonal event runs at a time. So far it holds the running
// event for those who ask about it; no event is chosen yet.
class SeasonalEventManager : public engine::Component {
 private:
  struct State {
    engine::Ref<SeasonalEventManager> Instance;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};

  void Awake() override;
  void OnDestroy() override;

  // The running event; null while none runs.
  AbstractSeasonalEvent* GetActiveEvent() const { return _seasonalEvent.get(); }
  void SetActiveEvent(std::unique_ptr<AbstractSeasonalEvent> event) { _seasonalEvent = std::move(event); }

  // The unlock kind the running event gives its advertisement items; None while no event runs.
  static ItemUnlockType GetUnlockTypeEventByAds();

 private:
  std::unique_ptr<AbstractSeasonalEvent> _seasonalEvent;
};
