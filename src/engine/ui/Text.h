#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// A label laid out in its rect. Sizes are in canvas units. With best fit on, the font size is
// the largest between the minimum and maximum at which the text fits the rect. The drawn text is
// clipped to its rect unless it may overflow, and always to the canvas's clip.
class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  const std::string& font() const { return font_; }
  void SetFont(std::string family);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  int resizeTextMinSize() const { return minSize_; }
  int resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMinSize(int v);
  void SetResizeTextMaxSize(int v);
  TextAlign alignment() const { return alignment_; }
  void SetAlignment(TextAlign a) { alignment_ = a; }
  Color outlineColor() const { return outlineColor_; }
  void SetOutlineColor(Color c) { outlineColor_ = c; }
  float outlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float w) { outlineWidth_ = w; }
  bool bold() const { return bold_; }
  void SetBold(bool b);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }

  // The font size drawn: fontSize, or the best fit for the current rect.
  int renderedFontSize() const;
  // Width of the text on one line at fontSize, and height when wrapped to the rect's width.
  float preferredWidth() const;
  float preferredHeight() const;
  float preferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

  // The style used to measure and draw at a font size (in canvas units).
  TextStyle StyleAt(float size) const;
  void Populate(DrawList& list, const UiDrawContext& context) override;

 private:
  void Changed();

  std::string text_;
  std::string font_;
  int fontSize_ = 36;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  TextAlign alignment_ = TextAlign::TopLeft;
  Color outlineColor_ = Color::Clear();
  float outlineWidth_ = 0.0f;
  bool bold_ = false;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

  mutable int fitSize_ = -1;
  mutable Vector2 fitBox_{-1, -1};
  mutable float preferredWidth_ = -1;
};

}  // namespace engine
