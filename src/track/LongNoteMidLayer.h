#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}

class LongNote;
class MidLayerPool;

// One layer of a long note's body: what the eating and floor logic works on, and its picture.
class LongNoteMidLayer final : public engine::Component {
 public:
  enum class LayerMode { Layers = 0, OneTail = 1, None = 2 };

  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool useSpriteRenderer = true;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  bool IsUITexture() const { return isUITexture_; }
  void SetIsUITexture(bool value) {
    isUITexture_ = value;
    UpdateUI();
  }
  bool IsLogic() const { return isLogic_; }
  void SetIsLogic(bool value) { isLogic_ = value; }
  LayerMode Layer() const { return layer_; }
  // OneTail listens to the parent long note's hits; any other mode drops that subscription.
  void SetLayer(LayerMode mode);

  void UpdateUI();
  void TryRelease();
  void SetPool(MidLayerPool* owner);
  void OnTakenFromPool();
  void OnReleaseToPool();
  void OnHitCatOneTailLayerMaskSprite();
  // Is the picture drawn only outside sprite masks (a one-tail layer that was hit)?
  bool MaskedOutside() const { return maskedOutside_; }

 private:
  void DropSubscription();

  bool isUITexture_ = true;
  bool isLogic_ = true;
  void SetMaskedOutside(bool outside);
  bool maskedOutside_ = false;
  LayerMode layer_ = LayerMode::Layers;
  engine::Ref<MidLayerPool> pool_;
  engine::Ref<LongNote> subscribedTo_;
  engine::EventHandle hitHandle_ = 0;
};
