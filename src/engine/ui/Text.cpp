/*
 * Measures a label for layout and appends it to the draw list as one text item. Setters that
 * affect measurement call Changed, which drops the cached sizes and marks the layout dirty.
 * Measuring and drawing both build their style in StyleAt, so they agree on font, wrapping and
 * spacing, and Populate scales the result from canvas units to the screen.
 */
#include "engine/ui/Text.h"

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Changed() {
  // Negative means not measured yet; the next query fills the cache again.
  fitSize_ = -1;
  preferredWidth_ = -1;
  SetLayoutDirty();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}
void Text::SetFont(std::string family) {
  font_ = std::move(family);
  Changed();
}
void Text::SetFontSize(int size) {
  fontSize_ = std::max(0, size);
  Changed();
}
void Text::SetResizeTextForBestFit(bool v) {
  bestFit_ = v;
  Changed();
}
void Text::SetResizeTextMinSize(int v) {
  minSize_ = std::max(0, v);
  Changed();
}
void Text::SetResizeTextMaxSize(int v) {
  maxSize_ = std::max(0, v);
  Changed();
}
void Text::SetBold(bool b) {
  bold_ = b;
  Changed();
}
void Text::SetLineSpacing(float s) {
  lineSpacing_ = s;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  horizontalOverflow_ = m;
  Changed();
}

TextStyle Text::StyleAt(float size) const {
  TextStyle s;
  s.font = font_;
  s.size = size;
  s.color = drawColor();
  s.outlineColor = outlineColor_;
  s.outlineWidth = outlineWidth_;
  s.bold = bold_;
  s.align = alignment_;
  s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  s.lineSpacing = lineSpacing_;
  return s;
}

int Text::renderedFontSize() const {
  if (!bestFit_) return fontSize_;
  auto* rt = rectTransform();
  Vector2 box = rt ? rt->rect().size() : Vector2{};
  // The fitted size holds only for the rect it was measured in. A resize does not go through
  // Changed, so the box is compared here.
  if (fitSize_ >= 0 && box == fitBox_) return fitSize_;
  fitBox_ = box;
  int lo = std::min(minSize_, maxSize_), hi = std::max(minSize_, maxSize_);
  bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  auto fits = [&](int size) {
    TextLayout l = Renderer::MeasureText(text_, StyleAt(static_cast<float>(size)), wrap ? box.x : 0.0f);
    // The small slack keeps float rounding from rejecting text that exactly fills the box.
    return l.size.y <= box.y + 0.01f && l.size.x <= box.x + 0.01f;
  };
  // The largest size that fits; the minimum when none does.
  int best = lo;
  // Binary search, which relies on text that fits at one size also fitting at smaller ones.
  // Between 10 and 40 it tries 25 first, then 33 if that fits or 17 if not.
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  fitSize_ = best;
  return best;
}

float Text::preferredWidth() const {
  if (preferredWidth_ < 0) {
    TextStyle style = StyleAt(static_cast<float>(fontSize_));
    // One unwrapped line at fontSize does not depend on the rect, so this width can be cached
    // without remembering a box.
    style.wrap = false;
    preferredWidth_ = Renderer::MeasureText(text_, style, 0.0f).size.x;
  }
  return preferredWidth_;
}

float Text::preferredHeight() const {
  auto* rt = rectTransform();
  float width = rt ? rt->rect().width : 0.0f;
  // Height follows the rect's width and the best fit, so it is measured on each call.
  TextStyle style = StyleAt(static_cast<float>(renderedFontSize()));
  return Renderer::MeasureText(text_, style, style.wrap ? width : 0.0f).size.y;
}

void Text::Populate(DrawList& list, const UiDrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt || text_.empty()) return;
  Rect local = rt->rect();
  Rect box = ctx.toScreen.MapRect(local);
  float scale = ctx.toScreen.ScaleY();
  // The box is already in screen units, so the font must be scaled too: size 36 at a scale of 1.5
  // is drawn at 54.
  TextStyle style = StyleAt(static_cast<float>(renderedFontSize()) * scale);
  style.outlineWidth = outlineWidth_ * scale;
  DrawItem& item = list.NewItem();
  item.kind = DrawItem::Kind::Text;
  item.text = text_;
  item.box = box;
  item.style = style;
  item.alpha = ctx.alpha;
  // Stamp writes the context's clip into the item, so it has to run before the clip fields are set
  // below.
  ctx.Stamp(item);
  // Overflow on either axis lifts the clip to the rect on both.
  bool overflows =
      verticalOverflow_ == VerticalWrapMode::Overflow || horizontalOverflow_ == HorizontalWrapMode::Overflow;
  Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  Rect clip = overflows ? screen : Intersect(box, screen);
  item.clipRect = ctx.clip ? Intersect(ctx.clipRect, clip) : clip;
  item.clip = true;
}

}  // namespace engine
