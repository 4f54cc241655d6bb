#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "shell/StatesManager.h"
#include "track/chart/HelperNoteFormat.h"

class NoteData;
class ICharacterFacing;
namespace engine {
class SpriteRenderer;
}

// Slides one cat along the bottom of its half of the screen after the finger that holds that
// half, within the cat's lane limits; parks it at fixed x positions in some game states, turns
// it toward where it goes and shows the basket for the end-of-song bonus.
class CatMovement : public engine::Component {
 public:
  // World units per reference-canvas unit of finger movement, before the touch sensitivity.
  static constexpr float convertFactor = 0.0062f;
  // Fraction of the remaining distance covered in one frame at 60 frames a second.
  static constexpr float lerpXFactor = 0.5f;
  static constexpr float lerpReferenceFrameRate = 60.0f;
  // Distance the cat must travel in a new direction before it counts as moving that way.
  static constexpr float epsilonRotate = 0.1f;
  static constexpr float mountOffset = 0.125f;

 private:
  struct State {
    engine::SpritePtr basketEventSprite;
    engine::SpritePtr feetEventSprite;
    engine::SpritePtr effectEventSprite;
    engine::SpritePtr themeBasketSprite;
    engine::SpritePtr themeFeetSprite;
    engine::SpritePtr themeEffectSprite;
    bool isSetupEventSprite = false;
  };

 public:
  static constexpr engine::Shared<&State::basketEventSprite> basketEventSprite{};
  static constexpr engine::Shared<&State::feetEventSprite> feetEventSprite{};
  static constexpr engine::Shared<&State::effectEventSprite> effectEventSprite{};
  static constexpr engine::Shared<&State::themeBasketSprite> themeBasketSprite{};
  static constexpr engine::Shared<&State::themeFeetSprite> themeFeetSprite{};
  static constexpr engine::Shared<&State::themeEffectSprite> themeEffectSprite{};
  static constexpr engine::Shared<&State::isSetupEventSprite> isSetupEventSprite{};

  // Set by the scene.
  bool isLeft = true;
  // The cat's animator; any component that implements ICharacterFacing.
  engine::Ref<engine::Component> characterAnimation;
  engine::Ref<engine::GameObject> basket;
  engine::Ref<engine::SpriteRenderer> basketSpriteRenderer;
  engine::Ref<engine::SpriteRenderer> feetSpriteRenderer;
  engine::Ref<engine::SpriteRenderer> effectSpriteRenderer;
  float Left_TargetX_Home = -2.5f;
  float Right_TargetX_Home = 2.5f;
  float Left_TargetX_Failed = -3.0f;
  float Right_TargetX_Failed = 3.0f;
  float Left_TargetX_Complete = -3.0f;
  float Right_TargetX_Complete = 3.0f;
  float Left_TargetX_ShowRevive = -3.7f;
  float Right_TargetX_ShowRevive = 3.2f;
  float distanceToEnableBasket = 10.0f;

  bool isMovingPositive = true;
  bool isCheckingMovement = false;
  float targetX = 0.0f;
  float leftLimit = 0.0f;
  float rightLimit = 0.0f;
  bool isPointerValid = false;
  float deltaMoveWorldPosX = 0.0f;
  float lastFramePositionX = 0.0f;
  engine::Vector3 basketScale{1, 1, 1};
  bool pregameInteractable = false;
  HelperNoteFormat::LaneType missedLane = HelperNoteFormat::LaneType::None;
  bool isEnabled = true;
  float startpos = 0.0f;
  int dir = 1;
  bool facingLeft = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void OnPointerDown();
  void OnPointerUp();
  void OnPointerMove(engine::Vector2 delta);
  void OnSettingUpdate();
  void OnSongEnd();
  void OnGameStateChanged(StatesManager::GameState state);

  // Updates the moving direction, then moves x by clamp01(lerpFactor) of the way to target.
  virtual void LerpPositionX(float target, float lerpFactor);
  // The per-frame factor for a frame of dt game seconds: lerpXFactor at 60 frames a second,
  // the same smoothing over time at any frame rate, nothing while time stands still.
  static float FrameLerpFactor(float dt);
  float GetPositionX() const;
  void SetPositionX(float x);
  void Turn(bool turnLeft);
  void ResetPosition();
  void EnableBasket();
  static void InitBasketAndFeetSprite(engine::SpritePtr basketSprite, engine::SpritePtr feetSprite,
                                      engine::SpritePtr effectSprite);
  static void InitEventBasketAndFeetSprite(bool isShowEventSprite, engine::SpritePtr basketSprite,
                                           engine::SpritePtr feetSprite, engine::SpritePtr effectSprite);
  // Scripted glide to target: 0.25 s delay, 0.5 s move; the finger is ignored meanwhile.
  void MoveTo(float target);
  // Remembers the lane of a note that reached the floor.
  void OnObjectHitFloor(const NoteData& note);
  // In the first tutorial variant's tutorial song, glides the cat under the lane it missed.
  void OnRewindStart(float rewindDuration, float rewindPosition);
  void SetUpCatPosition(float leftPos, float rightPos);
  void CatsLookInside();
  void UpdatePositionX();
  // Waits until a bonus coin comes within reach above the cat, then shows the basket.
  engine::Routine WaitForBonusCoinThenShowBasket();

  bool IsMovingPositive() const { return isMovingPositive; }
  bool IsLeft() const { return isLeft; }
  // World x moved in the last frame while the cat follows the finger, else 0.
  float DeltaMoveWorldPosX() const { return deltaMoveWorldPosX; }
  // The same as world units per game second (0 when no time passed).
  float MoveSpeedX() const { return moveSpeedX_; }
  bool IsBasketShown() const;
  // The parking x of this cat for a state, if that state parks it.
  std::optional<float> ParkingX(StatesManager::GameState state) const;

 private:
  void ReadSettings();
  void UpdateMovingDirection();
  bool AnimatorFacesRight() const;
  // The animator's facing side, found once per animator rather than cast every frame.
  ICharacterFacing* Facing() const;
  void HideBasket();
  void ShowBasket();
  void Park(float x);

  float moveSpeedX_ = 0.0f;
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle settingHandle_ = 0;
  engine::EventHandle songEndHandle_ = 0;
  engine::EventHandle downHandle_ = 0;
  engine::EventHandle upHandle_ = 0;
  engine::EventHandle moveHandle_ = 0;
  mutable engine::Ref<engine::Component> facingOf_;
  mutable ICharacterFacing* facing_ = nullptr;
};
