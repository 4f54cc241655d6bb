#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

class TabButton;

// A bar of a fixed list of tabs addressed by index (the shop's pages).
class TabButtonManager : public engine::Component {
 public:
  std::vector<engine::Ref<TabButton>> listButtons;
  float sizeNormal = 126.0f;
  float sizeActive = 144.0f;
  // The index of the tab the player selected, and true.
  engine::Event<int, bool> OnSelectedChange;

  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // From code: selects without sound or event; an index outside the list is ignored.
  void SelectButton(int index);

 private:
  void OnTabSelected(TabButton* tab);
  void SelectOnly(TabButton& tab);
};
