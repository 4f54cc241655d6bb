#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
class Tween;
}  // namespace engine

// A menu element that tweens into view and out of it. Screens hold elements as AnimatedUI and
// call the operations without knowing the kind. Every tween has the element as its id and runs
// on real time, so menus animate while the game is paused.
class AnimatedUI : public engine::Component {
 public:
  using Callback = std::function<void()>;

  float appearDelay = 0.2f;
  float appearDuration = 0.35f;
  float disappearDuration = 0.2f;
  bool deactivateOnDisappear = true;
  // Only the anchored kind eases its appear move with this; the rest use the library default.
  engine::Ease appearEasing = engine::Ease::OutQuad;
  engine::Event<AnimatedUI*> OnAppeared;
  engine::Event<AnimatedUI*> OnDisappeared;
  // Read by the home menu to know its appear sequence is over.
  bool isLastTrigger = false;
  // Set when an appear or disappear begins, so a second call mid-tween sees the new state.
  bool isAppeared = true;
  bool isEnabled = true;

  virtual void Appear(Callback onComplete = nullptr) = 0;
  virtual void Disappear(Callback onComplete = nullptr) = 0;
  // Out of view at once: no tween, no callback.
  virtual void SetDisappear() = 0;

  // The element's own switch (not the component's enabled flag); off also hides it at once.
  void SetEnabled(bool isEnabled);

  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 protected:
  // Handles a disabled or already shown element; true when the kind should start its tweens.
  // By then the element is marked shown, its object is active and its old tweens are gone.
  bool BeginAppear(const Callback& onComplete, bool raiseWhenShown);
  // Handles an already hidden element; true when the kind should start its tweens.
  bool BeginDisappear(const Callback& onComplete);
  void FinishAppear(const Callback& onComplete);
  void FinishDisappear(const Callback& onComplete, bool raise);
  void KillTweens();
  // The element's opacity group, or null.
  engine::CanvasGroup* Group() const;
  // A tween of this element: tagged with it, on real time, delayed by the given seconds.
  engine::Tween& Own(engine::Tween& tween, float delay = 0.0f);
  engine::Tween& FadeGroup(engine::CanvasGroup& group, float from, float to, float duration, float delay = 0.0f);
};

// Fades the opacity group between 0 and alpha.
class AnimatedUIFade : public AnimatedUI {
 public:
  float alpha = 1.0f;

  void Appear(Callback onComplete = nullptr) override;
  void Disappear(Callback onComplete = nullptr) override;
  void SetDisappear() override;
};

// Moves in world space between two marker objects, fading in as it comes.
class AnimatedUIPosition : public AnimatedUI {
 public:
  engine::Ref<engine::Transform> appearPosition;
  engine::Ref<engine::Transform> disappearPosition;
  // Disappearing then only fades; the next appear snaps to the hidden place first.
  bool fadingEffect = true;

  void Appear(Callback onComplete = nullptr) override;
  void Disappear(Callback onComplete = nullptr) override;
  void SetDisappear() override;

 private:
  engine::Tween& MoveTo(engine::Vector3 from, engine::Vector3 to, float duration, float delay);
};

// Scales between a hidden and a shown scale while fading.
class AnimatedUIZoom : public AnimatedUI {
 public:
  engine::Vector3 startScale{0, 0, 0};
  engine::Vector3 endScale{1, 1, 1};

  void Appear(Callback onComplete = nullptr) override;
  void Disappear(Callback onComplete = nullptr) override;
  void SetDisappear() override;
};

// Moves its rect's anchored position between two stored positions (x and y used).
class AnimatedAnchorPosition : public AnimatedUI {
 public:
  engine::Vector3 appearPosition;
  engine::Vector3 disappearPosition;
  bool fadingEffect = true;
  // The element's own rect, found on first use.
  engine::Ref<engine::RectTransform> rect;

  void Appear(Callback onComplete = nullptr) override;
  void Disappear(Callback onComplete = nullptr) override;
  void SetDisappear() override;

 private:
  engine::RectTransform* Rect();
};

// Adds an animated part of this kind to go, with the canvas group a fade reads, appearing after
// delay seconds.
template <class Kind>
Kind* AddAnimatedUI(engine::GameObject* go, float delay) {
  go->AddComponent<engine::CanvasGroup>();
  auto* animated = go->AddComponent<Kind>();
  animated->appearDelay = delay;
  return animated;
}

// Slides go's rect in from its place moved by `from`, after delay seconds.
AnimatedAnchorPosition* AddSlide(engine::GameObject* go, float delay, engine::Vector2 from);
