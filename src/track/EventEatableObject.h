#pragma once

#include "engine/Event.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "track/EatableObject.h"

// A live-ops event token in place of a short note. The event counts it through OnTokenEaten.
class EventEatableObject : public EatableObject {
 private:
  struct State {
    engine::Event<EventEatableObject&> OnTokenEaten;
  };

 public:
  static constexpr engine::Shared<&State::OnTokenEaten> OnTokenEaten{};

  // What the floor line shows when the token falls through it.
  engine::Prefabs::Builder brokenObject;

  const engine::Prefabs::Builder* BrokenObject() const override { return brokenObject ? &brokenObject : nullptr; }
  void GetNoteSprite(CatIndex) override {}
  // Raises OnTokenEaten, counts as eaten and leaves the track.
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
};
