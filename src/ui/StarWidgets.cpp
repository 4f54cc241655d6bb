/*
 * Shows stars as lit or unlit pictures, pops them, and runs a looping pulse with a shine. Looks
 * are changed by plain setters, while movement is left to tweens tagged with the component's id,
 * so a restart, a stop or the component's destruction can end them by that id. The pulse keeps
 * itself going: the last step of each cycle starts the next until the started flag is cleared.
 */
#include "ui/StarWidgets.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "ui/PopupWidgets.h"

void Star::SetState(bool value) {
  isActive = value;
  if (engine::GameObject* on = active.Get()) on->SetActive(value);
  if (engine::GameObject* off = inActive.Get()) off->SetActive(!value);
}

void Star::OnPointerEnter(engine::PointerEventData& /*eventData*/) {
  onPress.Invoke(index);
}

void StarUI::Awake() {
  orginalScale = transform().localScale();
}

void StarUI::OnDestroy() {
  engine::Tweens::Kill(engine::TweenId(this));
}

void StarUI::ShowSprite(const engine::SpriteRegion& sprite, bool nativeSize) {
  engine::Image* image = starImage.Get();
  if (!image) return;
  image->SetSprite(sprite);
  if (nativeSize) image->SetNativeSize();
}

void StarUI::SetActive(bool value) {
  isActive = value;
  // The selected flag matters only for an unlit star; a lit one looks the same either way.
  const engine::SpriteRegion& sprite =
      isActive ? starActive : (isSelected ? starInActiveSelected : starInActiveUnselected);
  ShowSprite(sprite, useNativeSize);
}

void StarUI::SetSelected(bool value) {
  isSelected = value;
  // While the star is lit the choice is only remembered, and shows once SetActive(false) picks the
  // unlit picture.
  if (isActive) return;
  ShowSprite(isSelected ? starInActiveSelected : starInActiveUnselected, false);
}

void StarUI::Zoom() {
  // A pop still running is ended first, and both targets come from the scale saved in Awake, so
  // quick repeats never build up to 1.2 times 1.2.
  engine::Tweens::Kill(engine::TweenId(this));
  engine::Sequence& pop = engine::Tweens::CreateSequence();
  pop.Append(engine::Tweens::Scale(transform(), orginalScale * 1.2f, 0.1f));
  pop.Append(engine::Tweens::Scale(transform(), orginalScale, 0.1f));
  pop.SetId(engine::TweenId(this));
}

void ShineFXImage::Awake() {
  if (!material) {
    if (auto* image = GetComponent<engine::Image>()) {
      image->material();
      material = image->sharedMaterial();
    }
  }
}

void ShineFXImage::OnDestroy() {
  StopEffect();
}

void ShineFXImage::StartEffect() {
  if (isStarted) return;
  isStarted = true;
  RunCycle();
}

// Waits, then pulses and sweeps over the same span. With the defaults that is 0.2 s of delay and
// 0.15 s each way, so a cycle lasts 0.5 s.
void ShineFXImage::RunCycle() {
  if (!isStarted) return;
  transform().SetLocalScale({minScale, minScale, minScale});
  const float half = effectDuration / 2.0f;
  engine::Sequence& pulse = engine::Tweens::CreateSequence();
  pulse.AppendInterval(startDelay);
  pulse.Append(engine::Tweens::Scale(transform(), maxScale, half));
  pulse.Append(engine::Tweens::Scale(transform(), minScale, half));
  pulse.AppendCallback([this] { RunCycle(); });
  pulse.SetId(engine::TweenId(this));
  engine::Tweens::Value(
      0.0f, 1.0f, effectDuration, [this](float v) { WriteShine(v); }, this)
      .SetDelay(startDelay)
      .SetId(engine::TweenId(this));
}

void ShineFXImage::WriteShine(float value) {
  if (material) material->SetFloat(shineProperty, value);
}

void ShineFXImage::StopEffect() {
  // Cleared before the kill, so a RunCycle call that still arrives returns at once.
  isStarted = false;
  engine::Tweens::Kill(engine::TweenId(this));
  transform().SetLocalScale({minScale, minScale, minScale});
  WriteShine(0.0f);
}

StarUI* MakeStarUI(engine::GameObject* parent, engine::Vector2 at, float size) {
  engine::Image* image = popupkit::Picture("Star", parent, "UI/Icons/StarEmpty", at, {size, size});
  auto* star = image->gameObject()->AddComponent<StarUI>();
  star->starImage = engine::Ref<engine::Image>(image);
  star->starActive = popupkit::Sprite("UI/Icons/Star");
  star->starInActiveUnselected = popupkit::Sprite("UI/Icons/StarEmpty");
  // Both unlit looks share one picture here, so SetSelected changes nothing visible.
  star->starInActiveSelected = star->starInActiveUnselected;
  return star;
}
