#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
class Graphic;
class Image;
class Material;
class Text;
}  // namespace engine

// Something that switches between an active and an inactive look.
class StateToggle : public engine::Component {
 public:
  virtual void SetState(bool isActive) = 0;
  bool WantsUpdate() const override { return false; }
};

// Colours one graphic with one of two colours. The inactive colour can be swapped for a while
// and restored later (an event's song cell greys itself out once its song is completed).
class ColorState : public StateToggle {
 public:
  engine::Ref<engine::Graphic> graphic;
  engine::Color colorActive = engine::Color::White();
  engine::Color colorInActive = engine::Color::White();
  engine::Color defaultInActiveColor = engine::Color::White();

  void SetState(bool isActive) override;
  virtual void SetColor(bool isActive);
  engine::Color GetColor(bool isActive) const;
  // Remembers the current inactive colour, then uses this one; nothing is recoloured until the
  // next SetState or SetColor.
  void SetInActiveColorData(engine::Color color);
  // Brings the remembered inactive colour back.
  void SetDefaultInactiveColorData();
};

// The same two colours on a list of graphics instead of its own graphic.
class ColorStateObjects : public ColorState {
 public:
  std::vector<engine::Ref<engine::Graphic>> objects;

  void SetColor(bool isActive) override;
};

// An image that shows one of two sprites.
class SpriteStates : public engine::Component {
 public:
  engine::SpriteRegion spriteActive;
  engine::SpriteRegion spriteInActive;
  bool useNativeSize = false;
  // The image on this object, found on first use when not set.
  engine::Ref<engine::Image> _image;

  void SetState(bool isActive);
  bool WantsUpdate() const override { return false; }
};

// A text that switches between two font materials (a glowing and a plain outline, say).
class TMPMaterialStates : public engine::Component {
 public:
  std::shared_ptr<engine::Material> activeMaterial;
  std::shared_ptr<engine::Material> inActiveMaterial;
  // The text on this object, found when the component wakes.
  engine::Ref<engine::Text> component;

  void Awake() override;
  void SetState(bool isActive);
  bool WantsUpdate() const override { return false; }
};

// Switches a group of toggles together, in list order.
class StateToggleObjects : public engine::Component {
 public:
  std::vector<engine::Ref<StateToggle>> objects;

  void SetState(bool isActive);
  bool WantsUpdate() const override { return false; }
};
