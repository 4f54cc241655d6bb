/*
 * Listens for the cats' table position while enabled, and at each announcement moves the stand to
 * the contact point's world height, with x and z held at 0.
 */
#include "run/scene/CharacterStand.h"

#include "engine/Transform.h"
#include "run/CatScreenPercentage.h"

void CharacterStand::OnEnable() {
  positionHandle_ = CatScreenPercentage::OnUpdatePosition->Add(
      [this](engine::Transform* contact) { UpdatePositionByCharacter(contact); });
}

void CharacterStand::OnDisable() {
  CatScreenPercentage::OnUpdatePosition->Remove(positionHandle_);
  positionHandle_ = 0;
}

void CharacterStand::UpdatePositionByCharacter(engine::Transform* contactPoint) {
  if (!contactPoint) return;
  transform().SetPosition({0.0f, contactPoint->position().y, 0.0f});
}
