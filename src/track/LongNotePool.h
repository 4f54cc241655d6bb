#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ObjectPool.h"
#include "engine/Prefabs.h"
#include "track/NoteData.h"

class LongNote;
class LongNoteMidLayer;

// Recycles the layer objects of long-note bodies.
class MidLayerPool : public engine::Component {
 public:
  static constexpr int kDefaultCapacity = 50;
  static constexpr int kMaxSize = 10000;
  static inline const engine::Vector3 ReleasePosition{9999, 9999, 9999};
  static inline bool isDebug = false;
  static inline engine::Ref<MidLayerPool> instance;

  engine::Prefabs::Builder midLayerPrefab;
  std::string objName = "Mid Layer";
  bool test = false;
  std::vector<engine::Ref<engine::GameObject>> gos;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  bool WantsUpdate() const override { return test; }

  // A layer taken, placed, parented and active; null (logged) when none could be made.
  engine::GameObject* Get(engine::Vector3 worldPosition, engine::Transform* parent);
  void Release(engine::GameObject* layer);
  void Clear();
  int CountInactive() const { return pool_ ? pool_->CountInactive() : 0; }
  int CountAll() const { return pool_ ? pool_->CountAll() : 0; }

 private:
  LongNoteMidLayer* Create();
  std::unique_ptr<engine::ObjectPool<LongNoteMidLayer>> pool_;
  engine::EventHandle stateHandle_ = 0;
};

// Recycles long notes.
class LongNotePool : public engine::Component {
 public:
  static constexpr int kDefaultCapacity = 10;
  static constexpr int kMaxSize = 10000;
  static inline const engine::Vector3 ReleasePosition{9999, 9999, 9999};
  static inline bool isDebug = true;

  engine::Prefabs::Builder longNotePrefab;
  engine::Ref<engine::GameObject> noteParent;
  std::string objName = "Long Note";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // A long note at that position, initialised for the chart note; null (logged) when none.
  LongNote* Get(engine::Vector3 worldPosition, const NoteData& noteData);
  void Release(LongNote* note);
  void Clear();
  int CountInactive() const { return pool_ ? pool_->CountInactive() : 0; }
  int CountAll() const { return pool_ ? pool_->CountAll() : 0; }

 private:
  LongNote* Create();
  std::unique_ptr<engine::ObjectPool<LongNote>> pool_;
  engine::EventHandle stateHandle_ = 0;
};
