#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"

class CharacterData;
class SpineComponent;
namespace engine {
class SkeletonAnimation;
class SkeletonGraphic;
}  // namespace engine

// The relax figure a playing cat turns into when its song is completed.
class CharacterSpecialActions : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  std::string animIdleToRelax = "idle_to_relax";
  std::string animRelax = "relax";
  std::map<std::string, std::string> skinMap{{"", ""}};

  bool WantsUpdate() const override { return false; }
  // False when the skeleton holds no skin of exactly that name.
  bool SetSkin(const std::string& skinName, float xScale);
  void Relax();

 private:
  engine::Routine RelaxSequence();
  engine::RoutineHandle sequence_;
};

// A cat walking onto a screen: the start animation once, then its idle loop.
class CharacterIdleAction : public engine::Component {
 public:
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
  std::string animStart = "start";
  std::string animIdle = "idle";

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Sequence();
  engine::RoutineHandle sequence_;
};

// A cat on a reward view: background, action, then happy, on game time.
class CharacterRewardAnimation : public engine::Component {
 public:
  std::string actionAnimation = "reward_action";
  std::string backgroundAnimation = "reward_background";
  std::string happyAnimation = "reward_happy";
  std::string characterId;
  bool isLoopAllAnimation = false;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;

  bool WantsUpdate() const override { return false; }
  void OnDisable() override { StopAnimation(); }
  void PlaySpecialAnimation();
  void SetCharacterID(const std::shared_ptr<const CharacterData>& record, bool isLoop);
  void StopAnimation();
  bool IsPlaying() const;

 private:
  engine::Routine Sequence();
  engine::RoutineHandle sequence_;
};

// The skeletons a content bundle brings for one kind of figure.
struct ListCharacterGroup {
  std::vector<engine::Ref<SpineComponent>> characters;
};

// One line for each cat.
struct CharacterMessages {
  std::string leftMessage;
  std::string rightMessage;
};

struct CharacterDialogs {
  std::vector<CharacterMessages> actionPhase;
  std::vector<CharacterMessages> revive;
  std::vector<CharacterMessages> pause;
  std::vector<CharacterMessages> completed;
  std::vector<CharacterMessages> failed;
};
