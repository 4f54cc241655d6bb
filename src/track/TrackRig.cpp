#include "track/TrackRig.h"

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "run/GameplaySceneTesterSetting.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/HelperNoteFormat.h"
#include "track/LastNoteHitSignifier.h"
#include "track/ShortNote.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/SyncBar_AndNotes_Collision.h"
#include "track/Wexo_MidiLoader.h"

namespace {

engine::GameObject* MakeNote(engine::GameObject* parent, bool heavy) {
  auto* root = engine::GameObject::Create(heavy ? "Heavy Note" : "Short Note", parent);
  root->SetTag("Eatable");
  auto* picture = engine::GameObject::Create("Sprite", root);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  box->size = {TrackRig::kNoteColliderSize, TrackRig::kNoteColliderSize};
  auto* move = root->AddComponent<EatableMove>();
  auto* note = root->AddComponent<ShortNote>();
  note->isHeavy = heavy;
  note->noteScore = heavy ? 2 : 1;
  note->noteSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  note->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  note->move = engine::Ref<EatableMove>(move);
  return root;
}

engine::GameObject* MakeEndSongBar(engine::GameObject* parent) {
  auto* root = engine::GameObject::Create("End Song Bar", parent);
  root->SetTag("Eatable");
  auto* picture = engine::GameObject::Create("Sprite", root);
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite::Create("Sprites/Food/EndSongBar");
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  box->size = {10.0f, 0.2f};
  auto* move = root->AddComponent<EatableMove>();
  move->isEatableNote = false;
  auto* bar = root->AddComponent<ShortNote>();
  bar->notShowVFX = true;
  bar->noteScore = 0;
  bar->noteSprite = engine::Ref<engine::SpriteRenderer>(sprite);
  bar->foodCollider = engine::Ref<engine::BoxCollider2D>(box);
  bar->move = engine::Ref<EatableMove>(move);
  root->AddComponent<LastNoteHitSignifier>();
  return root;
}

}  // namespace

void TrackRig::RegisterTemplates() {
  engine::SortingLayers::Register(EatableObject::NOTE_LAYER_NAME);
  engine::Prefabs::Register("Track/ShortNote", [](engine::GameObject* p) { return MakeNote(p, false); });
  engine::Prefabs::Register("Track/HeavyNote", [](engine::GameObject* p) { return MakeNote(p, true); });
  engine::Prefabs::Register("Track/EndSongBar", MakeEndSongBar);
}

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
  barBox->size = {20.0f, kSyncBarThickness};
  // The contact begins when a note's centre reaches the line, not its lower edge: a note is due
  // with its centre on the bar, and the fast fall must not start before that.
  barBox->offset = {0.0f, -(kNoteColliderSize / 2.0f + kSyncBarThickness / 2.0f)};
  bar->AddComponent<SyncBar_AndNotes_Collision>();
  bar->AddComponent<SyncBarEndSong>();
  rig.syncBar = engine::Ref<engine::GameObject>(bar);

  auto* tuning =
      engine::GameObject::Create("GameplaySceneTesterSetting", track)->AddComponent<GameplaySceneTesterSetting>();
  tuning->syncBar = engine::Ref<engine::Transform>(&bar->transform());
  tuning->_syncY = kSyncBarY;
  rig.tuning = engine::Ref<GameplaySceneTesterSetting>(tuning);

  auto* collectionObject = engine::GameObject::Create("EatableCollection", track);
  auto* collection = collectionObject->AddComponent<EatableCollection>();
  rig.collection = engine::Ref<EatableCollection>(collection);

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
  generator->eatableCollection = rig.collection;
  generator->shortNotePool = rig.shortPool;
  generator->heavyNotePool = rig.heavyPool;
  generator->endSongBarPrefab = [](engine::GameObject* p) {
    return engine::Prefabs::Instantiate("Track/EndSongBar", p);
  };
  rig.generator = engine::Ref<EatableGenerator2>(generator);
  return rig;
}
