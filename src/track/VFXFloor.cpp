/*
 * Shows the breaking effect for food that reaches the floor line and reports the hit.
 * EatableObject reaches it through a static handler, installed in OnEnable, that forwards to the
 * current instance. The note's lane, weight and kind choose the effect and its picture, and
 * OnObjectHitFloor is raised last. Long notes take a detour through their own layer check, which
 * gets a callback to OnLongNoteHitFloor.
 */
#include "track/VFXFloor.h"

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/EatableObject.h"
#include "track/LongNote.h"
#include "track/NoteThemeSO.h"
#include "track/chart/HelperNoteFormat.h"

void VFXFloor::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void VFXFloor::Start() {
  noteScale = GameplaySceneTesterSetting::NoteScale();
}

void VFXFloor::OnEnable() {
  // A floor that does not hold the instance must neither subscribe nor replace the shared handler.
  if (instance.Get() != this) return;
  GameplaySceneTesterSetting::OnFinishReadingValues.Add([this] { RefreshTheme(); }, this);
  OnFoodChanged.Add([this] { RefreshTheme(); }, this);
  RefreshTheme();
  // Finds the floor at call time instead of capturing this, so a destroyed floor is skipped.
  EatableObject::floorLineHandler = [](EatableObject& object) {
    if (VFXFloor* floor = instance.Get()) floor->EatableCollisionEnter(object);
  };
}

void VFXFloor::OnDisable() {
  GameplaySceneTesterSetting::OnFinishReadingValues.RemoveOwner(this);
  OnFoodChanged.RemoveOwner(this);
  // Only the current instance clears the handler; a duplicate being disabled leaves it in place.
  if (instance.Get() == this) EatableObject::floorLineHandler = nullptr;
}

void VFXFloor::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void VFXFloor::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("Eatable")) return;
  if (auto* note = other->GetComponent<LongNote>()) note->FloorExit();
}

void VFXFloor::RefreshTheme() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const NoteThemeSO* theme = tuning ? tuning->GetTheme() : nullptr;
  brokenSprite = (theme ? *theme : NoteThemeSO::Default()).BrokenSprites;
}

engine::Transform* VFXFloor::GetContactPostion() const {
  return contactPosition.Get();
}

float VFXFloor::ContactY() const {
  const engine::Transform* t = contactPosition.Get();
  return t ? t->position().y : contactPointY;
}

engine::SpritePtr VFXFloor::Broken(std::size_t index) const {
  // Past the end of the list this gives null, and MakeEffect then keeps the template's own
  // picture.
  return index < brokenSprite.size() ? brokenSprite[index] : nullptr;
}

engine::GameObject* VFXFloor::MakeEffect(const engine::Prefabs::Builder& builder, engine::Vector3 at, float scale,
                                         const engine::SpritePtr& picture) {
  // Without a builder, or when it makes nothing, the result is null and lastEffect_ keeps its
  // earlier value.
  if (!builder) return nullptr;
  engine::GameObject* effect = builder(nullptr);
  if (!effect) return nullptr;
  if (picture) {
    if (auto* r = effect->GetComponentInChildren<engine::SpriteRenderer>(true)) r->sprite = picture;
  }
  effect->transform().SetPosition(at);
  // A half turn about the vertical axis shows the picture mirrored.
  const float flip = (randomRotate % 360) == 180 ? -1.0f : 1.0f;
  effect->transform().SetLocalScale({flip * scale, scale, scale});
  lastEffect_ = engine::Ref<engine::GameObject>(effect);
  return effect;
}

void VFXFloor::EatableCollisionEnter(EatableObject& object) {
  const engine::Vector3 p = object.transform().position();
  const float h = ContactY();
  HelperNoteFormat::NoteFormat f;
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) f = helper->GetNoteFormat(object.noteData);
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const auto side = HelperNoteFormat::IsLeftLane(f);
  const auto colour = tuning ? tuning->GetLaneColorOfOneCat(side) : GameplaySceneTesterSetting::ThemeColor::Brown;
  // Each colour has three pictures in a row: short, long, heavy. A colour value of 2 gives c = 6,
  // so short food takes picture 6, a long note 7 and heavy food 8.
  const std::size_t c = static_cast<std::size_t>(colour) * 3;
  // The default {0, 180} mirrors about half of the effects; an empty list leaves the last value in
  // force.
  if (!rotate.empty()) {
    randomRotate = rotate[std::uniform_int_distribution<std::size_t>(0, rotate.size() - 1)(random_)];
  }
  if (auto* longNote = dynamic_cast<LongNote*>(&object)) {
    longNote->FloorCheckLayerHit({p.x, h, p.z}, [this](LongNote& n, engine::Vector3 q) { OnLongNoteHitFloor(n, q); });
    // The hit of a long note is reported by OnLongNoteHitFloor; going on from here would report it
    // a second time.
    return;
  }
  // Calling an empty std::function throws, so the hook is tested before it is called.
  const bool pool = isSwimmingPoolTheme && isSwimmingPoolTheme();
  const engine::Vector3 at{p.x, h, p.z};
  // The first match wins: pool, star, the object's own broken form, and only then its weight.
  if (pool) {
    MakeEffect(swimmingPoolEffect, at, noteScale, nullptr);
    object.FadeWhenHitFloorDuringSwimmingPoolTheme();
  } else if (object.IsStar()) {
    MakeEffect(starBroken, at, noteScale, nullptr);
  } else if (const engine::Prefabs::Builder* own = object.BrokenObject()) {
    MakeEffect(*own, at, noteScale, nullptr);
  } else if (f.noteVelocity == HelperNoteFormat::Velocity::Heavy) {
    MakeEffect(heavyAnim, at, noteScale, Broken(c + 2));
  } else {
    MakeEffect(shortAnim, at, noteScale, Broken(c));
  }
  OnObjectHitFloor.Invoke(object);
}

void VFXFloor::OnLongNoteHitFloor(LongNote& note, engine::Vector3 position) {
  if (isSwimmingPoolTheme && isSwimmingPoolTheme()) {
    // The splash of a long note is made at scale 1, not at noteScale as for other food.
    MakeEffect(swimmingPoolEffect, position, 1.0f, nullptr);
    note.FadeWhenHitFloorDuringSwimmingPoolTheme();
  } else {
    HelperNoteFormat::NoteFormat f;
    if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) f = helper->GetNoteFormat(note.noteData);
    GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
    const auto colour = tuning ? tuning->GetLaneColorOfOneCat(HelperNoteFormat::IsLeftLane(f))
                               : GameplaySceneTesterSetting::ThemeColor::Brown;
    MakeEffect(longAnim, position, noteScale, Broken(static_cast<std::size_t>(colour) * 3 + 1));
  }
  OnObjectHitFloor.Invoke(note);
}
