#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/ui/EventInterfaces.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

// One half of the gameplay canvas: turns the pointer events of its area into the steering
// events of its cat. The first finger down on a side holds it until that finger lifts; only the
// holding finger steers, and only its lift releases the side.
class CatSwipeControl : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IDragHandler,
                        public engine::IInitializePotentialDragHandler,
                        public engine::IPointerEnterHandler {
 public:
  enum class SwipeType { LEFT = 0, RIGHT = 1 };

  static constexpr int UnPressedID = -999;
  // Summed movement, in pixels, above which a gesture over the cat counts as a swipe.
  static constexpr float ABS_DELTA_MOVE_REQUIRED = 100.0f;

 private:
  struct State {
    engine::Event<engine::Vector2> OnPointerLeftMove;
    engine::Event<engine::Vector2> OnPointerRightMove;
    engine::Event<> OnPointerLeftDown;
    engine::Event<> OnPointerRightDown;
    engine::Event<> OnPointerLeftUp;
    engine::Event<> OnPointerRightUp;
    std::optional<engine::PointerEventData> leftTouch;
    std::optional<engine::PointerEventData> rightTouch;
    bool isEnabled = true;
    engine::Ref<CatSwipeControl> leftArea_;
    engine::Ref<CatSwipeControl> rightArea_;
  };

 public:
  // Movement of the holding finger since its last drag event, in reference-canvas units.
  static constexpr engine::Shared<&State::OnPointerLeftMove> OnPointerLeftMove{};
  static constexpr engine::Shared<&State::OnPointerRightMove> OnPointerRightMove{};
  static constexpr engine::Shared<&State::OnPointerLeftDown> OnPointerLeftDown{};
  static constexpr engine::Shared<&State::OnPointerRightDown> OnPointerRightDown{};
  static constexpr engine::Shared<&State::OnPointerLeftUp> OnPointerLeftUp{};
  static constexpr engine::Shared<&State::OnPointerRightUp> OnPointerRightUp{};
  // The latest pointer-down of each side; empty once the side is released.
  static constexpr engine::Shared<&State::leftTouch> leftTouch{};
  static constexpr engine::Shared<&State::rightTouch> rightTouch{};
  // Off while a tutorial spotlight shows; lifts are handled all the same.
  static constexpr engine::Shared<&State::isEnabled> isEnabled{};

  // Set by the scene.
  SwipeType swipeType = SwipeType::LEFT;
  engine::Ref<CatSwipeControl> otherSwipe;
  engine::Ref<engine::RectTransform> catInteractionRect;
  LogLevel level = LogLevel::Verbose;
  float offsetXFromCat = 25.0f;

  int registeredPointerID = UnPressedID;
  bool checkInteraction = false;
  bool isInteracting = false;
  bool touchCatOnDown = false;
  bool touchCatOnMove = false;
  float absSumDeltaMove = 0.0f;
  engine::Ref<engine::Transform> catTransform;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // Every pixel steers: the area takes drags from the first movement, without a threshold.
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;

  static void OnTutorialShow();
  static void OnTutorialHide();
  // The eat position of this side's cat, once the run's cats are loaded.
  void GetCatTransform(engine::Transform* eatPosition);

  // The area of a side while one is enabled, else null.
  static CatSwipeControl* Area(SwipeType type);
  bool IsHeld() const { return registeredPointerID != UnPressedID; }

 private:
  void OnGameStateChanged(StatesManager::GameState state);
  void PlaceInteractionRect();
  bool InsideInteractionRect(engine::Vector2 screenPosition) const;
  void DiagnosticDown(const engine::PointerEventData& eventData);
  void DiagnosticMove(const engine::PointerEventData& eventData);
  void DiagnosticUp();
  void ForceOffsetSign();

  engine::EventHandle stateHandle_ = 0;
  static constexpr engine::Shared<&State::leftArea_> leftArea_{};
  static constexpr engine::Shared<&State::rightArea_> rightArea_{};
};
