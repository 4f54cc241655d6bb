#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The note-sync test's overlay: the last note's distance from its due time and the running
// counts. The counts only grow while the overlay lives.
class CanvasTestSync : public engine::Component {
 private:
  struct State {
    engine::Ref<CanvasTestSync> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  engine::Ref<engine::Button> ActivateTestBtn;
  engine::Ref<engine::GameObject> infoPanel;
  engine::Ref<engine::Text> deltaText;
  engine::Ref<engine::Text> missText;
  engine::Ref<engine::Text> totalText;
  engine::Ref<engine::Text> percentageText;
  engine::Ref<engine::Text> totalResyntCount;
  int missCount = 0;
  int totalCount = 0;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Counts one measured note; nothing while the test is off.
  void UpdateTexts(float delta, bool missed);
  void OnTestSyncStateSwitched(bool testing);
};
