#pragma once

#include "engine/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/LayoutGroup.h"

// Rebuilds its rect's layout a moment after it is enabled (delayUpdate seconds of real time, or
// one frame).
class RectTransformUpdater : public engine::Component {
 public:
  float delayUpdate = 0.0f;

  void UpdateSize();

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;

 private:
  engine::Routine Rebuild();
};

// The engine's content-size fitter that fits again one frame after it is enabled or asked.
class ContentSizeFitterUpdate : public engine::ContentSizeFitter {
 public:
  void UpdateSize();

  void OnEnable() override;

 private:
  engine::Routine Refit();
};
