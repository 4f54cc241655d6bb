#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "run/tuning/IScreenPercentagePosition.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"
#include "track/chart/NoteData.h"

class CatCharacter;
class LifeManager;
namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine
class CatScreenPercentage;
class EatableObject;
class Shelf;
namespace engine {
class Transform;
}

// The rules of a run: the start test on both halves, lives, the judgement of notes that reach
// the floor, the way to Missed or ShowRevive, and the song progress.
class GameplaySceneManager : public engine::Component, public IScreenPercentagePosition {
 public:
  using GameState = StatesManager::GameState;
  using CatIndex = GameplaySceneTesterSetting::CatIndex;

 private:
  struct State {
    engine::Ref<GameplaySceneManager> instance;
    bool EnableEventGameplay = false;
    bool isGameStarted = false;
    std::vector<std::function<void()>> OnGameLoaded;
    engine::Event<> OnShopOpenStart;
    engine::Event<> OnShopOpenFinish;
    engine::Event<> OnShopCloseStart;
    engine::Event<> OnShopCloseFinish;
    engine::Event<> OnThemeScreenClosed;
    engine::Event<> OnCharacterMoveFinished;
    engine::Event<> OnFoodEventSelected;
    engine::Event<const CharacterDataPtr&, bool> OnEventCharacterSet;
    engine::Event<bool, bool> OnHandTutorial;
    std::function<void(const std::shared_ptr<engine::AudioClip>&)> playSound;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Called at the end of the first frame.
  static constexpr engine::Shared<&State::OnGameLoaded> OnGameLoaded{};
  // The interface sounds' player (silent while sound is off), registered by the game's wiring.
  static constexpr engine::Shared<&State::playSound> playSound{};
  // The current run is event gameplay.
  static constexpr engine::Shared<&State::EnableEventGameplay> EnableEventGameplay{};
  static constexpr engine::Shared<&State::OnShopOpenStart> OnShopOpenStart{};
  static constexpr engine::Shared<&State::OnShopOpenFinish> OnShopOpenFinish{};
  static constexpr engine::Shared<&State::OnShopCloseStart> OnShopCloseStart{};
  static constexpr engine::Shared<&State::OnShopCloseFinish> OnShopCloseFinish{};
  static constexpr engine::Shared<&State::OnThemeScreenClosed> OnThemeScreenClosed{};
  static constexpr engine::Shared<&State::OnCharacterMoveFinished> OnCharacterMoveFinished{};
  static constexpr engine::Shared<&State::OnFoodEventSelected> OnFoodEventSelected{};
  // An event put this cat on a side (the shop screen previews it there).
  static constexpr engine::Shared<&State::OnEventCharacterSet> OnEventCharacterSet{};
  // (left side, show): a finger left or came back to a cat's half before play, in the first
  // tutorial variant; the play guide shows or hides that cat's hand.
  static constexpr engine::Shared<&State::OnHandTutorial> OnHandTutorial{};
  static constexpr float IGNORE_TIME = 5.0f;
  static constexpr LogLevel _debugLevel = LogLevel::Warning;
  static constexpr LogLevel _warningLevel = LogLevel::Warning;
  static inline const std::vector<GameState> AllowedGameStatesToCheckInput{
      GameState::ActionPhase, GameState::Continue, GameState::Restart, GameState::Revive, GameState::Resume};

  // Set by the scene.
  engine::Ref<CatCharacter> leftCharacter;
  engine::Ref<CatCharacter> rightCharacter;
  // The HUD's life row and the celebration shown on Complete; either may be missing.
  engine::Ref<LifeManager> lifeManager;
  engine::Ref<engine::GameObject> completedVfx;
  std::shared_ptr<engine::AudioClip> completedSfx;

  bool isPlaying = false;
  bool readyForPlaying = false;
  bool isLeftActive = false;
  bool isRightActive = false;
  bool isMidiLoaded = false;
  int currentLifes = 1;
  double lastMissedMidiTimeDouble = 0.0;
  bool ignoreNoteHit = false;
  static constexpr engine::Shared<&State::isGameStarted> isGameStarted{};
  NoteData _lastEatenNoteData;
  NoteData _lastMidiNote;
  int songProgress = 0;
  // Chart notes eaten since the chart was taken.
  int notesEaten = 0;

  // While a menu shows, the cats take turns at a single idle action.
  static constexpr float actionInterval = 7.5f;
  bool currentCharacterIsLeft = true;
  static inline const std::vector<GameState> idleActionStates{GameState::Home, GameState::Paused};
  static inline const std::vector<GameState> noIdleActionStates{
      GameState::Playing, GameState::Settings, GameState::Shop, GameState::SelectSkin, GameState::Building};
  engine::RoutineHandle idleActionCoroutine;
  void StartIdleAction();
  void StopIdleAction(GameState state);

  // Cats and shelves for the shop and theme screens (bodies in run/scene/GameplaySceneShopMoves.cpp).
  static constexpr float SHOP_CAT_SCREEN_PCT = 0.8f;
  // World units per unit of swipe distance.
  static constexpr float convertFactor = 0.0062f;
  static constexpr const char* verticleTweenId = "shopTweenId";
  static constexpr const char* horizontalTweenId = "shop_tween";
  engine::Ref<Shelf> leftShelf;
  engine::Ref<Shelf> rightShelf;
  engine::Ref<engine::Transform> CharacterGroup;
  float deltaX = 3.0f;
  float shelfPosition = 0.0f;
  float characterPosition = 0.0f;
  float _catYInShop = 0.0f;
  float characterBannerOffset = 0.0f;
  float _tableContactLocalPositionFromCat = 0.0f;
  float _shelfYShop = 0.0f;
  engine::Ref<CatScreenPercentage> _leftCharacterScreenPct;
  engine::Ref<CatScreenPercentage> _rightCharacterScreenPct;
  bool isSetUp = false;
  float startX = 0.0f;
  bool isShopOpen = false;
  // The banner advertisement shows, with its height in screen pixels.
  bool bannerVisible = false;
  float bannerHeight = 0.0f;

  void SetPosition(float catScreenPercentage) override;
  void SetupShopVars();
  void ComputeBannerOffset();
  void OnShopOpen();
  void MoveCharacterForShop();
  void OnBannerVisibilityChanged(bool visible, float bannerSize);
  void OnShopClose();
  void OnThemeClosed();
  void MoveCharacterDown(std::function<void()> callback);
  void OnShopIndexChanged(int page);
  void OnSwipeControlStart();
  void OnSwipeControlMove(float distance);
  void SwitchCharacter(bool isLeft, std::function<void(bool)> callback, float duration);
  void OnCharacterSwitch(CatIndex side, std::function<void(bool)> callback);
  float GetCharacterGroupPositionX() const;
  void TurnOffShelfHighlights();
  // An event's food for the notes; the floor line re-reads its theme on OnFoodEventSelected.
  static void SetCurrentFood(const FoodItemDataPtr& food);
  // Dresses that side's cat in the record, with the puff.
  void SetCharacter(const CharacterDataPtr& characterData, bool isLeft);
  // An event's cat in play on that side: stored as the side's cat and worn at once.
  void SetEventCharacter(const CharacterDataPtr& characterData, bool isLeft);
  // The first two cats of an event, left then right; a shorter list changes nothing.
  void SetEventCharacter(const std::vector<CharacterDataPtr>& characters);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  CatCharacter* LeftCharacter() const { return leftCharacter.Get(); }
  CatCharacter* RightCharacter() const { return rightCharacter.Get(); }
  CatCharacter* GetCharacter(bool isLeft) const { return isLeft ? LeftCharacter() : RightCharacter(); }
  int CurrentLifes() const { return currentLifes; }
  const NoteData& LastEatenNoteData() const { return _lastEatenNoteData; }
  int SongProgress() const { return songProgress; }

  void StartLife();
  bool AddTotalLife(int add);
  void ResetTotalLife();
  void ResetLivesOnRevive();
  // Unless event gameplay is on, refills the lives from the LifeCount setting.
  void ResetGame();

  // A note fell through the floor line: judged as a counted, forgiven or ignored miss.
  void ObjectHitFloor(EatableObject& eatable);
  bool CheckInvincible(const EatableObject& eatable) const;
  void LoseHealth(const EatableObject& eatable);

  void CheckForStartGame();
  bool CheckInputTouches() const;
  int GetNumberTouches() const;
  void EnableCheckingInput();
  void DisableCheckingInput();
  void CompleteRewindCheckInput();
  void ResetValuesForEndlessMode() { lastMissedMidiTimeDouble = 0.0; }
  void OnLoadingMidiCompleted(const std::vector<NoteData>& notes);
  void UpdateLastEatenNote(const NoteData& note);
  void UpdateSongProgress();
  static bool IsTutorialVariant1();
  // The one switch of event gameplay: the rules, the bonus coins and the note generator together.
  static void SetEventGameplay(bool on);

  double GetLeftCatEatingNoteDurationMS() const;
  double GetRightCatEatingNoteDurationMS() const;
  float GetLongestEatingNoteDurationSeconds() const;

  void OnGameStateChanged(GameState state);

 private:
  void OnPointerDown(bool left);
  void OnPointerMove(bool left);
  void OnPointerUp(bool left);
  void StartIgnoreTimer();
  engine::Routine IdleAction();
  void InitializeLifeIcons(int count);

  std::vector<engine::EventHandle> handles_;
  // Each counted miss starts its own ignore timer; only the newest may clear the flag.
  int ignoreTicket_ = 0;
  bool hookedScore_ = false;
};
