#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;

// Colours a control's target graphic takes in each state, multiplied into its colour.
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

// Base of the controls: interactable flag (combined with canvas groups above), and a colour
// tint of the target graphic on hover, press and disable.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable here and not switched off by a canvas group above.
  bool IsInteractable() const;

  Graphic* targetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  bool isPointerDown() const { return pressCount_ > 0; }
  bool isPointerInside() const { return insideCount_ > 0; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  // The tint for the current state, applied at once when instant.
  void UpdateTint(bool instant);

 private:
  Color TargetTint() const;

  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  int pressCount_ = 0;
  int insideCount_ = 0;
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  float fadeTime_ = 0.0f;
  float fadeElapsed_ = 0.0f;
};

// Raises onClick when tapped (pressed and released over it without a drag) while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
