#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class GameObject;
class Image;
class Material;
}  // namespace engine

// One tappable star of the rate prompt. A finger sliding across the row enters each star in
// turn, so the rating follows the finger and not only taps.
class Star : public engine::Component, public engine::IPointerEnterHandler {
 public:
  engine::Ref<engine::GameObject> active;
  engine::Ref<engine::GameObject> inActive;
  int index = 0;
  // Raised with index whenever a pointer enters the star.
  engine::Event<int> onPress;
  bool isActive = false;

  void SetIndex(int value) { index = value; }
  void SetState(bool value);
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  bool WantsUpdate() const override { return false; }
};

// A score star of the song cells and the result screen: lit, or unlit in a selected or plain look.
class StarUI : public engine::Component {
 public:
  engine::Ref<engine::Image> starImage;
  engine::SpriteRegion starActive;
  engine::SpriteRegion starInActiveUnselected;
  engine::SpriteRegion starInActiveSelected;
  bool useNativeSize = false;
  // The local scale the star had when it woke; Zoom pops around it.
  engine::Vector3 orginalScale{1, 1, 1};
  bool isActive = false;
  bool isSelected = false;

  bool IsActive() const { return isActive; }

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void SetActive(bool value);
  void SetSelected(bool value);
  // A short pop to 1.2 times and back, on game time.
  void Zoom();

 private:
  void ShowSprite(const engine::SpriteRegion& sprite, bool nativeSize);
};

// A star picture of the built-in look (lit and unlit pictures), size units square at `at`.
StarUI* MakeStarUI(engine::GameObject* parent, engine::Vector2 at, float size);

// A looping pulse on an image with a shine swept across it through a material value.
class ShineFXImage : public engine::Component {
 public:
  std::string shineProperty = "_ShineLocation";
  // The image's material, found when the component wakes.
  std::shared_ptr<engine::Material> material;
  float minScale = 1.0f;
  float maxScale = 1.25f;
  float startDelay = 0.2f;
  float effectDuration = 0.3f;
  bool isStarted = false;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void StartEffect();
  void StopEffect();

 private:
  void RunCycle();
  void WriteShine(float value);
};
