#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/Sprite.h"
#include "track/ShortNote.h"

// One of the run's three stars, falling in place of a chart note; eaten only by its side's cat.
class EatableStar : public ShortNote {
 private:
  struct State {
    engine::Event<const NoteData&, int> OnCatHitStar;
  };

 public:
  static constexpr engine::Shared<&State::OnCatHitStar> OnCatHitStar{};

  bool isEaten = false;
  engine::SpritePtr _starImage;
  int starIndex = 0;

  bool IsStar() const override { return true; }
  void OnDestroy() override;
  void GetNoteSprite(CatIndex cat) override;
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
  void TryRelease() override;
  void Enable() override;

  void SetStarIndex(int index) { starIndex = index; }
  void DisappearFade(bool destroyAfterFading);
};

// Where in the song the stars lie, as fractions of the notes' time span.
class StarManager : public engine::Component {
 public:
  static constexpr bool STAR_ACTIVE = true;
  static constexpr int STAR_AMOUNT = 1;

 private:
  struct State {
    float FadeTimeVFX = 0.5f;
    engine::Ref<StarManager> instance;
  };

 public:
  static constexpr engine::Shared<&State::FadeTimeVFX> FadeTimeVFX{};
  static constexpr engine::Shared<&State::instance> instance{};

  std::vector<float> StarPositions{0.3f, 0.6f, 1.0f};

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
};
