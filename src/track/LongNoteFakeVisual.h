#pragma once

#include "engine/Component.h"

// A long-note look-alike that fades out over kFadeSeconds from its creation and then removes itself.
class LongNoteFakeVisual : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;

  bool WantsUpdate() const override { return false; }
  void Start() override;
};
