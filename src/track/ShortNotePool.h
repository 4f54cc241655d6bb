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

class ShortNote;

// Recycles short notes of one template (the scene has one pool for plain and one for heavy notes).
class ShortNotePool : public engine::Component {
 public:
  static constexpr int kDefaultCapacity = 25;
  static constexpr int kMaxSize = 10000;
  static inline const engine::Vector3 ReleasePosition{9999, 9999, 9999};
  static inline bool isDebug = false;

  engine::Ref<engine::GameObject> noteParent;
  engine::Prefabs::Builder shortNotePrefab;
  std::string objName = "Short Note";
  bool test = false;
  std::vector<engine::Ref<ShortNote>> gos;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  bool WantsUpdate() const override { return test; }

  // A note at that world position, or null when none could be made (logged).
  ShortNote* Get(engine::Vector3 worldPosition);
  void Release(ShortNote* note);
  // Discards every pooled note.
  void Clear();

  int CountInactive() const { return pool_ ? pool_->CountInactive() : 0; }
  int CountAll() const { return pool_ ? pool_->CountAll() : 0; }

 private:
  ShortNote* Create();
  static engine::Vector3 ParkingPosition();

  std::unique_ptr<engine::ObjectPool<ShortNote>> pool_;
  engine::EventHandle stateHandle_ = 0;
};
