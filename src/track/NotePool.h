#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ObjectPool.h"
#include "engine/Prefabs.h"
#include "engine/input/Input.h"
#include "engine/system/Random.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/EatableMove.h"

// What the three note pools share: an engine pool of T made from the pool's prefab, objects parked
// out of sight while pooled, an empty pool on the way Home, the debug lines and the tester's keys.
// Each pool keeps the order of its own take and return steps, which the log and the transforms show.
// Each pool's .cpp instantiates it once, so the headers need not see the pooled class.
template <class T>
class NotePool : public engine::Component {
 public:
  static constexpr engine::Vector3 ReleasePosition{9999, 9999, 9999};
  static constexpr int kMaxSize = 10000;

  std::string objName;
  // The tester's keys: G takes an object, R returns the oldest one taken.
  bool test = false;
  std::vector<engine::Ref<T>> gos;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  bool WantsUpdate() const override { return test; }

  void Release(T* object) {
    if (pool_ && object) pool_->Return(object);
  }
  // Discards every pooled object; objects out of the pool are not touched.
  void Clear() {
    if (pool_) pool_->Clear();
  }
  int CountInactive() const { return pool_ ? pool_->CountInactive() : 0; }
  int CountAll() const { return pool_ ? pool_->CountAll() : 0; }

 protected:
  // errorTitle begins the pool's error lines ("<title> NULL ERROR. REPORT THIS. ...").
  NotePool(std::string name, const char* errorTitle, int defaultCapacity)
      : objName(std::move(name)), errorTitle_(errorTitle), defaultCapacity_(defaultCapacity) {}

  virtual bool Debugging() const = 0;
  virtual const engine::Prefabs::Builder& Prefab() const = 0;
  // The component of a new prefab instance, tied to this pool; null throws the instance away.
  virtual T* Adopt(engine::GameObject& object) = 0;
  virtual void OnTake(T& object) = 0;
  virtual void OnReturn(T& object) = 0;
  // The tester's G key; a pool whose objects need more than a place makes none.
  virtual T* TakeForTest() { return nullptr; }

  // An object placed at worldPosition (under parent first, when given); null and an error line
  // ending in missing and from when none could be made.
  T* Take(engine::Vector3 worldPosition, engine::GameObject* parent, std::string_view missing,
          std::string_view from = {});
  void DebugLog(const char* what) const {
    if (Debugging() && GameSystem::WouldLog(LogLevel::Verbose)) GameSystem::Log(objName + what, LogLevel::Verbose);
  }
  static engine::Vector3 ParkingPosition() {
    return ReleasePosition + engine::Vector3(static_cast<float>(engine::Random::Range(-5, 5)),
                                             static_cast<float>(engine::Random::Range(-5, 5)), 0.0f);
  }

  // A note's way out: active, under parent, then told.
  void ActivateNote(T& note, engine::GameObject* parent) {
    note.gameObject()->SetActive(true);
    note.gameObject()->SetParent(parent, true);
    note.OnTakenFromPool();
  }
  // A note's way back: parked here, told, its mover stopped.
  void ParkNote(T& note, const engine::Ref<EatableMove>& mover) {
    note.transform().SetPosition(ParkingPosition());
    note.gameObject()->SetParent(gameObject(), true);
    note.OnReleaseToPool();
    if (EatableMove* m = mover.Get()) m->Stop();
    DebugLog(" Released");
  }

 private:
  T* Create();

  std::string errorTitle_;
  int defaultCapacity_;
  std::unique_ptr<engine::ObjectPool<T>> pool_;
  engine::EventHandle stateHandle_ = 0;
};

template <class T>
void NotePool<T>::Awake() {
  typename engine::ObjectPool<T>::Hooks hooks;
  hooks.create = [this] { return Create(); };
  hooks.onTake = [this](T& object) { OnTake(object); };
  hooks.onReturn = [this](T& object) { OnReturn(object); };
  hooks.onDiscard = [](T& object) { engine::GameObject::Destroy(object.gameObject()); };
  pool_ = std::make_unique<engine::ObjectPool<T>>(std::move(hooks), true, defaultCapacity_, kMaxSize);
}

template <class T>
void NotePool<T>::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) {
    if (s == StatesManager::GameState::Home) Clear();
  });
}

template <class T>
void NotePool<T>::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
}

template <class T>
void NotePool<T>::OnDestroy() {
  pool_.reset();
}

template <class T>
void NotePool<T>::Update() {
  if (!test) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::G)) {
    if (T* object = TakeForTest()) gos.emplace_back(object);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::R) && !gos.empty()) {
    Release(gos.front().Get());
    gos.erase(gos.begin());
  }
}

template <class T>
T* NotePool<T>::Create() {
  const engine::Prefabs::Builder& prefab = Prefab();
  if (!prefab) return nullptr;
  engine::GameObject* object = prefab(gameObject());
  if (!object) return nullptr;
  object->transform().SetPosition(ParkingPosition());
  T* made = Adopt(*object);
  if (!made) {
    engine::GameObject::Destroy(object);
    return nullptr;
  }
  DebugLog(" Created");
  return made;
}

template <class T>
T* NotePool<T>::Take(engine::Vector3 worldPosition, engine::GameObject* parent, std::string_view missing,
                     std::string_view from) {
  T* object = nullptr;
  try {
    object = pool_ ? pool_->Take() : nullptr;
  } catch (const std::exception& e) {
    GameSystem::Log(errorTitle_ + " NULL ERROR. REPORT THIS. " + e.what(), LogLevel::Error);
    return nullptr;
  }
  if (!object) {
    std::string line = errorTitle_ + " NULL ERROR. REPORT THIS. ";
    line.append(missing).append(from);
    GameSystem::Log(line, LogLevel::Error);
    return nullptr;
  }
  if (parent) object->gameObject()->SetParent(parent, true);
  object->transform().SetPosition(worldPosition);
  return object;
}
