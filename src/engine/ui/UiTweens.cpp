/*
 * Builds tweens for UI and sprite properties. Each function hands Tweens::To the object, a getter,
 * a setter, an end value and a duration, and returns the tween by reference so the caller can
 * chain further settings. The lambdas capture a plain pointer, which does not keep the object
 * alive, so a tween must be finished or killed before its object is destroyed.
 */
#include "engine/ui/UiTweens.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

ValueTween<float>& UiTweens::Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* g = &graphic;
  return Tweens::To<float>(
      g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

// The alpha is read from the group's field but written through SetAlpha, as UIWindow does when it
// sets it directly.
ValueTween<float>& UiTweens::Fade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* g = &group;
  return Tweens::To<float>(
      g, [g] { return g->alpha; }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

ValueTween<float>& UiTweens::Fade(SpriteRenderer& sprite, float alpha, float duration) {
  SpriteRenderer* s = &sprite;
  return Tweens::To<float>(
      s, [s] { return s->alpha(); }, [s](float a) { s->SetAlpha(a); }, alpha, duration);
}

// The colour is tweened as a whole, alpha included. To keep the present transparency, pass an end
// colour with the same alpha, and avoid running Fade on the same graphic at the same time.
ValueTween<Color>& UiTweens::ColorTo(Graphic& graphic, Color color, float duration) {
  Graphic* g = &graphic;
  return Tweens::To<Color>(
      g, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, color, duration);
}

ValueTween<Color>& UiTweens::ColorTo(SpriteRenderer& sprite, Color color, float duration) {
  SpriteRenderer* s = &sprite;
  return Tweens::To<Color>(
      s, [s] { return s->color; }, [s](Color c) { s->color = c; }, color, duration);
}

// Writes both coordinates on each step, so it would compete with AnchorPosX or AnchorPosY on the
// same rect.
ValueTween<Vector2>& UiTweens::AnchorPos(RectTransform& rect, Vector2 position, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<Vector2>(
      r, [r] { return r->anchoredPosition(); }, [r](Vector2 p) { r->SetAnchoredPosition(p); }, position, duration);
}

ValueTween<float>& UiTweens::AnchorPosX(RectTransform& rect, float x, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<float>(
      r, [r] { return r->anchoredPosition().x; }, [r](float v) { r->SetAnchoredPositionX(v); }, x, duration);
}

ValueTween<float>& UiTweens::AnchorPosY(RectTransform& rect, float y, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<float>(
      r, [r] { return r->anchoredPosition().y; }, [r](float v) { r->SetAnchoredPositionY(v); }, y, duration);
}

ValueTween<Vector2>& UiTweens::SizeDelta(RectTransform& rect, Vector2 size, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<Vector2>(
      r, [r] { return r->sizeDelta(); }, [r](Vector2 s) { r->SetSizeDelta(s); }, size, duration);
}

ValueTween<float>& UiTweens::SizeWidth(RectTransform& rect, float width, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<float>(
      r, [r] { return r->sizeDelta().x; },
      [r](float w) {
        // The height is read afresh on each step instead of being saved at the start, so
        // SizeHeight can run alongside. At width 150 on the way from 100 to 200, this writes 150
        // with whatever height the rect then has.
        r->SetSizeDelta({w, r->sizeDelta().y});
      },
      width, duration);
}

ValueTween<float>& UiTweens::SizeHeight(RectTransform& rect, float height, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<float>(
      r, [r] { return r->sizeDelta().y; },
      [r](float h) {
        // The mirror case: the current width is kept, so a width tween in progress is not undone.
        r->SetSizeDelta({r->sizeDelta().x, h});
      },
      height, duration);
}

ValueTween<float>& UiTweens::FillAmount(Image& image, float amount, float duration) {
  Image* i = &image;
  return Tweens::To<float>(
      i, [i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, amount, duration);
}

ValueTween<float>& UiTweens::HorizontalNormalizedPos(ScrollRect& scroll, float position, float duration) {
  ScrollRect* s = &scroll;
  return Tweens::To<float>(
      s, [s] { return s->horizontalNormalizedPosition(); }, [s](float v) { s->SetHorizontalNormalizedPosition(v); },
      position, duration);
}

// The vertical position counts from the bottom, so scrolling to the top takes 1 and to the end of
// a list takes 0.
ValueTween<float>& UiTweens::VerticalNormalizedPos(ScrollRect& scroll, float position, float duration) {
  ScrollRect* s = &scroll;
  return Tweens::To<float>(
      s, [s] { return s->verticalNormalizedPosition(); }, [s](float v) { s->SetVerticalNormalizedPosition(v); },
      position, duration);
}

ValueTween<float>& UiTweens::MaterialFloat(Graphic& graphic, const std::string& key, float value, float duration) {
  Graphic* g = &graphic;
  // The key is copied into both lambdas because they run after this call returns, when the
  // caller's string may be gone. The material is asked for on each step and no reference to it is
  // held between steps.
  return Tweens::To<float>(
      g, [g, key] { return g->material().GetFloat(key); }, [g, key](float v) { g->material().SetFloat(key, v); }, value,
      duration);
}

}  // namespace engine
