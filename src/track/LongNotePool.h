/*
 * Declares the two pools that recycle long notes and the layer objects of their bodies. NotePool
 * drives both: it calls the private overrides for the prefab, for tying a new object to its pool,
 * and for the steps on the way out and back. What differs per pool is the prefab, the capacity,
 * the debug switch kept in its own Shared state, and the kind of object Get hands to the caller.
 */
#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "track/NotePool.h"
#include "track/chart/NoteData.h"

class LongNote;
class LongNoteMidLayer;
// These stop implicit instantiation here, so both pooled classes can stay incomplete; a source
// file must supply each instantiation or linking fails.
extern template class NotePool<LongNote>;
extern template class NotePool<LongNoteMidLayer>;

// Recycles the layer objects of long-note bodies.
class MidLayerPool : public NotePool<LongNoteMidLayer> {
  struct State {
    bool isDebug = false;
    engine::Ref<MidLayerPool> instance;
  };

 public:
  static constexpr int kDefaultCapacity = 50;
  static constexpr engine::Shared<&State::isDebug> isDebug{};
  static constexpr engine::Shared<&State::instance> instance{};

  engine::Prefabs::Builder midLayerPrefab;

  MidLayerPool() : NotePool("Mid Layer", "MID LAYER POOL", kDefaultCapacity) {}

  void Awake() override;
  void OnDestroy() override;

  // A layer taken, placed, parented and active; null (logged) when none could be made.
  engine::GameObject* Get(engine::Vector3 worldPosition, engine::Transform* parent);
  using NotePool::Release;
  // Declaring this overload alone would hide the base Release, which takes the component instead
  // of its object.
  void Release(engine::GameObject* layer);

 private:
  bool Debugging() const override { return isDebug; }
  const engine::Prefabs::Builder& Prefab() const override { return midLayerPrefab; }
  LongNoteMidLayer* Adopt(engine::GameObject& object) override;
  void OnTake(LongNoteMidLayer& layer) override;
  void OnReturn(LongNoteMidLayer& layer) override;
  LongNoteMidLayer* TakeForTest() override;
};

// Recycles long notes.
class LongNotePool : public NotePool<LongNote> {
  struct State {
    bool isDebug = true;
  };

 public:
  static constexpr int kDefaultCapacity = 10;
  static constexpr engine::Shared<&State::isDebug> isDebug{};

  engine::Prefabs::Builder longNotePrefab;
  engine::Ref<engine::GameObject> noteParent;

  LongNotePool() : NotePool("Long Note", "Long Note Pool", kDefaultCapacity) {}

  // A long note at that position, initialised for the chart note; null (logged) when none.
  LongNote* Get(engine::Vector3 worldPosition, const NoteData& noteData);

 private:
  bool Debugging() const override { return isDebug; }
  const engine::Prefabs::Builder& Prefab() const override { return longNotePrefab; }
  LongNote* Adopt(engine::GameObject& object) override;
  void OnTake(LongNote& note) override;
  void OnReturn(LongNote& note) override;
};
