/*
 * Destroys the kit's game objects first, then clears the static instance, status and start-up
 * permission, which do not go with them.
 */
#include "services/kit/Forbidden.h"

#include "engine/GameObject.h"
#include "services/kit/ZvkGDK.h"

void Forbidden::DestroyAndReset() {
  if (ZvkGDK* kit = ZvkGDK::instance()) engine::GameObject::Destroy(kit->gameObject());
  for (ZvkGDK* other : engine::GameObject::FindObjectsOfType<ZvkGDK>(true)) {
    engine::GameObject::Destroy(other->gameObject());
  }
  ZvkGDK::instance_.Reset();
  ZvkGDK::status_ = Status::None;
  ZvkGDK::allowInit_ = false;
}
