/*
 * Holds a coin's lane, picture and last-coin mark, and declares the fades that remove it; these
 * run on tweens, so no per-frame update is needed.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "track/chart/HelperNoteFormat.h"

namespace engine {
class SpriteRenderer;
}

// One bonus coin of a pattern.
class BonusCoin : public engine::Component {
 public:
 private:
  struct State {
    float FadeTimeVFX = 0.5f;
  };

 public:
  static constexpr engine::Shared<&State::FadeTimeVFX> FadeTimeVFX{};
  // None means unassigned: HaveNullCoin reports such a coin and UpdateLanePositionX leaves it
  // where it is.
  HelperNoteFormat::LaneType lane = HelperNoteFormat::LaneType::None;
  engine::Ref<engine::SpriteRenderer> coinImage;
  bool isLastCoin = false;

  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;
  HelperNoteFormat::LaneType GetLane() const { return lane; }
  void StartFadingOnMiss(bool destroyAfterFading);
  void DisappearFade(bool destroyAfterFading);
};
