#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"

struct NoteThemeSO;
namespace engine {
class Transform;
}

// The tutorial preset chosen by the TutorialConfigVariant setting.
enum class TutorialVariants { Var0 = 0, Var1 = 1, Var2 = 2, Var3 = 3 };

// The main scene's tuning values. Most are settings read at every call (live); a few are kept in
// fields (cached) and re-read at known moments: creation, Home after Settings, their setters and
// the tutorial preset. On creation it places every screen-percentage object of the scene; on its
// first frame it announces that the values are ready.
class GameplaySceneTesterSetting : public engine::Component {
 public:
  enum class CatIndex { Right = 0, Left = 1, None = 2 };
  enum class ThemeColor { Brown = 0, Pink = 1 };
  enum class CatSkin { White = 0, Brown = 1, Black = 2, Yellow = 3, Santa = 4, Reindeer = 5 };

  // What the song catalogue says of its current song.
  struct CurrentSong {
    std::string text;  // the song in a log line
    int firstDelayTime = 0;
  };
  // What the shop says of its current food.
  struct CurrentFood {
    std::string id;
    NoteThemeSO* noteThemeData = nullptr;
  };

 private:
  struct State {
    engine::Ref<GameplaySceneTesterSetting> instance;
    engine::Event<> OnFinishReadingValues;
    engine::Event<> OnSettingUpdate;
    engine::Event<bool> onTestSyncStatusChanged;
    std::function<std::optional<CurrentSong>()> currentSongSource;
    std::function<std::optional<CurrentFood>()> currentFoodSource;
    std::function<bool()> tutorialSongSource;
  };

 public:
  // Set by the catalogue and the shop; unset or empty means there is no current song or food.
  static constexpr engine::Shared<&State::currentSongSource> currentSongSource{};
  static constexpr engine::Shared<&State::currentFoodSource> currentFoodSource{};
  // Whether the catalogue is playing its tutorial song; registered by the game's wiring.
  static constexpr engine::Shared<&State::tutorialSongSource> tutorialSongSource{};

  static constexpr int ENDLESS_LIFE_COUNT = 1;
  static constexpr float ENDLESS_MOVESPEED_MULT = 1.0f;
  static constexpr float GAME_SPEED_MIN = 1.0f;
  static constexpr float GAME_SPEED_MAX = 3.0f;
  static constexpr float GAME_SPEED_DEFAULT = 1.0f;

  static inline const std::string offsetStrKey = "Lane Offset";
  static inline const std::string catScreenPercentageStrKey = "Cat Screen Percentage";
  static inline const std::string SCALE_UPPER_BODIES_STR_KEY = "Is Scaling Upper Bodies";
  static inline const std::string SCALE_MIN_STR_KEY = "Min Scale";
  static inline const std::string SCALE_MAX_STR_KEY = "Max Scale";
  static inline const std::string SCALE_TIME_OUT_STR_KEY = "Scale Timeout";
  static inline const std::string SCALE_HIT_TIME_TO_MAX_STR_KEY = "Hit Time to Max Scale";
  static inline const std::string SCALE_TWEEN_TIME_STR_KEY = "Time of each Tween";
  static inline const std::string SCALE_COLLIDER_STR_KEY = "Is scaling collider";

  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::OnFinishReadingValues> OnFinishReadingValues{};
  static constexpr engine::Shared<&State::OnSettingUpdate> OnSettingUpdate{};
  static constexpr engine::Shared<&State::onTestSyncStatusChanged> onTestSyncStatusChanged{};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Cached values.
  float NotesMoveSpeed() const;
  void SetNotesMoveSpeed(float value);
  float LongNoteTimestep() const { return longNoteTimeStep; }
  void SetLongNoteTimestep(float value);
  int LongNoteScorePerTimestep() const { return longNoteScorePerTimestep; }
  void SetLongNoteScorePerTimestep(int value);
  // The cached start delay plus the current song's own; the cached delay alone without a song.
  float SongStartDelay() const;
  void SetSongStartDelay(float value);
  float TouchSensitivity() const { return touchSensitivity; }
  void SetTouchSensitivity(float value);

  // Live values.
  static float Latency();
  static float Offset();
  static void SetOffset(float value);
  static float NoteScale();
  static void SetNoteScale(float value);
  static int StacksPerScoreStep();
  static float InvincibleTime();
  static void SetInvincibleTime(float value);
  // The stored life count, what the tester chose.
  static int LifeCount();
  static void SetLifeCount(int value);
  // The lives a run starts with: one in endless mode, else the stored life count.
  static int RunLifeCount();
  static float RewindTime();
  static void SetRewindTime(float value);
  static float CatScreenPercentage();
  static void SetCatScreenPercentage(float value);
  static float MAX_SCALE();
  static void SetMAX_SCALE(float value);
  static float ScaleTimeout();
  static void SetScaleTimeout(float value);
  static int HitTimeToMax();
  static void SetHitTimeToMax(int value);
  static float TweenTime();
  static void SetTweenTime(float value);
  static bool IsScaleCollider();
  static void SetIsScaleCollider(bool value);
  static bool TestSyncEnabled();
  static void SetTestSyncEnabled(bool value);
  // Off while the tutorial is not passed, whatever is stored.
  static bool IsEndlessMode();
  static void SetIsEndlessMode(bool value);
  static bool IsTutorial();
  static float TutorialDuration();
  static bool CandyHaveBase();
  static void SetCandyHaveBase(bool value);
  static bool PrintDebug();
  static void SetPrintDebug(bool value);
  static int LeftCatSkin();
  static void SetLeftCatSkin(int value);
  static int RightCatSkin();
  static void SetRightCatSkin(int value);
  static TutorialVariants TutorialVariant();
  // The catalogue is playing its tutorial song.
  static bool CurrentSongIsTutorial() { return tutorialSongSource && tutorialSongSource(); }
  static bool IsTutorialVariant1() { return TutorialVariant() == TutorialVariants::Var1; }

  // Field values.
  ThemeColor LeftObjectColor() const { return leftObjectColor; }
  ThemeColor RightObjectColor() const { return rightObjectColor; }
  float LeftPointX() const { return leftPointX; }
  void SetLeftPointX(float value) { leftPointX = value; }
  float MiddlePointX() const { return middlePointX; }
  void SetMiddlePointX(float value) { middlePointX = value; }
  float RightPointX() const { return rightPointX; }
  void SetRightPointX(float value) { rightPointX = value; }
  const std::string& FoodTheme() const { return foodTheme; }
  void SetFoodTheme(const std::string& value) { foodTheme = value; }
  float GameSpeed() const { return gameSpeed; }
  void SetGameSpeed(float value);
  ::LogLevel GetLogLevel() const { return _LogLevel; }
  void SetLogLevel(::LogLevel value) { _LogLevel = value; }
  bool IsScalingUpperBodies() const { return isScalingUpperBodies; }
  void SetIsScalingUpperBodies(bool value) { isScalingUpperBodies = value; }
  bool IsScalingLowerBodies() const { return !isScalingUpperBodies; }
  void SetIsScalingLowerBodies(bool value) { isScalingUpperBodies = !value; }
  float MIN_SCALE() const { return minScale; }
  void SetMIN_SCALE(float value);
  bool ScaleByHit() const { return scaleByHit; }
  void SetScaleByHit(bool value) { scaleByHit = value; }
  float ScaleTimeToMax() const { return scaleTimeToMax; }
  void SetScaleTimeToMax(float value) { scaleTimeToMax = value; }

  // Left and Right give their cat's lane colour; anything else logs and gives the left one.
  ThemeColor GetLaneColorOfOneCat(CatIndex index) const;
  // The current food's note look, else DefaultTheme.
  NoteThemeSO* GetTheme() const;
  // The height at which falling objects start.
  static float PoolRange();
  NoteThemeSO* GetTestTheme() const { return TestTheme; }
  std::optional<std::string> GetCatSkinName(CatSkin skin) const;
  std::optional<std::string> GetLeftCatSkinName(bool isLeft) const;
  float GetSyncPositionY() const { return _syncY; }

  // Puts the tutorial variant's code defaults in place and adjusts the instance's speeds.
  static void SetupTutorialConfig(bool invokeUpdate);
  void ResetEndlessSettings();
  void ReadGameplaySettings();
  // Collects the scene's screen-percentage objects again and places them.
  void SetupSyncScreenPositionSettings();
  // How many objects the last placement reached.
  size_t affectedObjectCount() const { return affectedObjects.size(); }

  float touchSensitivity = 3.5f;
  float leftPointX = -5.0f;
  float middlePointX = 0.0f;
  float rightPointX = 5.0f;
  std::string foodTheme = "IceCream";
  // Note-theme assets, set by the scene.
  NoteThemeSO* DefaultTheme = nullptr;
  NoteThemeSO* IcecreamTheme = nullptr;
  NoteThemeSO* DonutTheme = nullptr;
  NoteThemeSO* CandyTheme = nullptr;
  NoteThemeSO* CandyThemeNoBase = nullptr;
  NoteThemeSO* OutlineCandyTheme = nullptr;
  NoteThemeSO* SushiTheme = nullptr;
  NoteThemeSO* SushiTheme2 = nullptr;
  NoteThemeSO* TestTheme = nullptr;
  // The settings store's defaults: the left cat's lanes are brown, the right cat's pink.
  ThemeColor leftObjectColor = ThemeColor::Brown;
  ThemeColor rightObjectColor = ThemeColor::Pink;
  ThemeColor leftObjectColor_Default = ThemeColor::Brown;
  ThemeColor rightObjectColor_Default = ThemeColor::Pink;
  float notesMoveSpeed = 6.5f;
  float notesMoveSpeedTutorial = 6.5f;
  float longNoteTimeStep = 0.25f;
  int longNoteScorePerTimestep = 3;
  float _gameStartDelay = 1.0f;
  engine::Ref<engine::Transform> syncBar;
  float _syncY = 0.0f;
  float gameSpeed = GAME_SPEED_DEFAULT;
  ::LogLevel _LogLevel = ::LogLevel::Debug;
  bool isScalingUpperBodies = true;
  float minScale = 1.0f;
  float maxScale = 1.2f;
  float scaleTimeout = 1.0f;
  int hitTimeToMax = 5;
  bool scaleByHit = true;
  float tweenTime = 0.3f;
  bool isScaleCollider = true;
  float scaleTimeToMax = 5.0f;
  bool isInvoked = false;

  // Reads the lane colours of the settings again.
  void ReadThemeSettings();

 private:
  void CollectAffectedObjects();
  void PlaceAffectedObjects();
  void OnGameStateChanged(StatesManager::GameState state);

  std::vector<engine::Ref<engine::Component>> affectedObjects;
  engine::EventHandle stateHandle_ = 0;
};

std::string ToText(GameplaySceneTesterSetting::CatIndex index);
std::string ToText(GameplaySceneTesterSetting::ThemeColor color);
