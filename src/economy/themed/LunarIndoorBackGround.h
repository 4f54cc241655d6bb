#pragma once

#include "engine/Object.h"
#include "run/BackgroundObjects.h"

class DistichAnimation;

// The lunar new year backdrop: its two couplet scrolls hang over the lanes of the two cats.
class LunarIndoorBackGround : public BackgroundObjects {
 public:
  engine::Ref<DistichAnimation> disTichLeft;
  engine::Ref<DistichAnimation> disTichRight;
  float margin = 0.68f;

 protected:
  void OnFirstFrame() override;
};
