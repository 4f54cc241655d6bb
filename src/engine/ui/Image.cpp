/*
 * Builds the geometry of sprites and raw textures and gives layout the sprite's pixel size.
 * Populate passes the element's rect, uvs and colour to the SpriteGeometry call for the image's
 * type, then emits the scratch buffer with the texture. The texture size is cached by name, as
 * layout and drawing both ask for it.
 */
#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetSprite(const SpriteRegion& sprite) {
  if (sprite_ == sprite) return;
  sprite_ = sprite;
  // The preferred size comes from the sprite, so dependent layouts must run again.
  SetLayoutDirty();
}

void Image::SetSprite(const std::string& texture) {
  SpriteRegion region;
  region.texture = texture;
  SetSprite(region);
}

Vector2 Image::TextureSize() const {
  if (sprite_.texture.empty()) return {};
  // Ask again while the backend does not know the texture yet.
  if (sizedTexture_ != sprite_.texture || textureSize_.x <= 0) {
    textureSize_ = Renderer::TextureSize(sprite_.texture);
    sizedTexture_ = sprite_.texture;
  }
  return textureSize_;
}

Vector2 Image::spritePixelSize() const {
  if (sprite_.empty()) return {};
  // A pixelRect with a real size wins; otherwise the sprite counts as the whole texture.
  if (sprite_.pixelRect.width > 0 && sprite_.pixelRect.height > 0) return sprite_.pixelRect.size();
  return TextureSize();
}

void Image::SetNativeSize() {
  Vector2 size = spritePixelSize();
  auto* rt = rectTransform();
  if (!rt || size.x <= 0 || size.y <= 0) return;
  // With both anchors on one point, the size delta alone gives the size.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta(size);
}

float Image::preferredSize(int axis) const {
  Vector2 size = spritePixelSize();
  // An unknown size is reported as negative, which LayoutUtility skips instead of counting it as
  // zero.
  if (size.x <= 0) return -1.0f;
  return axis == 0 ? size.x : size.y;
}

void Image::Populate(DrawList& list, const UiDrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  GeometryBuffer& buf = *ctx.scratch;
  buf.Clear();
  Color c = drawColor();
  Vector2 texSize = TextureSize();
  UvRect uv = SpriteGeometry::Uvs(sprite_, texSize);
  Vector2 pixelSize = SpriteGeometry::PixelSize(sprite_, texSize);
  // Sliced images fill the full rect even with preserveAspect_ set.
  if (preserveAspect_ && !sprite_.empty() && type_ != Type::Sliced) r = SpriteGeometry::PreserveAspect(r, pixelSize);
  switch (type_) {
    case Type::Simple: SpriteGeometry::AddQuad(buf, r, uv, c); break;
    case Type::Sliced:
      SpriteGeometry::AddSliced(buf, r, uv, pixelSize, sprite_.border, pixelsPerUnitMultiplier, c, fillCenter);
      break;
    case Type::Filled:
      SpriteGeometry::AddFilled(buf, r, uv, c, fillMethod_, fillOrigin_, fillAmount_, fillClockwise_);
      break;
  }
  ctx.Emit(list, buf, sprite_.texture);
}

void RawImage::Populate(DrawList& list, const UiDrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt) return;
  GeometryBuffer& buf = *ctx.scratch;
  buf.Clear();
  SpriteGeometry::AddQuad(buf, rt->rect(), uvRect, drawColor());
  ctx.Emit(list, buf, texture);
}

}  // namespace engine
