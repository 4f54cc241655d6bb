#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "track/NotePool.h"

class ShortNote;
extern template class NotePool<ShortNote>;

// Recycles short notes of one template (the scene has one pool for plain and one for heavy notes).
class ShortNotePool : public NotePool<ShortNote> {
  struct State {
    bool isDebug = false;
  };

 public:
  static constexpr int kDefaultCapacity = 25;
  static constexpr engine::Shared<&State::isDebug> isDebug{};

  engine::Ref<engine::GameObject> noteParent;
  engine::Prefabs::Builder shortNotePrefab;

  ShortNotePool() : NotePool("Short Note", "Short Note Pool", kDefaultCapacity) {}

  // A note at that world position, or null when none could be made (logged).
  ShortNote* Get(engine::Vector3 worldPosition);

 private:
  bool Debugging() const override { return isDebug; }
  const engine::Prefabs::Builder& Prefab() const override { return shortNotePrefab; }
  ShortNote* Adopt(engine::GameObject& object) override;
  void OnTake(ShortNote& note) override;
  void OnReturn(ShortNote& note) override;
  ShortNote* TakeForTest() override;
};
