#include "track/LongNotePool.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/system/Random.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/EatableMove.h"
#include "track/HelperNoteFormat.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"

namespace {

engine::Vector3 Parking(const engine::Vector3& at) {
  return at + engine::Vector3(static_cast<float>(engine::Random::Range(-5, 5)),
                              static_cast<float>(engine::Random::Range(-5, 5)), 0.0f);
}

}  // namespace

void MidLayerPool::Awake() {
  if (!instance) instance = engine::Ref<MidLayerPool>(this);
  engine::ObjectPool<LongNoteMidLayer>::Hooks hooks;
  hooks.create = [this] { return Create(); };
  hooks.onTake = [this](LongNoteMidLayer& layer) {
    layer.gameObject()->SetActive(true);
    layer.OnTakenFromPool();
    if (isDebug) GameSystem::Log(objName + " Taken", LogLevel::Verbose);
  };
  hooks.onReturn = [this](LongNoteMidLayer& layer) {
    layer.gameObject()->SetParent(gameObject(), true);
    layer.transform().SetPosition(Parking(ReleasePosition));
    layer.OnReleaseToPool();
    if (isDebug) GameSystem::Log(objName + " Released", LogLevel::Verbose);
  };
  hooks.onDiscard = [](LongNoteMidLayer& layer) { engine::GameObject::Destroy(layer.gameObject()); };
  pool_ = std::make_unique<engine::ObjectPool<LongNoteMidLayer>>(std::move(hooks), true, kDefaultCapacity, kMaxSize);
}

void MidLayerPool::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) {
    if (s == StatesManager::GameState::Home) Clear();
  });
}

void MidLayerPool::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
}

void MidLayerPool::OnDestroy() {
  pool_.reset();
  if (instance.Get() == this) instance.Reset();
}

LongNoteMidLayer* MidLayerPool::Create() {
  if (!midLayerPrefab) return nullptr;
  engine::GameObject* object = midLayerPrefab(gameObject());
  if (!object) return nullptr;
  object->transform().SetPosition(Parking(ReleasePosition));
  LongNoteMidLayer* layer = object->GetComponent<LongNoteMidLayer>();
  if (!layer) layer = object->AddComponent<LongNoteMidLayer>();
  layer->SetPool(this);
  if (isDebug) GameSystem::Log(objName + " Created", LogLevel::Verbose);
  return layer;
}

engine::GameObject* MidLayerPool::Get(engine::Vector3 worldPosition, engine::Transform* parent) {
  LongNoteMidLayer* layer = nullptr;
  try {
    layer = pool_ ? pool_->Take() : nullptr;
  } catch (const std::exception& e) {
    GameSystem::Log(std::string("MID LAYER POOL NULL ERROR. REPORT THIS. ") + e.what(), LogLevel::Error);
    return nullptr;
  }
  if (!layer) {
    GameSystem::Log("MID LAYER POOL NULL ERROR. REPORT THIS. no layer", LogLevel::Error);
    return nullptr;
  }
  engine::GameObject* object = layer->gameObject();
  if (parent) object->SetParent(parent->gameObject(), true);
  object->transform().SetPosition(worldPosition);
  return object;
}

void MidLayerPool::Release(engine::GameObject* layer) {
  if (!pool_ || !layer) return;
  if (LongNoteMidLayer* l = layer->GetComponent<LongNoteMidLayer>()) pool_->Return(l);
}

void MidLayerPool::Clear() {
  if (pool_) pool_->Clear();
}

void MidLayerPool::Update() {
  if (!test) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::G)) {
    if (engine::GameObject* layer = Get(transform().position(), &transform())) gos.emplace_back(layer);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::R) && !gos.empty()) {
    Release(gos.front().Get());
    gos.erase(gos.begin());
  }
}

void LongNotePool::Awake() {
  engine::ObjectPool<LongNote>::Hooks hooks;
  hooks.create = [this] { return Create(); };
  hooks.onTake = [this](LongNote& note) {
    note.gameObject()->SetActive(true);
    note.gameObject()->SetParent(noteParent.Get(), true);
    note.OnTakenFromPool();
    if (EatableMove* m = note.move.Get()) m->isMoving = false;
  };
  hooks.onReturn = [this](LongNote& note) {
    note.transform().SetPosition(Parking(ReleasePosition));
    note.gameObject()->SetParent(gameObject(), true);
    note.OnReleaseToPool();
    if (EatableMove* m = note.move.Get()) m->isMoving = false;
    if (isDebug) GameSystem::Log(objName + " Released", LogLevel::Verbose);
  };
  hooks.onDiscard = [](LongNote& note) { engine::GameObject::Destroy(note.gameObject()); };
  pool_ = std::make_unique<engine::ObjectPool<LongNote>>(std::move(hooks), true, kDefaultCapacity, kMaxSize);
}

void LongNotePool::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) {
    if (s == StatesManager::GameState::Home) Clear();
  });
}

void LongNotePool::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
}

void LongNotePool::OnDestroy() {
  pool_.reset();
}

LongNote* LongNotePool::Create() {
  if (!longNotePrefab) return nullptr;
  engine::GameObject* object = longNotePrefab(gameObject());
  if (!object) return nullptr;
  object->transform().SetPosition(Parking(ReleasePosition));
  LongNote* note = object->GetComponent<LongNote>();
  if (!note) {
    engine::GameObject::Destroy(object);
    return nullptr;
  }
  note->SetPool(this);
  if (isDebug) GameSystem::Log(objName + " Created", LogLevel::Verbose);
  return note;
}

LongNote* LongNotePool::Get(engine::Vector3 worldPosition, const NoteData& noteData) {
  if (isDebug) GameSystem::Log(objName + " Get", LogLevel::Verbose);
  LongNote* note = nullptr;
  try {
    note = pool_ ? pool_->Take() : nullptr;
  } catch (const std::exception& e) {
    GameSystem::Log(std::string("Long Note Pool NULL ERROR. REPORT THIS. ") + e.what(), LogLevel::Error);
    return nullptr;
  }
  if (!note) {
    GameSystem::Log("Long Note Pool NULL ERROR. REPORT THIS. no note", LogLevel::Error);
    return nullptr;
  }
  note->transform().SetPosition(worldPosition);
  HelperNoteFormat::NoteFormat f;
  if (HelperNoteFormat* helper = HelperNoteFormat::instance()) f = helper->GetNoteFormat(noteData);
  note->InitNote(noteData, HelperNoteFormat::IsLeftLane(f));
  note->InitLongNote(static_cast<float>(noteData.durationMilliseconds / 1000.0), f.noteType, f.noteLane);
  return note;
}

void LongNotePool::Release(LongNote* note) {
  if (pool_ && note) pool_->Return(note);
}

void LongNotePool::Clear() {
  if (pool_) pool_->Clear();
}
