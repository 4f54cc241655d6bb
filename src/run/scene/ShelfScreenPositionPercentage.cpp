/*
 * Anchors a canvas rect to the screen height of a cat's table contact point. UpdatePosition finds
 * the cat and its contact point, and UpdateAnchorPoint turns that point into an anchor; a delayed
 * call from Awake or the checks in Update trigger the first one. The scene manager's shop events
 * start and stop the Follow routine, which anchors again each frame while the cats move.
 */
#include "run/scene/ShelfScreenPositionPercentage.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplaySceneManager.h"
#include "shell/GameSystem.h"
#include "ui/base/ResponsiveLayout.h"

void ShelfScreenPositionPercentage::Awake() {
  if (!rect) rect = engine::Ref<engine::RectTransform>(gameObject()->GetTransform<engine::RectTransform>());
  engine::Ref<ShelfScreenPositionPercentage> self(this);
  // The first anchoring waits until the cats have taken their height.
  engine::Tweens::DelayedCall(
      kFirstAnchorDelay,
      [self] {
        if (ShelfScreenPositionPercentage* shelf = self.Get()) shelf->UpdatePosition();
      },
      true)
      .SetTarget(this);
}

void ShelfScreenPositionPercentage::OnEnable() {
  openStart_ = GameplaySceneManager::OnShopOpenStart->Add([this] { StartUpdate(); });
  closeStart_ = GameplaySceneManager::OnShopCloseStart->Add([this] { StartUpdate(); });
  closeFinish_ = GameplaySceneManager::OnShopCloseFinish->Add([this] { StopUpdate(); });
}

void ShelfScreenPositionPercentage::OnDisable() {
  GameplaySceneManager::OnShopOpenStart->Remove(openStart_);
  GameplaySceneManager::OnShopCloseStart->Remove(closeStart_);
  GameplaySceneManager::OnShopCloseFinish->Remove(closeFinish_);
  openStart_ = closeStart_ = closeFinish_ = 0;
  // A disabled component's routine is gone; following starts afresh next time.
  forceUpdate = false;
  currentCoroutine = {};
}

void ShelfScreenPositionPercentage::OnDestroy() {
  engine::Tweens::KillTarget(this);
}

void ShelfScreenPositionPercentage::Update() {
  TrySetPosition();
}

void ShelfScreenPositionPercentage::SetPosition(float fraction) {
  catScreenPercentage = fraction;
  percentageLoaded = true;
}

void ShelfScreenPositionPercentage::TrySetPosition() {
  // Waits for both CatRefReady and SetPosition, in whichever order they come, and does nothing
  // more once a position has been tried.
  if (!positionSet && canReadCatInfo && percentageLoaded) UpdatePosition();
}

void ShelfScreenPositionPercentage::UpdatePosition() {
  // Set before the lookup, so a missing cat does not make Update try again and log the warning
  // every frame. Follow still retries while contactPoint is empty.
  positionSet = true;
  GameplaySceneManager* manager = GameplaySceneManager::instance.Get();
  CatCharacter* cat = manager ? manager->GetCharacter(isLeftShelf) : nullptr;
  CatScreenPercentage* placer = cat ? cat->GetComponent<CatScreenPercentage>() : nullptr;
  if (!placer || !placer->GetTableContactPoint()) {
    GameSystem::Log(name() + ": no cat to anchor the shelf to", LogLevel::Warning);
    return;
  }
  contactPoint = engine::Ref<engine::Transform>(placer->GetTableContactPoint());
  catMovement = cat->movement;
  // The layout is refreshed for the left shelf alone, so the pair causes one refresh, not two.
  if (UpdateAnchorPoint() && isLeftShelf) ResponsiveLayout::UpdateLayout();
}

bool ShelfScreenPositionPercentage::UpdateAnchorPoint() {
  engine::Camera* camera = engine::Camera::main();
  engine::RectTransform* own = rect.Get();
  engine::Transform* contact = contactPoint.Get();
  const float height = static_cast<float>(engine::Engine::Current().screen().height);
  if (!camera || !own || !contact || height <= 0) return false;
  // A contact point 480 pixels up a screen 1920 high gives 0.25. Both anchors take that y, and the
  // zero anchored position then puts the rect's pivot on the line.
  const float fraction = camera->WorldToScreenPoint(contact->position()).y / height;
  own->SetAnchors({own->anchorMin().x, fraction}, {own->anchorMax().x, fraction});
  own->SetAnchoredPosition({0, 0});
  return true;
}

void ShelfScreenPositionPercentage::StartUpdate() {
  forceUpdate = true;
  // The start events can come again before a finish, so the old routine is stopped first;
  // otherwise two would run side by side.
  if (currentCoroutine) engine::StopRoutine(currentCoroutine);
  currentCoroutine = engine::StartRoutine(this, Follow());
}

void ShelfScreenPositionPercentage::StopUpdate() {
  if (!forceUpdate) return;
  forceUpdate = false;
  if (currentCoroutine) engine::StopRoutine(currentCoroutine);
  currentCoroutine = {};
  // The move's last step lands in the frame that ends it, after the routine's last anchoring.
  UpdateAnchorPoint();
  if (isLeftShelf) ResponsiveLayout::UpdateLayout();
}

engine::Routine ShelfScreenPositionPercentage::Follow() {
  while (forceUpdate) {
    // The cats may have been replaced since the first anchoring.
    if (!contactPoint) UpdatePosition();
    UpdateAnchorPoint();
    // Gives control back until the frame ends; without this wait the loop would never let the
    // frame finish.
    co_await engine::EndOfFrame();
  }
}
