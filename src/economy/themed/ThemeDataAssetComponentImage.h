#pragma once

#include "economy/ThemeManager.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Image;
}

// A UI image whose picture a theme's image record replaces; records for other ids pass it by.
class ThemeDataAssetComponentImage : public engine::Component {
 public:
  // Set in the scene.
  ComponentIdImage id = ComponentIdImage::Icon_Setting;
  engine::Ref<engine::Image> image;

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void ChangeDataImage(const ThemeComponentImage& data);

 private:
  engine::EventHandle imageHandle_ = 0;
};
