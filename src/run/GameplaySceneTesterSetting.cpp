/*
 * Puts the gameplay tuning values behind one component. Move speed, start delay, long-note
 * timestep and score per step are cached in members, while latency, lane offset, note scale and
 * pool range are fetched from SettingManager on each call. Awake fills the cache, then Start
 * settles syncY and raises OnFinishReadingValues, so listeners find both ready. Setters of cached
 * values write to the store and read the result back without raising an event; OnSettingUpdate
 * comes from ReadValues(true).
 */
#include "run/GameplaySceneTesterSetting.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "track/NoteThemeSO.h"
#include "track/SongSource.h"

using SettingName = SettingManager::SettingName;

std::string ToText(GameplaySceneTesterSetting::CatIndex cat) {
  switch (cat) {
    case GameplaySceneTesterSetting::CatIndex::Right: return "Right";
    case GameplaySceneTesterSetting::CatIndex::Left: return "Left";
    case GameplaySceneTesterSetting::CatIndex::None: return "None";
  }
  // Reached only by a number outside the enum, such as a cast integer, which then reads as None.
  return "None";
}

void GameplaySceneTesterSetting::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
  ReadValues(false);
}

void GameplaySceneTesterSetting::Start() {
  // An instance that did not win the claim in Awake stays silent, so it raises no second event.
  if (instance.Get() != this) return;
  // Set before the event below, since a listener may read syncY at once.
  if (engine::GameObject* bar = syncBar.Get()) syncY = bar->transform().position().y;
  OnFinishReadingValues.Invoke();
}

void GameplaySceneTesterSetting::OnDestroy() {
  // Only the registered instance clears the reference; the end of another one must leave it alone.
  if (instance.Get() == this) instance.Reset();
}

void GameplaySceneTesterSetting::ReadValues(bool invokeUpdate) {
  notesMoveSpeed_ = SettingManager::GetFloat(SettingName::MoveSpeed);
  startDelay_ = SettingManager::GetFloat(SettingName::StartDelay);
  longNoteTimeStep_ = SettingManager::GetFloat(SettingName::TimeStep);
  longNoteScorePerTimestep_ = SettingManager::GetInt(SettingName::ScorePerStep);
  if (invokeUpdate) OnSettingUpdate.Invoke();
}

float GameplaySceneTesterSetting::NotesMoveSpeed() const {
  // The tutorial speed wins over the cached one, so a speed set during the tutorial shows only
  // once isTutorial is off.
  return SongManager::isTutorial ? tutorialNotesMoveSpeed : notesMoveSpeed_;
}

void GameplaySceneTesterSetting::SetNotesMoveSpeed(float speed) {
  SettingManager::SetFloat(SettingName::MoveSpeed, speed);
  GameSystem::Log(engine::Format("Note movespeed new = {0}", speed), LogLevel::Debug);
  // Read back rather than copied from speed, so the cache matches what the store returns.
  notesMoveSpeed_ = SettingManager::GetFloat(SettingName::MoveSpeed);
}

float GameplaySceneTesterSetting::SongStartDelay() const {
  float songDelay = 0.0f;
  if (std::optional<SongSource> song = SongSource::Current()) {
    GameSystem::Log("Song Specific info = " + song->id, LogLevel::Debug);
    songDelay = static_cast<float>(song->firstDelayTime);
  }
  GameSystem::Log(engine::Format("Song Specific Delay Time = {0}", songDelay), LogLevel::Debug);
  // With no current song the extra is 0. A stored delay of 1.0 and a first delay of 0.5 give 1.5.
  return startDelay_ + songDelay;
}

void GameplaySceneTesterSetting::SetSongStartDelay(float seconds) {
  SettingManager::SetFloat(SettingName::StartDelay, seconds);
  startDelay_ = SettingManager::GetFloat(SettingName::StartDelay);
}

float GameplaySceneTesterSetting::RewindTime() const {
  // Variant 1 of the tutorial uses a fixed rewind; the other variants and normal songs use the
  // stored one.
  if (SongManager::isTutorial && SettingManager::GetInt(SettingName::TutorialConfigVariant) == 1) return 1.5f;
  return SettingManager::GetFloat(SettingName::RewindTime);
}

void GameplaySceneTesterSetting::SetLongNoteTimestep(float seconds) {
  SettingManager::SetFloat(SettingName::TimeStep, seconds);
  longNoteTimeStep_ = SettingManager::GetFloat(SettingName::TimeStep);
}

void GameplaySceneTesterSetting::SetLongNoteScorePerTimestep(int score) {
  SettingManager::SetInt(SettingName::ScorePerStep, score);
  longNoteScorePerTimestep_ = SettingManager::GetInt(SettingName::ScorePerStep);
}

float GameplaySceneTesterSetting::Latency() {
  return SettingManager::GetFloat(SettingName::Latency);
}

float GameplaySceneTesterSetting::Offset() {
  return SettingManager::GetFloat(SettingName::LaneOffset);
}

void GameplaySceneTesterSetting::SetOffset(float offset) {
  SettingManager::SetFloat(SettingName::LaneOffset, offset);
}

float GameplaySceneTesterSetting::NoteScale() {
  return SettingManager::GetFloat(SettingName::NoteScale);
}

void GameplaySceneTesterSetting::SetNoteScale(float scale) {
  SettingManager::SetFloat(SettingName::NoteScale, scale);
}

float GameplaySceneTesterSetting::PoolRange() {
  return SettingManager::GetFloat(SettingName::PoolRange);
}

void GameplaySceneTesterSetting::ResetEndlessSettings() {
  GameSystem::Log(name() + " reset endless settings", LogLevel::Warning);
  gameSpeed = 1.0f;
  // Outside endless mode the stored life count is left as it is.
  if (SettingManager::GetBool(SettingName::IsEndless)) SettingManager::SetInt(SettingName::LifeCount, 1);
}

GameplaySceneTesterSetting::ThemeColor GameplaySceneTesterSetting::GetLaneColorOfOneCat(CatIndex cat) const {
  const auto color = [](SettingName name) {
    // A stored value other than 1 gives Brown, so an unexpected number still yields a colour.
    return SettingManager::GetInt(name) == 1 ? ThemeColor::Pink : ThemeColor::Brown;
  };
  switch (cat) {
    case CatIndex::Left: return color(SettingName::LeftObjectColor);
    case CatIndex::Right: return color(SettingName::RightObjectColor);
    case CatIndex::None: break;
  }
  // None and out-of-range values end here; the caller still gets the left colour.
  GameSystem::Log("Invalid index", LogLevel::Error);
  return color(SettingName::LeftObjectColor);
}

const NoteThemeSO& GameplaySceneTesterSetting::GetTheme() const {
  // The pointer is borrowed: nothing here frees it, so the theme must outlive its use through the
  // returned reference.
  return currentFoodTheme ? *currentFoodTheme : NoteThemeSO::Default();
}
