/*
 * Turns a fraction of the screen height into a world height for an object and lets dependants
 * follow. SetPosition moves the object first, then runs the subclass hook and last the callback,
 * so both see the new height. For a cat, the hook brings the shelf to the contact point's height
 * and, where invokeUpdate is set, refreshes the layout before announcing the contact point.
 */
#include "run/CatScreenPercentage.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "shell/GameSystem.h"
#include "ui/base/ResponsiveLayout.h"

float DefaultScreenPositionPercentage::WorldYAtScreenFraction(float fraction) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return 0.0f;
  const float height = static_cast<float>(engine::Engine::Current().screen().height);
  return camera->ScreenToWorldPoint({0.0f, height * fraction, 0.0f}).y;
}

void DefaultScreenPositionPercentage::SetPosition(float catScreenPercentage) {
  engine::Vector3 p = transform().position();
  p.y = WorldYAtScreenFraction(catScreenPercentage) + offset;
  transform().SetPosition(p);
  OnPositionUpdated();
  if (onPositionUpdated) onPositionUpdated();
  GameSystem::Log(name() + " Finish setting position", LogLevel::Debug);
}

void CatScreenPercentage::OnPositionUpdated() {
  engine::Transform* shelfTransform = shelf.Get();
  engine::Transform* contact = tableContactWorldPos.Get();
  if (!shelfTransform || !contact) return;
  // NaN marks a base not yet captured. Later calls push from that same base, so a right shelf at
  // 2.5 with ratioScale 1.2 lands on 2.7 every time instead of drifting.
  if (std::isnan(orginalShelfPosition)) orginalShelfPosition = shelfTransform->position().x;
  // Wide screens push the shelves outward with the lanes.
  const float push = GameSystem::ratioScale - 1.0f;
  const float x = isLeft ? orginalShelfPosition - push : orginalShelfPosition + push;
  shelfTransform->SetPosition({x, contact->position().y, shelfTransform->position().z});
  if (invokeUpdate) ResponsiveLayout::UpdateLayout();
  InvokeUpdatePosition();
}

void CatScreenPercentage::InvokeUpdatePosition() {
  if (invokeUpdate) OnUpdatePosition->Invoke(tableContactWorldPos.Get());
}

void Shelf::SetActive(bool on) {
  if (engine::GameObject* o = outline.Get()) o->SetActive(on);
}
