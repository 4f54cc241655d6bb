#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "shell/SingletonMono.h"

class AnimatedUI;
namespace engine {
class CanvasScaler;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The features introduced once by the spotlight. The member name is part of the stored key.
enum class TutorialID {
  None = 0,
  Skins = 1,
  Songs = 2,
  Building = 3,
  DecorationSlot = 4,
  CharacterSlot = 5,
  BuildingReward = 6,
  SelectCharacter = 7,
  SelectDecoration = 8,
  FinishBuildingTutorial = 9,
  Theme = 10,
};

// The member name ("Skins", "Songs", ...); "None" for a value that names no member.
std::string ToText(TutorialID id);

// Where the pointer sits relative to the spotlight.
enum class MessagePosition {
  ScreenCenter = 0,
  TopLeft = 1,
  TopRight = 2,
  BottomLeft = 3,
  BottomRight = 4,
  Left = 5,
  Right = 6,
  Above = 7,
  Below = 8,
};

// The explaining picture of one tutorial, shown and hidden through its animated element.
class GuideImage : public engine::Component {
 public:
  TutorialID id = TutorialID::None;
  // The element on this object when not set.
  engine::Ref<AnimatedUI> animatedUI;

  void Show();
  void Hide();
  void OnClick() { Hide(); }
  // Out of view at once, without its animation.
  void HideNow();
  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

 private:
  AnimatedUI* Element();
};

// The darkening of the overlay: its whole rect but for a hole over its parent's rect (the
// spotlight), so the spotlit control shows through clear and taps in the hole reach the
// spotlight's tap area while every other tap is stopped.
class SpotlightCover : public engine::Image, public engine::IPointerClickHandler {
 public:
  // Taps on the darkening end here, short of the spotlight's tap area above it.
  void OnPointerClick(engine::PointerEventData& /*eventData*/) override {}
  float cornerRadius = 28.0f;
  // The width of the soft rim just outside the hole.
  float feather = 14.0f;
  void Populate(engine::DrawList& list, const engine::UiDrawContext& context) override;
  bool IsRaycastLocationValid(engine::Vector2 localPoint) const override;
  // The hole in this graphic's local space.
  engine::Rect HoleRect() const;
};

// The spotlight's tap area: a tap in the hole goes to the overlay.
class SpotlightTapArea : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool WantsUpdate() const override { return false; }
};

// The pointer's pictures, drawn as shapes: a pointing hand whose fingertip sits at the rect's
// pivot, or the ring that ripples out where the finger taps.
class PointerShape : public engine::Graphic {
 public:
  enum class Kind { Hand, Ring };
  Kind kind = Kind::Hand;
  void Populate(engine::DrawList& list, const engine::UiDrawContext& context) override;
};

// The overlay that introduces a feature once: it darkens the screen, opens a square spotlight
// over one control with a pointer beside it and waits for the tap on that control. The same class
// keeps every tutorial's stored pass flag.
class TutorialUI : public SingletonMono<TutorialUI> {
  struct State {
    bool isActive = false;
    engine::Event<> OnTutorialShow;
    engine::Event<> OnTutorialHide;
  };

 public:
  static inline const std::string KEY_TUTORIAL = "Tutorial_";

  // The tap's own action; it answers whether it went through (a refused state change answers
  // false, and the tutorial then stays unpassed).
  using TargetAction = std::function<bool()>;

  // Whether a spotlight is showing.
  static constexpr engine::Shared<&State::isActive> isActive{};
  // After a spotlight opened, and after its target was tapped.
  static constexpr engine::Shared<&State::OnTutorialShow> OnTutorialShow{};
  static constexpr engine::Shared<&State::OnTutorialHide> OnTutorialHide{};

  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> screen;
  engine::Ref<engine::RectTransform> mask;
  engine::Ref<engine::Image> cover;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::RectTransform> pointer;
  std::vector<engine::Ref<GuideImage>> guideImages;
  engine::Ref<engine::CanvasScaler> canvasScaler;

  float margin = 50.0f;
  float messageGap = 100.0f;
  float tweenDuration = 0.35f;
  engine::Ease tweenEasing = engine::Ease::InQuad;
  float pointerSize = 200.0f;
  float maxWidth = 1024.0f;
  float maxHeight = 1024.0f;
  float minWidth = 128.0f;
  float minHeight = 128.0f;
  engine::Color coverColor = engine::Color::Black();

  // The pointer's moving picture and the ring under its fingertip: they tap while the pointer
  // shows (optional).
  engine::Ref<engine::RectTransform> pointerTap;
  engine::Ref<engine::RectTransform> tapRing;

  TargetAction onTargetClick;
  TutorialID currentId = TutorialID::None;
  engine::Ref<GuideImage> currentGuide;
  float scaleFactor = 1.0f;

  static std::string Key(TutorialID id) { return KEY_TUTORIAL + ToText(id); }
  static bool IsTutorialPassed(TutorialID id);
  static void SetPassTutorial(TutorialID id);
  static void SetDefaultTutorial(TutorialID id);
  static bool IsActive() { return isActive.value(); }

  // Builds the overlay under a canvas's object: a screen-space canvas of its own drawn above the
  // menus, the darkening cover with its square hole, the pointer and the message.
  static TutorialUI* Build(engine::GameObject* canvasParent);

  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Opens the spotlight over target unless the tutorial is passed or one is showing. The message
  // text is not shown: the guide image carries the explanation.
  void Show(TutorialID id, engine::RectTransform* target, TargetAction action, const std::string& messageText,
            MessagePosition pointerPosition, float coverAlpha);
  // The spotlight's tap area calls this.
  void OnTargetClick();
  // Closes the overlay without storing anything.
  void Hide();

  // The spotlight's side for a target of this size, and the pointer's offset from the target
  // point (before the canvas scale) for a position.
  engine::Vector2 SpotlightSize(engine::Vector2 targetSize) const;
  static engine::Vector2 PointerDirection(MessagePosition position);

 private:
  // Hides everything and reads the scale once, whether Start or an early Show comes first.
  void Prepare();
  void StartPointerTap();
  void Log(std::string_view text) const;

  bool prepared_ = false;
  // This overlay set the shared flag and has not cleared it yet.
  bool showing_ = false;
};
