#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/anim/AnimationState.h"
#include "engine/routine/Routine.h"
#include "run/ICharacterFacing.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"

class CatBodyAnimCollision;
class CatBodyLogicCollision;
class CharacterData;
class CharacterSpecialActions;
class EatableObject;
class SpineComponent;

// One cat figure: a skeleton per skeleton group, the one that carries the cat's skin shown and
// turned to its side, playing the body on track 0 and the tail on track 1. Timed reactions (a
// bite, a long note, an idle action, a house animation) share one slot; starting another ends
// the one there.
class CharacterAnimation : public engine::Component, public ICharacterFacing {
 public:
  using GameState = StatesManager::GameState;
  static constexpr int kBodyTrack = 0;
  static constexpr int kTailTrack = 1;
  static constexpr float kEatShotSpeed = 1.25f;
  static constexpr float kEatLongBeginSeconds = 1.0f;
  // Used when the catalogue names no skeleton group yet.
  static constexpr const char* kDefaultSkeleton = "Skeletons/Cat";

  engine::Ref<CharacterSpecialActions> specialActions;
  std::vector<engine::Ref<SpineComponent>> characters;
  engine::Ref<SpineComponent> activeCharacter;
  engine::Ref<CatBodyLogicCollision> catBodyCollision;
  // Set before the figure wakes: a playing cat (world skeletons, follows states and eating) or a
  // screen's cat (canvas skeletons, driven by its screen).
  bool gameplay = true;
  bool loading = false;
  // World units per skeleton unit of a playing cat.
  float skeletonScale = 0.01f;

  std::string animIdleStart = "idle";
  std::vector<std::string> animIdleActions{"idle_lick", "idle_look", "idle_stretch"};
  std::string animIdlePlaying = "idle_playing";
  std::string animEatShot = "eat_short";
  std::string animEatLongBegin = "eat_long_begin";
  std::string animEatLongLoop = "eat_long_loop";
  std::string animEatLongEnd = "eat_long_end";
  std::string animMissedObject = "missed";
  std::string animLose = "lose";
  std::string animVictory = "victory";
  std::string animLoading = "loading";
  std::string animTail = "tail";
  std::string animListening = "listening";
  std::vector<std::string> houseAnims{"house_sleep", "house_wave", "house_dance"};
  float idleActionInterval = 15.0f;
  float currentDirection = 1.0f;
  bool isEatingLongNote = false;
  int longNoteId = -1;
  engine::Ref<CatBodyAnimCollision> catBodyAnimCollision;
  std::vector<int> alreadyEatenNoteIndices;
  std::vector<GameState> idleStates{GameState::Home, GameState::Paused};
  std::shared_ptr<const CharacterData> data;
  bool actionRunning = false;
  bool showSpecialAction = false;
  bool debug = false;
  // Every skeleton of the figure has its data (loaded or failed).
  bool isLoaded = false;

  // Raised each time a skin is put on a shown skeleton.
  engine::Event<> onSkinShown;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  const std::shared_ptr<const CharacterData>& CatSkinData() const { return data; }
  void SetSkin(std::shared_ptr<const CharacterData> record);
  void IdleStart(bool idleAction = false);
  void IdlePlaying();
  void ShowLoading();
  void Happy();
  void HappyNoLoop();
  void MissObject();
  void CryLoudly();
  void ListenMusic();
  void EatShot(int noteIndex);
  void EatShotWithEatableObj(EatableObject* object);
  void EatShotWithSpeed(float speed);
  void StartEatingLongNote(int identity);
  void StartEatingLongNoteEatbleObj(EatableObject* object, int identity);
  void EatLongStart();
  void EatLongEnd();
  void ExitCollision(EatableObject* object);
  std::string RunAction();
  void StartSingleAction();
  void StopAction();
  void StartIdleAction();
  // Seconds the house animation lasts; -1 when the figure has none.
  float PlayRandomHouseAnim();
  void RestoreToDefaultActions();
  void SetDirection(float xScale) override;
  bool IsTurnRight() const override { return currentDirection > 0.0f; }
  void SetColor(engine::Color color);
  SpineComponent* ActiveCharacter() const;
  float GetDuration(const std::string& animationName) const;
  std::vector<std::string> GetSkins() const;
  void SetSkinByName(const std::string& skinName);
  void ClearEatenNotes() { alreadyEatenNoteIndices.clear(); }
  void OnGameStateChanged(GameState state);
  static void Log(const std::string& message, LogLevel level);

  // Whether a timed reaction is running (test and tool use).
  bool ReactionRunning() const;

 private:
  void BuildCharacters();
  void OnCharacterLoaded();
  engine::TrackEntryPtr Play(int track, const std::string& name, bool loop);
  // Ends the running reaction, if any.
  void StopReaction();
  // Puts a routine in the reaction slot; nothing on an inactive figure.
  void StartReaction(engine::Routine routine);
  engine::Routine After(float realSeconds, std::function<void()> then);
  engine::Routine LongNoteBegin();
  engine::Routine IdleActionLoop();
  bool InIdleStates() const;

  engine::RoutineHandle reaction_;
  int pendingLoads_ = 0;
};
