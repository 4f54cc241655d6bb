/*
 * Assembles the track's scene objects in code and registers the templates that are later
 * instantiated by name. Small helpers put together the notes, layers, line pictures and effects.
 * Build registers the templates first, then creates the long-lived objects under one track object
 * and wires them to each other through Refs. The pools, the generator and the floor get builder
 * callbacks instead of finished objects, so a template is instantiated only when one of those
 * callbacks runs. The order inside Build matters wherever a later object copies a Ref that an
 * earlier step stored in the rig.
 */
#include "track/TrackRig.h"

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/BasketAnimBar.h"
#include "track/BonusCoinPatterns.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/EatableStar.h"
#include "track/EndlessModeAudioMixer.h"
#include "track/ImpactAudio.h"
#include "track/LastNoteHitSignifier.h"
#include "track/LongCandy.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"
#include "track/LongNotePool.h"
#include "track/ShortNote.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/SyncBar_AndNotes_Collision.h"
#include "track/TailSpriteMaskScaleWithScreen.h"
#include "track/VFXFloor.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

// Serves both the light and the heavy template. The flag decides the name, the isHeavy mark and
// the score, 2 against 1. The renderer gets no sprite here, unlike the star's.
engine::GameObject* MakeNote(engine::GameObject* parent, bool heavy) {
  auto* root = engine::GameObject::Create(heavy ? "Heavy Note" : "Short Note", parent);
  root->SetTag("Eatable");
  auto* picture = engine::GameObject::Create("Sprite", root);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  // A 0.6 box has its edges 0.3 from the centre. Build uses the same constant to offset the sync
  // bar's box, so a change here moves the moment of contact with it.
  box->size = {TrackRig::kNoteColliderSize, TrackRig::kNoteColliderSize};
  auto* move = root->AddComponent<EatableMove>();
  auto* note = root->AddComponent<ShortNote>();
  note->isHeavy = heavy;
  note->noteScore = heavy ? 2 : 1;
  // The renderer sits on a child while the box and the mover sit on the root, so the note is
  // handed a Ref to each part.
  note->noteSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  note->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  note->move = engine::Ref<EatableMove>(move);
  return root;
}

engine::GameObject* MakeStar(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("Star", parent);
  root->SetTag("Eatable");
  auto* picture = engine::GameObject::Create("Sprite", root);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  // At 200 pixels per unit a picture 100 pixels wide covers half a unit. The pivot of 0.5 centres
  // it on the object.
  sprite->sprite = engine::Sprite::Create(TrackRig::kStarPicture, {}, {0.5f, 0.5f}, TrackRig::kPicturePixelsPerUnit);
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  box->size = {TrackRig::kNoteColliderSize, TrackRig::kNoteColliderSize};
  auto* move = root->AddComponent<EatableMove>();
  auto* star = root->AddComponent<EatableStar>();
  star->noteScore = 1;
  star->noteSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  star->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  star->move = engine::Ref<EatableMove>(move);
  return root;
}

// Makes the end marker, which travels like food. SyncBarEndSong looks for the Eatable tag together
// with LastNoteHitSignifier, so dropping either from this object would keep the bar from starting
// the end-of-song check.
engine::GameObject* MakeEndSongBar(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("End Song Bar", parent);
  root->SetTag("Eatable");
  auto* picture = engine::GameObject::Create("Sprite", root);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite =
      engine::Sprite::Create(TrackRig::kEndSongBarPicture, {}, {0.5f, 0.5f}, TrackRig::kPicturePixelsPerUnit);
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  // The box reaches 5 units to each side of the centre, far wider than a note's 0.6.
  box->size = {10.0f, 0.2f};
  auto* move = root->AddComponent<EatableMove>();
  move->isEatableNote = false;
  auto* bar = root->AddComponent<ShortNote>();
  // No effect and zero points: the bar is a marker, not something to score.
  bar->notShowVFX = true;
  bar->noteScore = 0;
  bar->noteSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  bar->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  bar->move = engine::Ref<EatableMove>(move);
  root->AddComponent<LastNoteHitSignifier>();
  // The cat that eats it shows its basket for the coins.
  root->AddComponent<BasketAnimBar>();
  return root;
}

// Makes a bare layer for both the base and the middle template, which differ only in the object's
// name. It has no collider or mover of its own; the long note's root carries those.
engine::GameObject* MakeLayer(engine::GameObject* parent, const char* name) {
  auto* layer = engine::GameObject::Create(name, parent);
  auto* sprite = layer->AddComponent<engine::SpriteRenderer>();
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* mid = layer->AddComponent<LongNoteMidLayer>();
  mid->spriteRenderer = engine::Ref<engine::SpriteRenderer>(sprite);
  return layer;
}

engine::GameObject* MakeLongNote(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("Long Note", parent);
  root->SetTag("Eatable");
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  // The box starts without any area. It is handed over below as both foodCollider and
  // parentBoxCollider, so a resize through either Ref is seen through the other.
  box->size = {0.0f, 0.0f};
  auto* move = root->AddComponent<EatableMove>();
  auto* note = root->AddComponent<LongNote>();
  note->noteScore = 1;
  note->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  note->parentBoxCollider = engine::Ref<engine::BoxCollider2D>(box);
  note->move = engine::Ref<EatableMove>(move);
  // The layers are not made together with the note: these callbacks instantiate them on demand,
  // and their names must match the ones in RegisterTemplates.
  note->baseLayerPrefab = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/LongNoteBase", p); };
  note->midLayerPrefab = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/MidLayer", p); };
  const auto body = [](const char* path) -> engine::Prefabs::Builder {
    // Captures the pointer, not the text, so the path must outlive the stored builder.
    return [path](engine::GameObject* p) { return engine::Prefabs::Instantiate(path, p); };
  };
  note->midLayerSourCadyPrefab = body(LongCandy::kSourCandyBody);
  note->midLayerWormCandyPrefabLeft = body(LongCandy::kWormCandyBodyLeft);
  note->midLayerWormCandyPrefabRight = body(LongCandy::kWormCandyBodyRight);
  note->midLayerNoodlesPrefabLeft = body(LongCandy::kNoodlesBodyLeft);
  note->midLayerNoodlesPrefabRight = body(LongCandy::kNoodlesBodyRight);
  return root;
}

// Puts the picture on a child, apart from the line's collider and scripts. The callers pass -100
// for the sync bar and -150 for the floor, so the floor is drawn behind the bar if they overlap.
void AddLinePicture(engine::GameObject* line, const char* texture, int order) {
  auto* picture = engine::GameObject::Create("Picture", line);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, TrackRig::kPicturePixelsPerUnit);
  sprite->sortingOrder = order;
}

// Makes an effect that removes itself, so a caller has no need to keep it or destroy it.
engine::GameObject* MakeEffect(engine::GameObject* parent, const char* name) {
  auto* effect = engine::GameObject::Create(name, parent);
  auto* sprite = effect->AddComponent<engine::SpriteRenderer>();
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  // The broken food shows for a moment and goes.
  engine::Ref<engine::GameObject> self(effect);
  // The Ref is resolved only after the half second, because the effect may have been destroyed by
  // then; a raw pointer would dangle. SetTarget ties the tween to the effect.
  engine::Tweens::DelayedCall(0.5f, [self] {
    if (engine::GameObject* e = self.Get()) engine::GameObject::Destroy(e);
  }).SetTarget(effect);
  return effect;
}

}  // namespace

// Fills the name tables the rest of the track relies on. The sorting layer comes first, since the
// templates' renderers refer to it by name. Build runs this on each call, before it creates any
// object.
void TrackRig::RegisterTemplates() {
  engine::SortingLayers::Register(EatableObject::NOTE_LAYER_NAME);
  engine::Prefabs::Register("Track/ShortNote", [](engine::GameObject* p) { return MakeNote(p, false); });
  engine::Prefabs::Register("Track/HeavyNote", [](engine::GameObject* p) { return MakeNote(p, true); });
  engine::Prefabs::Register("Track/EndSongBar", MakeEndSongBar);
  engine::Prefabs::Register("Track/Star", MakeStar);
  engine::Prefabs::Register("Track/LongNote", MakeLongNote);
  engine::Prefabs::Register("Track/LongNoteBase", [](engine::GameObject* p) { return MakeLayer(p, "Base Layer"); });
  engine::Prefabs::Register("Track/MidLayer", [](engine::GameObject* p) { return MakeLayer(p, "Mid Layer"); });
  engine::Prefabs::Register("Track/BrokenFood", [](engine::GameObject* p) { return MakeEffect(p, "Broken Food"); });
  BonusCoinPatterns::RegisterTemplates();
  LongCandy::RegisterTemplates();
}

// Creates the objects in order of dependence. The returned struct holds only Refs, so copying it
// does not copy the scene, and a Ref must be checked before use once scene objects may have been
// destroyed.
TrackRig TrackRig::Build(engine::GameObject* parent) {
  RegisterTemplates();
  TrackRig rig;
  auto* track = engine::GameObject::Create("Track", parent);

  auto* playerObject = engine::GameObject::Create("SongPlayer", track);
  playerObject->SetTag("SongPlayer");
  auto* source = playerObject->AddComponent<engine::AudioSource>();
  auto* player = playerObject->AddComponent<SongPlayer>();
  player->audioSource = engine::Ref<engine::AudioSource>(source);
  rig.player = engine::Ref<SongPlayer>(player);

  rig.loader =
      engine::Ref<Wexo_MidiLoader>(engine::GameObject::Create("MidiLoader", track)->AddComponent<Wexo_MidiLoader>());
  rig.helper = engine::Ref<HelperNoteFormat>(
      engine::GameObject::Create("HelperNoteFormat", track)->AddComponent<HelperNoteFormat>());

  auto* bar = engine::GameObject::Create("SyncBar", track);
  bar->SetTag("SyncBar");
  bar->transform().SetPosition({0.0f, kSyncBarY, 0.0f});
  auto* barBox = bar->AddComponent<engine::BoxCollider2D>();
  barBox->isTrigger = true;
  // With the offset below, the box's centre lies at -2 - (0.3 + 0.05) = -2.35 and its top edge at
  // -2.3. A note centred on -2 has its lower edge at -2.3 too, so that is where the two first
  // touch.
  barBox->size = {20.0f, kSyncBarThickness};
  // The contact begins when a note's centre reaches the line, not its lower edge: a note is due
  // with its centre on the bar, and the fast fall must not start before that.
  barBox->offset = {0.0f, -(kNoteColliderSize / 2.0f + kSyncBarThickness / 2.0f)};
  // Both handlers share the one trigger box, so each decides by tag and components whether an
  // object concerns it.
  bar->AddComponent<SyncBar_AndNotes_Collision>();
  bar->AddComponent<SyncBarEndSong>();
  AddLinePicture(bar, kSyncBarPicture, kSyncBarSortingOrder);
  rig.syncBar = engine::Ref<engine::GameObject>(bar);

  auto* tuning =
      engine::GameObject::Create("GameplaySceneTesterSetting", track)->AddComponent<GameplaySceneTesterSetting>();
  tuning->syncBar = engine::Ref<engine::Transform>(&bar->transform());
  // Takes the same constant as the bar's own position above, so the tuning object and the scene
  // start out in agreement.
  tuning->_syncY = kSyncBarY;
  rig.tuning = engine::Ref<GameplaySceneTesterSetting>(tuning);

  auto* collectionObject = engine::GameObject::Create("EatableCollection", track);
  auto* collection = collectionObject->AddComponent<EatableCollection>();
  rig.collection = engine::Ref<EatableCollection>(collection);

  // Makes either pool of short notes; they differ in template and names, while the notes of both
  // go under the collection's object. This lambda captures by reference and is used only inside
  // Build. The stored inner one copies a pointer to a string literal, which lives as long as the
  // program.
  const auto makePool = [&](const char* name, const char* prefab, const char* objName) {
    auto* pool = engine::GameObject::Create(name, track)->AddComponent<ShortNotePool>();
    pool->noteParent = engine::Ref<engine::GameObject>(collectionObject);
    pool->shortNotePrefab = [prefab](engine::GameObject* p) { return engine::Prefabs::Instantiate(prefab, p); };
    pool->objName = objName;
    return engine::Ref<ShortNotePool>(pool);
  };
  rig.shortPool = makePool("ShortNotePool", "Track/ShortNote", "Short Note");
  rig.heavyPool = makePool("HeavyNotePool", "Track/HeavyNote", "Heavy Note");

  auto* generator = engine::GameObject::Create("EatableGenerator2", track)->AddComponent<EatableGenerator2>();
  // Copies of Refs filled in above; moving this block ahead of the pools would hand the generator
  // empty ones.
  generator->eatableCollection = rig.collection;
  generator->shortNotePool = rig.shortPool;
  generator->heavyNotePool = rig.heavyPool;
  generator->endSongBarPrefab = [](engine::GameObject* p) {
    return engine::Prefabs::Instantiate("Track/EndSongBar", p);
  };
  generator->starPrefab = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/Star", p); };
  rig.generator = engine::Ref<EatableGenerator2>(generator);

  auto* midPool = engine::GameObject::Create("MidLayerPool", track)->AddComponent<MidLayerPool>();
  // The same template as in the long note's own midLayerPrefab, so a layer is built alike
  // whichever of the two makes it.
  midPool->midLayerPrefab = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/MidLayer", p); };
  rig.midLayerPool = engine::Ref<MidLayerPool>(midPool);
  auto* longPool = engine::GameObject::Create("LongNotePool", track)->AddComponent<LongNotePool>();
  longPool->noteParent = engine::Ref<engine::GameObject>(collectionObject);
  longPool->longNotePrefab = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/LongNote", p); };
  rig.longPool = engine::Ref<LongNotePool>(longPool);
  engine::Ref<LongNotePool> longRef = rig.longPool;
  // Long notes reach the generator through a callback, not through a Ref to the pool as the short
  // ones do. The captured Ref is resolved on each call, so a destroyed pool gives null instead of
  // a dangling pointer.
  generator->longNotePool = [longRef](engine::Vector3 at, const NoteData& note) -> EatableObject* {
    LongNotePool* pool = longRef.Get();
    return pool ? pool->Get(at, note) : nullptr;
  };

  auto* floorObject = engine::GameObject::Create("VFXFloor", track);
  // The line stands at -3.5, 1.5 units below the sync bar. The object's own transform becomes the
  // contact position, so moving the object also moves the height at which effects appear.
  floorObject->transform().SetPosition({0.0f, VFXFloor::contactPointY, 0.0f});
  auto* floor = floorObject->AddComponent<VFXFloor>();
  floor->contactPosition = engine::Ref<engine::Transform>(&floorObject->transform());
  const auto broken = [](engine::GameObject* p) { return engine::Prefabs::Instantiate("Track/BrokenFood", p); };
  // One template serves all four kinds; for short, heavy and long food the floor puts its own
  // picture on the instance when it has one.
  floor->shortAnim = floor->heavyAnim = floor->longAnim = floor->starBroken = broken;
  // The line's own trigger tells a long note when it has left the floor.
  auto* floorBox = floorObject->AddComponent<engine::BoxCollider2D>();
  floorBox->isTrigger = true;
  // This box gets no offset, unlike the sync bar's: it is centred on the line and spans -3.55 to
  // -3.45.
  floorBox->size = {20.0f, kSyncBarThickness};
  AddLinePicture(floorObject, kFloorPicture, kFloorSortingOrder);
  rig.floor = engine::Ref<VFXFloor>(floor);
  // As a child of the floor, the impact sound goes with it when the floor is destroyed.
  auto* impactObject = engine::GameObject::Create("ImpactAudio", floorObject);
  auto* impactSource = impactObject->AddComponent<engine::AudioSource>();
  auto* impact = impactObject->AddComponent<ImpactAudio>();
  impact->impactAudioSource = engine::Ref<engine::AudioSource>(impactSource);
  rig.impact = engine::Ref<ImpactAudio>(impact);
  // Hangs from its top edge, which the screen placement puts at the cats' height.
  auto* maskObject = engine::GameObject::Create("TailSpriteMask", track);
  auto* mask = maskObject->AddComponent<engine::SpriteMask>();
  mask->pivot = {0.5f, 1.0f};
  auto* tailMask = maskObject->AddComponent<TailSpriteMaskScaleWithScreen>();
  // SetPosition returns without doing anything until this Ref is set.
  tailMask->maskRenderer = engine::Ref<engine::SpriteMask>(mask);
  rig.tailMask = engine::Ref<TailSpriteMaskScaleWithScreen>(tailMask);
  rig.mixer = engine::Ref<EndlessModeAudioMixer>(
      engine::GameObject::Create("EndlessModeAudioMixer", track)->AddComponent<EndlessModeAudioMixer>());
  return rig;
}
