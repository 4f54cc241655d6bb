/*
 * Glides one cat along x toward targetX and keeps its facing, basket and parking place in step
 * with the game state. Pointer moves shift targetX, Update clamps it, moves the cat and turns it,
 * and LateUpdate stores the x that the next Update measures its step from. isCheckingMovement
 * marks the active run; outside it drags count only with pregameInteractable and no speed is
 * reported. MoveTo takes over with a tween and holds Update off until it is done.
 */
#include "run/CatMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "run/CatSwipeControl.h"
#include "run/ICharacterFacing.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "track/chart/NoteData.h"

using GameState = StatesManager::GameState;
using LaneType = HelperNoteFormat::LaneType;

void CatMovement::Awake() {
  ReadSettings();
  if (engine::GameObject* b = basket.Get()) {
    // Saved before any pop, because ShowBasket sets the scale to 0 and animates back to this
    // value.
    basketScale = b->transform().localScale();
    b->SetActive(false);
  }
  // Starting from the real x keeps the first measured step from being a jump from 0.
  lastFramePositionX = GetPositionX();
  startpos = lastFramePositionX;
}

void CatMovement::Start() {
  // The tuning values may wake after the cats; by the first frame they are there.
  ReadSettings();
}

void CatMovement::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); });
  settingHandle_ = GameplaySceneTesterSetting::OnSettingUpdate.Add([this] { OnSettingUpdate(); });
  songEndHandle_ = SongPlayer::OnSongEnd.Add([this] { OnSongEnd(); });
  // OnDisable picks the events by isLeft again, so the side must not change while the component is
  // enabled, or the handles would be removed from the wrong events.
  if (isLeft) {
    downHandle_ = CatSwipeControl::OnPointerLeftDown.Add([this] { OnPointerDown(); });
    upHandle_ = CatSwipeControl::OnPointerLeftUp.Add([this] { OnPointerUp(); });
    moveHandle_ = CatSwipeControl::OnPointerLeftMove.Add([this](engine::Vector2 d) { OnPointerMove(d); });
  } else {
    downHandle_ = CatSwipeControl::OnPointerRightDown.Add([this] { OnPointerDown(); });
    upHandle_ = CatSwipeControl::OnPointerRightUp.Add([this] { OnPointerUp(); });
    moveHandle_ = CatSwipeControl::OnPointerRightMove.Add([this](engine::Vector2 d) { OnPointerMove(d); });
  }
}

void CatMovement::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  GameplaySceneTesterSetting::OnSettingUpdate.Remove(settingHandle_);
  SongPlayer::OnSongEnd.Remove(songEndHandle_);
  (isLeft ? CatSwipeControl::OnPointerLeftDown.value() : CatSwipeControl::OnPointerRightDown.value())
      .Remove(downHandle_);
  (isLeft ? CatSwipeControl::OnPointerLeftUp.value() : CatSwipeControl::OnPointerRightUp.value()).Remove(upHandle_);
  (isLeft ? CatSwipeControl::OnPointerLeftMove.value() : CatSwipeControl::OnPointerRightMove.value())
      .Remove(moveHandle_);
}

// The offset narrows a cat's range from both ends, while the screen ratio shifts the whole range
// outward. With points -5, 0 and 5, an offset of 0.5 and a ratioScale of 1.2, the left cat gets
// -4.7 to -0.7 and the right one 0.7 to 4.7.
void CatMovement::ReadSettings() {
  pregameInteractable = GameplaySceneTesterSetting::IsTutorialVariant1();
  const float e = GameSystem::ratioScale - 1.0f;
  const float o = GameplaySceneTesterSetting::Offset();
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float l = tuning ? tuning->leftPointX : -5.0f;
  const float m = tuning ? tuning->middlePointX : 0.0f;
  const float r = tuning ? tuning->rightPointX : 5.0f;
  if (isLeft) {
    leftLimit = l + o - e;
    rightLimit = m - o - e;
  } else {
    leftLimit = m + o + e;
    rightLimit = r - o + e;
  }
  // Narrows both ends further: 0.3 turns -4.7 to -0.7 into -4.4 to -1.
  leftLimit += mountOffset;
  rightLimit -= mountOffset;
}

void CatMovement::OnSettingUpdate() {
  ReadSettings();
}

void CatMovement::OnPointerDown() {
  isPointerValid = true;
  dir = 1;
  // The turning distance in UpdateMovingDirection is measured from here.
  startpos = GetPositionX();
}

void CatMovement::OnPointerUp() {
  isPointerValid = false;
}

void CatMovement::OnPointerMove(engine::Vector2 delta) {
  // Moves count only between a pointer down and its up, and before the run only if
  // pregameInteractable allows it.
  if ((!isCheckingMovement && !pregameInteractable) || !isPointerValid) return;
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float sensitivity =
      tuning ? tuning->touchSensitivity : SettingManager::GetFloat(SettingManager::SettingName::TouchSensitivity);
  // The drag is relative, so the cat does not jump to the finger. The sum may pass the limits
  // until the next Update clamps it.
  targetX += delta.x * sensitivity * convertFactor;
  const int d = delta.x > 0.0f ? 1 : -1;
  // A reversed drag measures the turning distance anew from the point of reversal, not from where
  // the drag began.
  if (d != dir) {
    dir = d;
    startpos = GetPositionX();
  }
  // Update turns the cat only during the run, so a drag before it has to do the turning here.
  if (!isCheckingMovement && pregameInteractable && AnimatorFacesRight() != isMovingPositive) Turn(!isMovingPositive);
}

// Makes the glide independent of the frame rate. With a lerpXFactor of 0.2 and a reference rate of
// 60, a 1/60 s frame covers 0.2 of the way and a 1/30 s frame 1 - 0.8 * 0.8 = 0.36, the same as
// two short ones.
float CatMovement::FrameLerpFactor(float dt) {
  if (dt <= 0.0f) return 0.0f;
  return 1.0f - std::pow(1.0f - lerpXFactor, dt * lerpReferenceFrameRate);
}

void CatMovement::Update() {
  if (!isEnabled) return;
  // std::clamp requires leftLimit <= rightLimit, so offsets in ReadSettings must not be large
  // enough to cross them.
  targetX = std::clamp(targetX, leftLimit, rightLimit);
  // Game time carries the time scale, so a stopped clock (ads, focus loss) stops the cat.
  LerpPositionX(targetX, FrameLerpFactor(engine::Time::deltaTime()));
  if (isCheckingMovement && AnimatorFacesRight() != isMovingPositive) Turn(!isMovingPositive);
  // Zero outside the run, so gliding to a parking place does not count as movement.
  deltaMoveWorldPosX = isCheckingMovement ? GetPositionX() - lastFramePositionX : 0.0f;
  const float dt = engine::Time::deltaTime();
  moveSpeedX_ = dt > 0.0f ? deltaMoveWorldPosX / dt : 0.0f;
}

void CatMovement::LateUpdate() {
  // Must come after Update has used the old value; stored before it, the step would leave out
  // movement made since the last frame.
  lastFramePositionX = GetPositionX();
}

void CatMovement::UpdateMovingDirection() {
  const float x = GetPositionX();
  // A dead zone against flicker: with startpos 1 and epsilonRotate 0.1, x = 1.05 keeps the old
  // direction and x = 1.2 sets it to positive.
  if (std::fabs(x - startpos) >= epsilonRotate) {
    if (x < startpos) isMovingPositive = false;
    if (x > startpos) isMovingPositive = true;
  }
}

void CatMovement::LerpPositionX(float target, float lerpFactor) {
  // Runs before the step, so the direction comes from the distance already covered, not from the
  // target.
  UpdateMovingDirection();
  const float x = GetPositionX();
  SetPositionX(x + std::clamp(lerpFactor, 0.0f, 1.0f) * (target - x));
}

float CatMovement::GetPositionX() const {
  return transform().position().x;
}

void CatMovement::SetPositionX(float x) {
  engine::Vector3 p = transform().position();
  p.x = x;
  transform().SetPosition(p);
}

// The cast runs only when characterAnimation points to another component; a failed cast is
// remembered as null too. facing_ is a raw pointer, so it is returned only after its component was
// found alive and unchanged.
ICharacterFacing* CatMovement::Facing() const {
  engine::Component* animator = characterAnimation.Get();
  if (!animator) return nullptr;
  if (facingOf_.Get() != animator) {
    facingOf_ = engine::Ref<engine::Component>(animator);
    facing_ = dynamic_cast<ICharacterFacing*>(animator);
  }
  return facing_;
}

bool CatMovement::AnimatorFacesRight() const {
  if (auto* facing = Facing()) return facing->IsTurnRight();
  return !facingLeft;
}

void CatMovement::Turn(bool turnLeft) {
  if (turnLeft == facingLeft) return;
  facingLeft = turnLeft;
  const float s = turnLeft ? -1.0f : 1.0f;
  if (auto* facing = Facing()) facing->SetDirection(s);
  if (engine::GameObject* b = basket.Get()) {
    // The basket's parent is mirrored, which leaves the basket's own scale to the pop in
    // ShowBasket.
    if (engine::Transform* holder = b->transform().parent()) holder->SetLocalScale({s, 1, 1});
  }
}

void CatMovement::CatsLookInside() {
  // The left cat faces right and the right cat faces left.
  Turn(!isLeft);
}

// Empty for states without a parking place. OnGameStateChanged dereferences the result unchecked,
// so a state that parks there needs a case here too.
std::optional<float> CatMovement::ParkingX(GameState state) const {
  switch (state) {
    case GameState::Home:
    case GameState::Continue:
    case GameState::Revive:
    case GameState::Restart: return isLeft ? Left_TargetX_Home : Right_TargetX_Home;
    case GameState::Complete: return isLeft ? Left_TargetX_Complete : Right_TargetX_Complete;
    case GameState::ShowRevive: return isLeft ? Left_TargetX_ShowRevive : Right_TargetX_ShowRevive;
    case GameState::Failed: return isLeft ? Left_TargetX_Failed : Right_TargetX_Failed;
    default: return std::nullopt;
  }
}

void CatMovement::Park(float x) {
  isCheckingMovement = false;
  // Only the target is set: Update glides the cat there and clamps it, so a parking x beyond the
  // limits ends at the nearer limit.
  targetX = x;
  CatsLookInside();
}

void CatMovement::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Continue:
    case GameState::Revive:
    case GameState::Restart:
      Park(*ParkingX(state));
      HideBasket();
      break;
    case GameState::Playing:
      isCheckingMovement = true;
      // Forgets an earlier miss, so it cannot steer the cat in a later rewind.
      missedLane = LaneType::None;
      break;
    case GameState::Complete:
    case GameState::ShowRevive:
    // These states park the cat but leave the basket as it is.
    case GameState::Failed: Park(*ParkingX(state)); break;
    case GameState::Paused:
    // targetX is kept, so the cat holds its place for when play goes on.
    case GameState::Resume: isCheckingMovement = false; break;
    case GameState::Missed:
      isCheckingMovement = false;
      HideBasket();
      break;
    default: break;
  }
}

void CatMovement::ResetPosition() {
  const float home = isLeft ? Left_TargetX_Home : Right_TargetX_Home;
  SetPositionX(home);
  // The cat stays where it was put instead of gliding back to an old target.
  targetX = home;
  // Without this the next Update would take the jump for movement.
  lastFramePositionX = home;
  CatsLookInside();
}

void CatMovement::OnSongEnd() {
  HideBasket();
}

bool CatMovement::IsBasketShown() const {
  const engine::GameObject* b = basket.Get();
  return b && b->activeSelf();
}

void CatMovement::HideBasket() {
  engine::GameObject* b = basket.Get();
  if (!b) return;
  // Ends a pop still running, so it does not go on scaling the hidden basket.
  engine::Tweens::KillTarget(&b->transform());
  b->SetActive(false);
}

void CatMovement::EnableBasket() {
  // A basket already on show is left alone, so repeated bonus food does not replay the pop.
  if (!basket || IsBasketShown()) return;
  ShowBasket();
}

void CatMovement::ShowBasket() {
  engine::GameObject* b = basket.Get();
  if (!b) return;
  // Sprites are chosen at each showing, so a set given while the basket is visible appears only
  // the next time.
  const bool useEvent = isSetupEventSprite;
  if (engine::SpriteRenderer* r = basketSpriteRenderer.Get())
    r->sprite = useEvent ? basketEventSprite.value() : themeBasketSprite.value();
  if (engine::SpriteRenderer* r = feetSpriteRenderer.Get())
    r->sprite = useEvent ? feetEventSprite.value() : themeFeetSprite.value();
  if (engine::SpriteRenderer* r = effectSpriteRenderer.Get())
    r->sprite = useEvent ? effectEventSprite.value() : themeEffectSprite.value();
  b->SetActive(true);
  engine::Transform& t = b->transform();
  t.SetLocalScale({0, 0, 0});
  const engine::Vector3 rest{basketScale.x * (facingLeft ? -1.0f : 1.0f), basketScale.y, basketScale.z};
  engine::Ref<engine::Transform> target(&t);
  // Grows from 0 to 1.2 times the resting scale in 0.2 s, then settles to it in 0.1 s. The second
  // tween goes through the ref because the basket may be destroyed before the first ends.
  engine::Tweens::Scale(t, rest * 1.2f, 0.2f).SetEase(engine::Ease::InQuad).OnComplete([target, rest] {
    if (engine::Transform* tr = target.Get()) engine::Tweens::Scale(*tr, rest, 0.1f).SetEase(engine::Ease::OutQuad);
  });
}

void CatMovement::InitBasketAndFeetSprite(engine::SpritePtr basketSprite, engine::SpritePtr feetSprite,
                                          engine::SpritePtr effectSprite) {
  // Event sprites take precedence: while they are on, a theme set is discarded, not stored for
  // later.
  if (isSetupEventSprite) return;
  themeBasketSprite = std::move(basketSprite);
  themeFeetSprite = std::move(feetSprite);
  themeEffectSprite = std::move(effectSprite);
  GameSystem::Log("Set basket and feet following theme background", LogLevel::Debug);
}

void CatMovement::InitEventBasketAndFeetSprite(bool isShowEventSprite, engine::SpritePtr basketSprite,
                                               engine::SpritePtr feetSprite, engine::SpritePtr effectSprite) {
  isSetupEventSprite = isShowEventSprite;
  // Switching the event off keeps its old sprites but returns ShowBasket to the theme ones.
  if (!isShowEventSprite) return;
  basketEventSprite = std::move(basketSprite);
  feetEventSprite = std::move(feetSprite);
  effectEventSprite = std::move(effectSprite);
  GameSystem::Log("Set basket and feet following event config", LogLevel::Debug);
}

// Takes 0.75 s in all, a 0.25 s delay and a 0.5 s move. Update stays off throughout, as its glide
// toward the old targetX would pull against the tween. An earlier move under the same id is killed
// first.
void CatMovement::MoveTo(float target) {
  isEnabled = false;
  engine::Tweens::Kill(engine::TweenId(this));
  engine::Ref<CatMovement> self(this);
  engine::Tweens::MoveX(transform(), target, 0.5f)
      .SetDelay(0.25f)
      .SetId(engine::TweenId(this))
      .OnStart([self, target] {
        if (CatMovement* m = self.Get()) {
          m->UpdateMovingDirection();
          // Decided when the move begins, so the cat faces the target from where it stands after
          // the delay.
          m->Turn(target < m->GetPositionX());
        }
      })
      .OnComplete([self, target] {
        if (CatMovement* m = self.Get()) {
          m->isEnabled = true;
          // Replaces drags added to targetX during the move, so the cat stays at its destination
          // when Update resumes.
          m->targetX = target;
        }
      });
}

void CatMovement::OnObjectHitFloor(const NoteData& note) {
  const HelperNoteFormat* format = HelperNoteFormat::instance.Get();
  // Without a format the lane is None, and OnRewindStart then moves nothing.
  missedLane = format ? format->GetNoteFormat(note, HelperNoteFormat::NoteType::None).noteLane : LaneType::None;
}

// Brings the cat to the lane of the missed note, only in the first tutorial variant. With limits
// -4.7 and -0.7, the left cat goes to -4.7 for lane One, -2.7 for One_half and -0.7 for Two. A
// lane of the other cat matches no branch and leaves this one in place.
void CatMovement::OnRewindStart(float /*rewindDuration*/, float /*rewindPosition*/) {
  if (!SongManager::isTutorial || !GameplaySceneTesterSetting::IsTutorialVariant1()) return;
  const float middle = (leftLimit + rightLimit) * 0.5f;
  const LaneType outer = isLeft ? LaneType::One : LaneType::Four;
  const LaneType half = isLeft ? LaneType::One_half : LaneType::Three_half;
  const LaneType inner = isLeft ? LaneType::Two : LaneType::Three;
  // The outer lane is at the left limit for the left cat, at the right limit for the right one.
  if (missedLane == outer) {
    MoveTo(isLeft ? leftLimit : rightLimit);
  } else if (missedLane == half) {
    MoveTo(middle);
  } else if (missedLane == inner) {
    MoveTo(isLeft ? rightLimit : leftLimit);
  }
}

void CatMovement::SetUpCatPosition(float leftPos, float rightPos) {
  // Sets the target only; the cat glides there in Update.
  targetX = isLeft ? leftPos : rightPos;
  CatsLookInside();
}

// Brings the target back within the limits; the cat itself does not move here.
void CatMovement::UpdatePositionX() {
  targetX = std::clamp(targetX, leftLimit, rightLimit);
}

// Looks each frame for a bonus coin above the cat and shows the basket at the first hit. The ref
// is read again on each round, since the cat may be destroyed between frames, which ends the
// routine.
engine::Routine CatMovement::WaitForBonusCoinThenShowBasket() {
  engine::Ref<CatMovement> self(this);
  const int mask = engine::LayerMask::GetMask({"BonusCoin"});
  while (true) {
    CatMovement* m = self.Get();
    if (!m) co_return;
    const engine::Vector3 p = m->transform().position();
    // The box is as wide as the cat's whole range, 4 for limits 0.7 and 4.7, but centred on the
    // cat's present x.
    const engine::Vector2 size{std::fabs(m->rightLimit - m->leftLimit), m->distanceToEnableBasket};
    // A mask of 0 skips the cast, so the routine then waits until the cat is gone.
    if (mask != 0 && engine::Physics2D::BoxCast({p.x, p.y}, size, 0.0f, {0, 1}, 1.0f, mask)) break;
    co_await engine::NextFrame();
  }
  if (CatMovement* m = self.Get()) m->EnableBasket();
}
