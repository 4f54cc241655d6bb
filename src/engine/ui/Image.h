#pragma once

#include <string>

#include "engine/render/SpriteGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// A picture in a UI rect: whole (simple), nine-slice (sliced) or partly shown (filled). Without
// a sprite it draws a plain rectangle of its colour.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  using FillMethod = SpriteGeometry::FillMethod;
  using FillOrigin = SpriteGeometry::FillOrigin;

  const SpriteRegion& sprite() const { return sprite_; }
  void SetSprite(const SpriteRegion& sprite);
  // The whole texture at this resource path.
  void SetSprite(const std::string& texture);
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v) { fillClockwise_ = v; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  bool fillCenter = true;
  // Scales the nine-slice borders (2 draws them twice as thick).
  float pixelsPerUnitMultiplier = 1.0f;

  // The sprite's size in pixels (texture size from the backend when the sprite is the whole
  // texture); zero when unknown.
  Vector2 spritePixelSize() const;
  // Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

  float preferredSize(int axis) const override;

  void Populate(DrawList& list, const UiDrawContext& context) override;

 private:
  Vector2 TextureSize() const;

  SpriteRegion sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  FillOrigin fillOrigin_ = FillOrigin::Bottom;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  mutable Vector2 textureSize_;
  mutable std::string sizedTexture_;
};

// A texture shown through a uv rectangle (0..1, v down), without slicing.
class RawImage : public Graphic {
 public:
  std::string texture;
  UvRect uvRect;
  void SetTexture(std::string t) { texture = std::move(t); }
  void Populate(DrawList& list, const UiDrawContext& context) override;
};

}  // namespace engine
