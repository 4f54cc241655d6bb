/*
 * Links a graphic to its object's RectTransform, works out its drawn colour and passes layout
 * changes on.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  if (auto* rt = rectTransform()) rt->graphic_ = this;
}

void Graphic::OnDestroy() {
  // Cleared only while it still points here, since another graphic may have registered after this
  // one.
  if (auto* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

Material& Graphic::material() {
  // Made on first use; until then drawColor leaves the material out.
  if (!material_) material_ = std::make_shared<Material>();
  return *material_;
}

Color Graphic::drawColor() const {
  Color c = color_ * tint_;
  if (material_) c = c * material_->GetColor("_Color");
  return c;
}

RectTransform* Graphic::rectTransform() const {
  return gameObject()->GetTransform<RectTransform>();
}

Canvas* Graphic::canvas() const {
  auto* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

void Graphic::SetLayoutDirty() {
  if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

}  // namespace engine
