#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

class CatBodyLogicCollision;
class CatMovement;
class EatableObject;
namespace engine {
class GameObject;
class Text;
class Transform;
class Tween;
}  // namespace engine

// The praise word over a cat: a random word pops in and fades, or pulses while a long note is
// eaten. Every tween carries the label as its id, so each call first stops the running ones.
class RandomText : public engine::Component {
 public:
  std::vector<std::string> words{"Delicious!", "Tasty!", "Sweet!", "Yummy!", "Delish!"};
  engine::Ref<engine::Text> text;
  float moveRange = 1.0f;
  float scaleMin = 0.5f;
  float scaleMax = 1.5f;
  bool textLeft = false;

  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

  void SetColor(engine::Color color);
  void ShowThenFadeOut();
  void ZoomAndLoop();
  void Hide();
  // Makes the tweens of ZoomAndLoop and Hide ahead, stopped, so the first long note of a song
  // does not build them mid-play.
  void Prewarm();
  // The pulse of ZoomAndLoop is running.
  bool IsPulsing() const;

 private:
  void KillTweens();
  void PickWord();
  // Stops the last show and puts a new word on, visible but transparent; none without a text.
  engine::Text* StartWord();
  bool pulsing_ = false;
  unsigned next_ = 0x9e3779b9u;
  // The tweens of ShowThenFadeOut and what they were made for.
  std::vector<std::shared_ptr<engine::Tween>> showTweens_;
  engine::Ref<engine::Text> showText_;
  float showScale_ = 0.0f;
  float showMove_ = 0.0f;
  // The pulse of ZoomAndLoop, started when its fade-in ends.
  void Pulse();
  // The kept tweens of ZoomAndLoop and Hide are made for this label and these sizes.
  bool KeepTweensFor(engine::Text& t);
  void MakeTweens(engine::Text& t);
  std::shared_ptr<engine::Tween> zoomFade_;
  std::shared_ptr<engine::Tween> pulse_;
  std::shared_ptr<engine::Tween> hideFade_;
  engine::Ref<engine::Text> keptFor_;
  float keptLo_ = 0.0f;
  float keptHi_ = 0.0f;
};

// A cat's eat effects: a burst from the mouth in the colour of its lanes, and the praise word.
// It listens to its cat's eat trigger and stops everything when play stops.
class CatVFX : public engine::Component {
  struct State {
    engine::Prefabs::Builder eventEatableVfx;
  };

 public:
  enum class EffectKind { None, Star, EventToken, Long, Strong, Shot };
  struct EffectChoice {
    EffectKind kind = EffectKind::None;
    int colour = 0;  // lane colour index of the theme's lists
  };

  static constexpr engine::Shared<&State::eventEatableVfx> eventEatableVfx{};

  engine::Ref<CatMovement> catMovement;
  engine::Ref<CatBodyLogicCollision> eatTrigger;
  engine::Ref<engine::Transform> vfxHolder;
  engine::Ref<RandomText> textFx;
  engine::Prefabs::Builder starVfx;
  std::vector<engine::Ref<engine::GameObject>> _eatLongVfxs;

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  engine::Transform* VfxHolder() const { return vfxHolder.Get(); }
  void OnEatingStarted(EatableObject& object, engine::Vector3 mouthPosition);
  void OnEatingFinished(EatableObject& object);
  EffectChoice ChooseEffect(const EatableObject& object) const;
  engine::GameObject* SpawnVfx(EatableObject& object, engine::Vector3 position);
  void ShowTextFx(EatableObject& object);
  void StopAllVFX();
  static void SetEventVfx(engine::Prefabs::Builder effect);
  void OnGameStateChanged(StatesManager::GameState state);

  // The game's own effect for a kind in a lane colour, used where the food theme has none.
  static engine::GameObject* MakeDefaultEffect(EffectKind kind, engine::Color colour, engine::GameObject* parent);

 private:
  // The game's own effects, kept once their sparks are done and woken for the next food of the
  // same kind and tint, so eating makes no new object.
  struct PooledEffect {
    EffectKind kind = EffectKind::None;
    engine::Color tint;
    engine::Ref<engine::GameObject> object;
  };

  engine::Vector3 MouthPosition() const;
  engine::GameObject* DefaultEffect(EffectKind kind, engine::Color tint, engine::GameObject* parent);
  // Makes, asleep, one of each game effect this run can ask for, so the first long note or star
  // of the song does not build its effect mid-play.
  void Prewarm();

  std::vector<PooledEffect> effectPool_;
};
