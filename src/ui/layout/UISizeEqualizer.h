#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class FlexibleSizeUI;
class LocalizedText;

// Makes a group of text-driven widths equal: the largest wins.
class UISizeEqualizer : public engine::Component {
 public:
  engine::Ref<LocalizedText> updater;
  std::vector<engine::Ref<FlexibleSizeUI>> equalizedObjects;

  // Re-measures every element, then three frames later sets them all to the largest width and
  // calls onComplete (in any case).
  void ForceUpdate(std::function<void()> onComplete = {});
  bool AllObjectUpdated() const;

  bool WantsUpdate() const override { return false; }
};
