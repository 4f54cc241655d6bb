#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The older three-heart display of the lives, replaced by the life icons; nothing in the run
// calls it. Where a scene still holds one it shows the stored life count and resets on Home and
// Restart.
class Health : public engine::Component {
  struct State {
    engine::Ref<Health> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr const char* kTag = "Health";

  float timeFromHealthLostToInvokeMissed = 1.0f;
  int lives = 0;
  engine::Ref<engine::Image> hp1;
  engine::Ref<engine::Image> hp2;
  engine::Ref<engine::Image> hp3;
  engine::SpriteRegion hpSprite;
  engine::SpriteRegion loseHP;
  bool isSetup = false;
  bool isReset = false;

  // A row of three hearts under parent, tagged "Health".
  static Health* Build(engine::GameObject* parent);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void SetupLives();
  void SetupHealth();
  void OnReset();
  void ResetLives();
  void health();
  void OnSongDeath(float delay);
  void TurnOn();
  void TurnOff();
  void HideHealth();
  void ShowHealth();

 private:
  void SetHeart(engine::Image* image, bool shown, bool full);
  bool deprecationLogged_ = false;
};
