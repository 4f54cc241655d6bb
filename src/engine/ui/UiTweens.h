#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class SpriteRenderer;

// Tween shortcuts for UI elements and sprites, built on Tweens::To. Each tween is bound to the
// component it animates, so it dies with it; options chain on the returned tween
// (UiTweens::Fade(image, 0, 0.2f).SetUpdate(true).OnComplete(...)).
class UiTweens {
 public:
  // Alpha of an image, a text or any other graphic; of a group; of a sprite.
  static ValueTween<float>& Fade(Graphic& graphic, float alpha, float duration);
  static ValueTween<float>& Fade(CanvasGroup& group, float alpha, float duration);
  static ValueTween<float>& Fade(SpriteRenderer& sprite, float alpha, float duration);
  static ValueTween<Color>& ColorTo(Graphic& graphic, Color color, float duration);
  static ValueTween<Color>& ColorTo(SpriteRenderer& sprite, Color color, float duration);

  static ValueTween<Vector2>& AnchorPos(RectTransform& rect, Vector2 position, float duration);
  static ValueTween<float>& AnchorPosX(RectTransform& rect, float x, float duration);
  static ValueTween<float>& AnchorPosY(RectTransform& rect, float y, float duration);
  static ValueTween<Vector2>& SizeDelta(RectTransform& rect, Vector2 size, float duration);
  static ValueTween<float>& SizeWidth(RectTransform& rect, float width, float duration);
  static ValueTween<float>& SizeHeight(RectTransform& rect, float height, float duration);

  static ValueTween<float>& FillAmount(Image& image, float amount, float duration);
  static ValueTween<float>& HorizontalNormalizedPos(ScrollRect& scroll, float position, float duration);
  static ValueTween<float>& VerticalNormalizedPos(ScrollRect& scroll, float position, float duration);
  // A float of the graphic's material ("_Progress"); a missing key starts from 0.
  static ValueTween<float>& MaterialFloat(Graphic& graphic, const std::string& key, float value, float duration);
};

}  // namespace engine
