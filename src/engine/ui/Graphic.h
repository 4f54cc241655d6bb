#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Canvas;
class RectTransform;

// Named shader-style values a graphic carries ("_OutlineColor", "_Progress"). The engine reads
// "_Color" (multiplied into the graphic's colour); the rest are for the game and its effects.
class Material {
 public:
  std::string name;

  void SetFloat(const std::string& key, float value) { floats_[key] = value; }
  float GetFloat(const std::string& key, float fallback = 0.0f) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
  }
  void SetColor(const std::string& key, Color value) { colors_[key] = value; }
  Color GetColor(const std::string& key, Color fallback = Color::White()) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? fallback : it->second;
  }
  bool HasProperty(const std::string& key) const { return floats_.count(key) > 0 || colors_.count(key) > 0; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

// Something a canvas draws: a colour, a raycast-target flag, a material, and the geometry its
// subclass builds in the element's local rect.
class Graphic : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // Pointers stop at raycast targets.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  // Each graphic has its own material unless one is shared with SetSharedMaterial.
  Material& material();
  void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }

  // The transition colour of a control, multiplied in (Selectable sets it).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // What is drawn: colour x tint x the material's "_Color".
  Color drawColor() const;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  virtual void Populate(DrawList& list, const UiDrawContext& context) = 0;
  // A hit at this local point counts (the point is already inside the rect).
  virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }
  // Asks layouts that depend on this graphic's size to run again.
  void SetLayoutDirty();

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
};

}  // namespace engine
