#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

// A test rig for long notes: copies of a long-note template fall at the note speed...
class LongNoteGenerator : public engine::Component {
 public:
  // The template's prefab path.
  std::string longNoteTemplate;
  int longNoteCount = 1;
  float duration = 2.0f;
  float moveSpeed = 0.0f;

  void Start() override;
  void Update() override;
};

// ...onto a bar that measures how long a note stays on it.
class LongNoteTestBar : public engine::Component {
 public:
  static constexpr const char* kEatableTag = "Eatable";

  float timeSinceCounting = 0.0f;
  bool counting = false;
  engine::Ref<engine::Text> tmp;

  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
};
