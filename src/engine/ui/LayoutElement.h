#pragma once

#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Anything that tells a layout group how big it would like to be, per axis (0 horizontal,
// 1 vertical). Negative values mean "no opinion". Higher priority wins.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minSize(int /*axis*/) const { return -1.0f; }
  virtual float preferredSize(int /*axis*/) const { return -1.0f; }
  virtual float flexibleSize(int /*axis*/) const { return -1.0f; }
  virtual int layoutPriority() const { return 0; }
  virtual bool ignoreLayout() const { return false; }
};

// Hand-set sizes for a layout group's child.
class LayoutElement : public Component, public ILayoutElement {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

  bool ignoreLayout() const override { return ignoreLayout_; }
  float minSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  float preferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
  float flexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int layoutPriority() const override { return 1; }

  void SetIgnoreLayout(bool v) {
    ignoreLayout_ = v;
    Dirty();
  }
  void SetMinWidth(float v) { Set(minWidth, v); }
  void SetMinHeight(float v) { Set(minHeight, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight, v); }

  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

 private:
  void Set(float& field, float v) {
    field = v;
    Dirty();
  }
  void Dirty() {
    if (auto* rt = gameObject()->GetTransform<RectTransform>()) rt->MarkLayoutDirty();
  }
  bool ignoreLayout_ = false;
};

// Combines what every layout element of an object says.
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
