#include "track/ShortNotePool.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/system/Random.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/EatableMove.h"
#include "track/ShortNote.h"

engine::Vector3 ShortNotePool::ParkingPosition() {
  return ReleasePosition + engine::Vector3(static_cast<float>(engine::Random::Range(-5, 5)),
                                           static_cast<float>(engine::Random::Range(-5, 5)), 0.0f);
}

void ShortNotePool::Awake() {
  engine::ObjectPool<ShortNote>::Hooks hooks;
  hooks.create = [this] { return Create(); };
  hooks.onTake = [this](ShortNote& note) {
    if (isDebug) GameSystem::Log(objName + " Taken", LogLevel::Verbose);
    note.gameObject()->SetActive(true);
    note.gameObject()->SetParent(noteParent.Get(), true);
    note.OnTakenFromPool();
  };
  hooks.onReturn = [this](ShortNote& note) {
    note.transform().SetPosition(ParkingPosition());
    note.gameObject()->SetParent(gameObject(), true);
    note.OnReleaseToPool();
    if (EatableMove* m = note.move.Get()) m->isMoving = false;
    if (isDebug) GameSystem::Log(objName + " Released", LogLevel::Verbose);
  };
  hooks.onDiscard = [](ShortNote& note) { engine::GameObject::Destroy(note.gameObject()); };
  pool_ = std::make_unique<engine::ObjectPool<ShortNote>>(std::move(hooks), true, kDefaultCapacity, kMaxSize);
}

void ShortNotePool::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) {
    if (s == StatesManager::GameState::Home) Clear();
  });
}

void ShortNotePool::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
}

void ShortNotePool::OnDestroy() {
  pool_.reset();
}

ShortNote* ShortNotePool::Create() {
  if (!shortNotePrefab) return nullptr;
  engine::GameObject* object = shortNotePrefab(gameObject());
  if (!object) return nullptr;
  object->transform().SetPosition(ParkingPosition());
  object->transform().SetRotation(0.0f);
  ShortNote* note = object->GetComponent<ShortNote>();
  if (!note) {
    engine::GameObject::Destroy(object);
    return nullptr;
  }
  note->SetPool(this);
  if (isDebug) GameSystem::Log(objName + " Created", LogLevel::Verbose);
  return note;
}

ShortNote* ShortNotePool::Get(engine::Vector3 worldPosition) {
  ShortNote* note = nullptr;
  try {
    note = pool_ ? pool_->Take() : nullptr;
  } catch (const std::exception& e) {
    GameSystem::Log(std::string("Short Note Pool NULL ERROR. REPORT THIS. ") + e.what(), LogLevel::Error);
    return nullptr;
  }
  if (!note) {
    GameSystem::Log("Short Note Pool NULL ERROR. REPORT THIS. no note from " + objName, LogLevel::Error);
    return nullptr;
  }
  note->transform().SetPosition(worldPosition);
  return note;
}

void ShortNotePool::Release(ShortNote* note) {
  if (pool_ && note) pool_->Return(note);
}

void ShortNotePool::Clear() {
  if (pool_) pool_->Clear();
}

void ShortNotePool::Update() {
  if (!test) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::G)) {
    if (ShortNote* note = Get(transform().position())) gos.emplace_back(note);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::R) && !gos.empty()) {
    Release(gos.front().Get());
    gos.erase(gos.begin());
  }
}
