/*
 * Connects the settings store to the scene: some values are copied into fields, the rest are
 * fetched from SettingManager at the moment of the call. Creation claims the shared instance,
 * reads the colours and cat height, moves the placed objects, fills the gameplay fields and then
 * lays the tutorial preset over them. The first frame looks up the sync bar and raises the ready
 * event, and a return to Home from Settings refills the gameplay fields. Setters of cached
 * gameplay values write to the store first and then read back, so field and store agree, while
 * endless mode and the tutorial are applied when a value is read.
 */
#include "run/tuning/GameplaySceneTesterSetting.h"

#include <algorithm>
#include <exception>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "run/tuning/IScreenPercentagePosition.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

namespace {

using SettingName = SettingManager::SettingName;
using ThemeColor = GameplaySceneTesterSetting::ThemeColor;

// A stored colour outside the two members falls back to the store's default for that side.
ThemeColor ColorSetting(SettingName name, ThemeColor fallback) {
  // Checked as an int before the cast, so a ThemeColor that leaves here is one of the two members.
  // A stored 1 gives Pink; a stored 2 is logged as an error and the fallback is returned, with the
  // stored value left as it is.
  int value = SettingManager::GetInt(name);
  if (value == static_cast<int>(ThemeColor::Brown) || value == static_cast<int>(ThemeColor::Pink)) {
    return static_cast<ThemeColor>(value);
  }
  GameSystem::Log(engine::Format("Invalid {0} {1}, using {2}", SettingManager::Key(name), value, ToText(fallback)),
                  LogLevel::Error);
  return fallback;
}

::LogLevel LogLevelSetting() {
  // Both ends of the range are accepted. A number outside it becomes Debug without a log line,
  // unlike a bad colour, which is reported.
  int value = SettingManager::GetInt(SettingName::LogLevel);
  if (value < static_cast<int>(LogLevel::None) || value > static_cast<int>(LogLevel::Verbose)) return LogLevel::Debug;
  return static_cast<::LogLevel>(value);
}

}  // namespace

std::string ToText(GameplaySceneTesterSetting::CatIndex index) {
  switch (index) {
    case GameplaySceneTesterSetting::CatIndex::Right: return "Right";
    case GameplaySceneTesterSetting::CatIndex::Left: return "Left";
    case GameplaySceneTesterSetting::CatIndex::None: return "None";
  }
  // Reached when an int outside the members was cast to the enum; the number itself is printed, so
  // a value of 7 reads "7" in the log.
  return std::to_string(static_cast<int>(index));
}

std::string ToText(GameplaySceneTesterSetting::ThemeColor color) {
  switch (color) {
    case ThemeColor::Brown: return "Brown";
    case ThemeColor::Pink: return "Pink";
  }
  return std::to_string(static_cast<int>(color));
}

// The last two steps depend on their order. ReadGameplaySettings fills the speed fields and
// SetupTutorialConfig then overwrites some of them; swapped, the Var3 speeds would be replaced by
// whatever the store returns. Passing false keeps OnSettingUpdate quiet during creation.
void GameplaySceneTesterSetting::Awake() {
  // A second copy gives way, but still reads the values, so whatever already holds it sees them.
  if (!instance) {
    instance = engine::Ref<GameplaySceneTesterSetting>(this);
  } else if (instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
  }
  ReadThemeSettings();
  CollectAffectedObjects();
  PlaceAffectedObjects();
  _LogLevel = LogLevelSetting();
  ResetEndlessSettings();
  ReadGameplaySettings();
  SetupTutorialConfig(false);
}

void GameplaySceneTesterSetting::OnEnable() {
  // The callback captures this, so the handle is kept for OnDisable to remove it; a callback left
  // registered after the object is gone would run on a dead pointer.
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) { OnGameStateChanged(s); });
}

void GameplaySceneTesterSetting::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  stateHandle_ = 0;
}

void GameplaySceneTesterSetting::Start() {
  // The bar's height is sampled once here, so GetSyncPositionY does not follow a bar that moves
  // later. Without a bar the field keeps what it had, 0 unless something has set it.
  if (engine::GameObject* bar = engine::GameObject::FindWithTag("SyncBar")) {
    syncBar = engine::Ref<engine::Transform>(&bar->transform());
    _syncY = bar->transform().position().y;
  } else {
    GameSystem::Log(name() + " found no SyncBar, sync height stays " + engine::ToText(_syncY), LogLevel::Warning);
  }
  // The flag belongs to the object and is set before the event goes out, so one object announces
  // its values at most once. Listeners run after the sync height has been settled and can rely on
  // it.
  if (!isInvoked) {
    isInvoked = true;
    OnFinishReadingValues.Invoke();
  }
}

void GameplaySceneTesterSetting::OnDestroy() {
  // Only the registered copy clears the shared reference. Without the test, a destroyed duplicate
  // would wipe the reference to the copy that is still in use.
  if (instance.Get() == this) instance.Reset();
}

// Refreshes just the cached gameplay values, since the live getters pick up a changed setting by
// themselves. Reaching Home from a state other than Settings, or with no state machine present,
// leaves the fields alone.
void GameplaySceneTesterSetting::OnGameStateChanged(StatesManager::GameState state) {
  if (state != StatesManager::GameState::Home) return;
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->lastState == StatesManager::GameState::Settings) ReadGameplaySettings();
}

void GameplaySceneTesterSetting::ReadThemeSettings() {
  // An unset source and a source that reports no food both end as an empty optional, and the theme
  // id then becomes "IceCream". This replaces a value given earlier through SetFoodTheme.
  std::optional<CurrentFood> food = currentFoodSource ? currentFoodSource() : std::nullopt;
  foodTheme = food ? food->id : "IceCream";
  leftObjectColor = ColorSetting(SettingName::LeftObjectColor, leftObjectColor_Default);
  rightObjectColor = ColorSetting(SettingName::RightObjectColor, rightObjectColor_Default);
}

void GameplaySceneTesterSetting::CollectAffectedObjects() {
  // Emptied first, so that a repeated collection does not list an object twice.
  affectedObjects.clear();
  for (engine::Component* c : engine::GameObject::FindObjectsOfType<engine::Component>()) {
    // The interface does not derive from Component, so it cannot be the type searched for. Every
    // component found is cross-cast instead and kept as a Component reference, which means a full
    // pass over the scene's components at each collection.
    if (dynamic_cast<IScreenPercentagePosition*>(c)) affectedObjects.emplace_back(c);
  }
}

void GameplaySceneTesterSetting::PlaceAffectedObjects() {
  // Read once before the loop, so all objects of one placement get the same fraction even if a
  // SetPosition call changes the setting.
  const float percentage = CatScreenPercentage();
  for (const auto& ref : affectedObjects) {
    // The list holds Component references, so the interface has to be recovered by a second cast.
    // If Get returns null the cast gives null too, and the entry is logged and skipped in the same
    // way.
    auto* target = dynamic_cast<IScreenPercentagePosition*>(ref.Get());
    if (!target) {
      GameSystem::Log("Something does not implement IScreenPercentagePosition", LogLevel::Error);
      continue;
    }
    // One object that cannot place itself must not keep the others where they were.
    try {
      target->SetPosition(percentage);
    } catch (const std::exception& e) {
      GameSystem::Log(ref->name() + " failed to take the cat height: " + e.what(), LogLevel::Error);
    } catch (...) {
      GameSystem::Log(ref->name() + " failed to take the cat height", LogLevel::Error);
    }
  }
}

void GameplaySceneTesterSetting::SetupSyncScreenPositionSettings() {
  CollectAffectedObjects();
  PlaceAffectedObjects();
}

// The game speed is the one value changed here; the setting for endless mode is only consulted for
// the log line.
void GameplaySceneTesterSetting::ResetEndlessSettings() {
  GameSystem::Log(name() + " reset endless settings", LogLevel::Warning);
  gameSpeed = GAME_SPEED_DEFAULT;
  // Endless mode's single life is applied by RunLifeCount, so the tester's stored count survives.
  if (IsEndlessMode()) {
    GameSystem::Log(engine::Format("Endless mode: a run has {0} life", ENDLESS_LIFE_COUNT), LogLevel::Debug);
  }
}

void GameplaySceneTesterSetting::ReadGameplaySettings() {
  notesMoveSpeed = SettingManager::GetFloat(SettingName::MoveSpeed);
  // The tutorial speed starts as a copy of the normal one and is then replaced for Var2. With a
  // stored speed of 6.5, Var2 gives 6.5 for ordinary songs and 5 for the tutorial song, while Var0
  // gives 6.5 for both.
  notesMoveSpeedTutorial = notesMoveSpeed;
  if (TutorialVariant() == TutorialVariants::Var2) notesMoveSpeedTutorial = 5.0f;
  longNoteTimeStep = SettingManager::GetFloat(SettingName::TimeStep);
  longNoteScorePerTimestep = SettingManager::GetInt(SettingName::ScorePerStep);
  _gameStartDelay = SettingManager::GetFloat(SettingName::StartDelay);
  touchSensitivity = SettingManager::GetFloat(SettingName::TouchSensitivity);
}

// Works in two stages: the variant's numbers become the store's defaults, then the speeds already
// cached in the instance are corrected. Var3, for example, sets defaults of 1.0, 5.0, 1.0 and
// 150.0 and puts both cached speeds at 5.
void GameplaySceneTesterSetting::SetupTutorialConfig(bool invokeUpdate) {
  struct Preset {
    float laneOffset, moveSpeed, rewindTime, eatHitBoxXScale;
  };
  std::optional<Preset> preset;
  // Kept as an int so that an unknown variant falls into the default case. It then leaves defaults
  // and speeds untouched, though the event is still raised when asked for.
  const int variant = SettingManager::GetInt(SettingName::TutorialConfigVariant);
  switch (variant) {
    case static_cast<int>(TutorialVariants::Var0):
    case static_cast<int>(TutorialVariants::Var1):
    case static_cast<int>(TutorialVariants::Var2): preset = Preset{1.55f, 6.5f, 1.0f, 100.0f}; break;
    case static_cast<int>(TutorialVariants::Var3): preset = Preset{1.0f, 5.0f, 1.0f, 150.0f}; break;
    default: break;
  }
  if (preset) {
    SettingManager::SetDefault(SettingName::LaneOffset, preset->laneOffset);
    SettingManager::SetDefault(SettingName::MoveSpeed, preset->moveSpeed);
    SettingManager::SetDefault(SettingName::RewindTime, preset->rewindTime);
    SettingManager::SetDefault(SettingName::EatHitBoxXScale, preset->eatHitBoxXScale);
  }
  // Cached fields do not follow a changed default by themselves, hence the direct writes. Var2
  // slows the tutorial song alone and Var3 slows every song; without an instance only the defaults
  // change.
  if (GameplaySceneTesterSetting* self = instance.Get()) {
    if (variant == static_cast<int>(TutorialVariants::Var2)) {
      self->notesMoveSpeedTutorial = 5.0f;
    } else if (variant == static_cast<int>(TutorialVariants::Var3)) {
      self->notesMoveSpeed = 5.0f;
      self->notesMoveSpeedTutorial = 5.0f;
    }
  }
  // Raised last, so listeners that query the values see the preset already applied.
  if (invokeUpdate) OnSettingUpdate.Invoke();
}

TutorialVariants GameplaySceneTesterSetting::TutorialVariant() {
  // The cast is unchecked: a stored number outside 0 to 3 matches no enumerator, so comparisons
  // such as IsTutorialVariant1 are simply false for it.
  return static_cast<TutorialVariants>(SettingManager::GetInt(SettingName::TutorialConfigVariant));
}

float GameplaySceneTesterSetting::NotesMoveSpeed() const {
  return CurrentSongIsTutorial() ? notesMoveSpeedTutorial : notesMoveSpeed;
}

// Changes the normal speed only. While the tutorial song plays, NotesMoveSpeed returns the
// separate tutorial field, which keeps its value until the gameplay settings or the preset are
// applied again.
void GameplaySceneTesterSetting::SetNotesMoveSpeed(float value) {
  SettingManager::SetFloat(SettingName::MoveSpeed, value);
  GameSystem::Log(engine::Format("Note movespeed new = {0}", value), LogLevel::Debug);
  // Read back rather than copied from the argument, so the field holds what the store will report
  // at the next full read. The other cached setters follow the same pattern.
  notesMoveSpeed = SettingManager::GetFloat(SettingName::MoveSpeed);
}

void GameplaySceneTesterSetting::SetLongNoteTimestep(float value) {
  SettingManager::SetFloat(SettingName::TimeStep, value);
  longNoteTimeStep = SettingManager::GetFloat(SettingName::TimeStep);
}

void GameplaySceneTesterSetting::SetLongNoteScorePerTimestep(int value) {
  SettingManager::SetInt(SettingName::ScorePerStep, value);
  longNoteScorePerTimestep = SettingManager::GetInt(SettingName::ScorePerStep);
}

float GameplaySceneTesterSetting::SongStartDelay() const {
  // The song is asked for at each call, so the result follows a change of song. A cached delay of
  // 1.0 and a song delay of 2 give 3.0; the store is not touched by the sum.
  std::optional<CurrentSong> song = currentSongSource ? currentSongSource() : std::nullopt;
  if (!song) {
    GameSystem::Log(engine::Format("No current song, start delay = {0}", _gameStartDelay), LogLevel::Warning);
    return _gameStartDelay;
  }
  GameSystem::Log("Song Specific info = " + song->text, LogLevel::Debug);
  GameSystem::Log(engine::Format("Song Specific Delay Time = {0}", song->firstDelayTime), LogLevel::Debug);
  return _gameStartDelay + static_cast<float>(song->firstDelayTime);
}

void GameplaySceneTesterSetting::SetSongStartDelay(float value) {
  SettingManager::SetFloat(SettingName::StartDelay, value);
  _gameStartDelay = SettingManager::GetFloat(SettingName::StartDelay);
}

void GameplaySceneTesterSetting::SetTouchSensitivity(float value) {
  SettingManager::SetFloat(SettingName::TouchSensitivity, value);
  touchSensitivity = SettingManager::GetFloat(SettingName::TouchSensitivity);
}

float GameplaySceneTesterSetting::Latency() {
  return SettingManager::GetFloat(SettingName::Latency);
}

float GameplaySceneTesterSetting::Offset() {
  return SettingManager::GetFloat(SettingName::LaneOffset);
}

void GameplaySceneTesterSetting::SetOffset(float value) {
  SettingManager::SetFloat(SettingName::LaneOffset, value);
}

float GameplaySceneTesterSetting::NoteScale() {
  return SettingManager::GetFloat(SettingName::NoteScale);
}

void GameplaySceneTesterSetting::SetNoteScale(float value) {
  SettingManager::SetFloat(SettingName::NoteScale, value);
}

int GameplaySceneTesterSetting::StacksPerScoreStep() {
  return SettingManager::GetInt(SettingName::StacksPerScoreStep);
}

float GameplaySceneTesterSetting::InvincibleTime() {
  return SettingManager::GetFloat(SettingName::InvincibleTime);
}

void GameplaySceneTesterSetting::SetInvincibleTime(float value) {
  SettingManager::SetFloat(SettingName::InvincibleTime, value);
}

int GameplaySceneTesterSetting::LifeCount() {
  return SettingManager::GetInt(SettingName::LifeCount);
}

void GameplaySceneTesterSetting::SetLifeCount(int value) {
  SettingManager::SetInt(SettingName::LifeCount, value);
  GameSystem::Log(engine::Format("New Life Count = {0}", value), LogLevel::Debug);
}

// The override is computed at the read, so nothing has to be restored afterwards: a stored count
// of 5 gives 1 in endless mode and 5 again once it is off.
int GameplaySceneTesterSetting::RunLifeCount() {
  return IsEndlessMode() ? ENDLESS_LIFE_COUNT : LifeCount();
}

float GameplaySceneTesterSetting::RewindTime() {
  // Both conditions are needed: the tutorial song must be playing and the variant must be Var1. In
  // that case the stored rewind time is ignored, so SetRewindTime shows no effect until another
  // song or variant is current.
  if (CurrentSongIsTutorial() && IsTutorialVariant1()) return 1.5f;
  return SettingManager::GetFloat(SettingName::RewindTime);
}

void GameplaySceneTesterSetting::SetRewindTime(float value) {
  SettingManager::SetFloat(SettingName::RewindTime, value);
}

float GameplaySceneTesterSetting::CatScreenPercentage() {
  return SettingManager::GetFloat(SettingName::CatHeightPercentage);
}

// Stores the fraction without moving anything. Objects already in the scene take the new height
// when SetupSyncScreenPositionSettings runs.
void GameplaySceneTesterSetting::SetCatScreenPercentage(float value) {
  SettingManager::SetFloat(SettingName::CatHeightPercentage, value);
}

float GameplaySceneTesterSetting::MAX_SCALE() {
  return SettingManager::GetFloat(SettingName::MaxCatScale);
}

void GameplaySceneTesterSetting::SetMAX_SCALE(float value) {
  SettingManager::SetFloat(SettingName::MaxCatScale, value);
}

float GameplaySceneTesterSetting::ScaleTimeout() {
  return SettingManager::GetFloat(SettingName::ScaleTimeout);
}

void GameplaySceneTesterSetting::SetScaleTimeout(float value) {
  SettingManager::SetFloat(SettingName::ScaleTimeout, value);
}

int GameplaySceneTesterSetting::HitTimeToMax() {
  return SettingManager::GetInt(SettingName::MaxScaleHitCount);
}

void GameplaySceneTesterSetting::SetHitTimeToMax(int value) {
  SettingManager::SetInt(SettingName::MaxScaleHitCount, value);
}

float GameplaySceneTesterSetting::TweenTime() {
  return SettingManager::GetFloat(SettingName::TweenTime);
}

void GameplaySceneTesterSetting::SetTweenTime(float value) {
  SettingManager::SetFloat(SettingName::TweenTime, value);
}

bool GameplaySceneTesterSetting::IsScaleCollider() {
  return SettingManager::GetBool(SettingName::ScaleCollider);
}

void GameplaySceneTesterSetting::SetIsScaleCollider(bool value) {
  SettingManager::SetBool(SettingName::ScaleCollider, value);
}

bool GameplaySceneTesterSetting::TestSyncEnabled() {
  return SettingManager::GetBool(SettingName::TestSync);
}

void GameplaySceneTesterSetting::SetTestSyncEnabled(bool value) {
  SettingManager::SetBool(SettingName::TestSync, value);
  // Sent after the store is written, so a listener that calls TestSyncEnabled gets the new value.
  // It goes out at every call, even when the value did not change.
  onTestSyncStatusChanged.Invoke(value);
}

bool GameplaySceneTesterSetting::IsEndlessMode() {
  // A read never writes: the tutorial only hides a stored choice until it is passed.
  return !IsTutorial() && SettingManager::GetBool(SettingName::IsEndless);
}

void GameplaySceneTesterSetting::SetIsEndlessMode(bool value) {
  // Turning endless mode on before the tutorial is passed stores false, so that request is not
  // remembered for later.
  SettingManager::SetBool(SettingName::IsEndless, value && !IsTutorial());
}

bool GameplaySceneTesterSetting::IsTutorial() {
  return !SettingManager::GetBool(SettingName::TutorialPassed);
}

float GameplaySceneTesterSetting::TutorialDuration() {
  return SettingManager::GetFloat(SettingName::TutorialDuration);
}

bool GameplaySceneTesterSetting::CandyHaveBase() {
  return SettingManager::GetBool(SettingName::CandyThemeBase);
}

void GameplaySceneTesterSetting::SetCandyHaveBase(bool value) {
  SettingManager::SetBool(SettingName::CandyThemeBase, value);
}

bool GameplaySceneTesterSetting::PrintDebug() {
  return SettingManager::GetBool(SettingName::PrintDebug);
}

void GameplaySceneTesterSetting::SetPrintDebug(bool value) {
  SettingManager::SetBool(SettingName::PrintDebug, value);
}

int GameplaySceneTesterSetting::LeftCatSkin() {
  return SettingManager::GetInt(SettingName::LeftCatSkin);
}

void GameplaySceneTesterSetting::SetLeftCatSkin(int value) {
  SettingManager::SetInt(SettingName::LeftCatSkin, value);
}

int GameplaySceneTesterSetting::RightCatSkin() {
  return SettingManager::GetInt(SettingName::RightCatSkin);
}

void GameplaySceneTesterSetting::SetRightCatSkin(int value) {
  SettingManager::SetInt(SettingName::RightCatSkin, value);
}

void GameplaySceneTesterSetting::SetGameSpeed(float value) {
  // The speed is held between 1 and 3: 0.5 becomes 1 and 4 becomes 3. It lives in the field alone
  // and is not written to the store.
  gameSpeed = std::clamp(value, GAME_SPEED_MIN, GAME_SPEED_MAX);
}

// Bypasses SettingManager and writes the preference under its own key. MIN_SCALE returns the
// field, so both have to be updated together.
void GameplaySceneTesterSetting::SetMIN_SCALE(float value) {
  minScale = value;
  engine::PlayerPrefs::SetFloat(SCALE_MIN_STR_KEY, value);
}

GameplaySceneTesterSetting::ThemeColor GameplaySceneTesterSetting::GetLaneColorOfOneCat(CatIndex index) const {
  switch (index) {
    case CatIndex::Left: return leftObjectColor;
    case CatIndex::Right: return rightObjectColor;
    default: break;
  }
  // CatIndex::None ends here as well, just like a number outside the enum.
  GameSystem::Log("Invalid index", LogLevel::Error);
  return leftObjectColor;
}

float GameplaySceneTesterSetting::PoolRange() {
  return SettingManager::GetFloat(SettingManager::SettingName::PoolRange);
}

NoteThemeSO* GameplaySceneTesterSetting::GetTheme() const {
  std::optional<CurrentFood> food = currentFoodSource ? currentFoodSource() : std::nullopt;
  // The default applies in two cases: there is no current food, or the food carries no theme data.
  // The result is null if DefaultTheme itself was not set.
  return food && food->noteThemeData ? food->noteThemeData : DefaultTheme;
}

std::optional<std::string> GameplaySceneTesterSetting::GetCatSkinName(CatSkin skin) const {
  switch (skin) {
    case CatSkin::White: return "White_Cat";
    case CatSkin::Brown: return "Brown_Cat";
    case CatSkin::Black: return "Black_Cat";
    case CatSkin::Yellow: return "Yellow_Cat";
    case CatSkin::Santa: return "Santa_Cat";
    case CatSkin::Reindeer: return "Reindeer_Cat";
  }
  // Skin numbers come from the settings as plain ints, so one outside the enum, such as 9, gets
  // here and yields no name. Callers must test the optional before using it.
  GameSystem::Log(name() + " cannot find cat skin name", LogLevel::Warning);
  return std::nullopt;
}

std::optional<std::string> GameplaySceneTesterSetting::GetLeftCatSkinName(bool isLeft) const {
  // Serves both cats: true looks up the left cat's stored skin, false the right cat's.
  return GetCatSkinName(static_cast<CatSkin>(isLeft ? LeftCatSkin() : RightCatSkin()));
}
