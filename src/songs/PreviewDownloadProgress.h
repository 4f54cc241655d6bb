#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
}  // namespace engine

// A preview's download ring: the image's fill follows the progress.
class PreviewDownloadProgress : public engine::Component {
 public:
  engine::Ref<engine::Image> _percentageCircle;

  bool WantsUpdate() const override { return false; }
  void SetProgress(float progress);
};
