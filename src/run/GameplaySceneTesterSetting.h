#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

struct NoteThemeSO;

// The gameplay scene's tuning values: settings read through one place, and the scene's lane
// anchors and sync-bar height.
class GameplaySceneTesterSetting : public engine::Component {
 public:
  enum class CatIndex { Right = 0, Left = 1, None = 2 };
  enum class ThemeColor { Brown = 0, Pink = 1 };

  static inline engine::Ref<GameplaySceneTesterSetting> instance;
  // Raised once, when the facade has read its values at start.
  static inline engine::Event<> OnFinishReadingValues;
  // Tuning values changed at run time; listeners read theirs again.
  static inline engine::Event<> OnSettingUpdate;

  // Scene values: the lane anchors, and the sync bar whose y becomes syncY when the facade starts
  // (syncY keeps its own value when no bar is set).
  float leftPointX = -5.0f;
  float middlePointX = 0.0f;
  float rightPointX = 5.0f;
  float syncY = -2.0f;
  engine::Ref<engine::GameObject> syncBar;
  // Note speed of the tutorial song, world units per second.
  float tutorialNotesMoveSpeed = 6.5f;
  // Written by endless mode.
  float gameSpeed = 1.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // World units per second; the setter stores MoveSpeed.
  float NotesMoveSpeed() const;
  void SetNotesMoveSpeed(float speed);
  // StartDelay plus the current song's own first delay.
  float SongStartDelay() const;
  void SetSongStartDelay(float seconds);
  float RewindTime() const;
  float LongNoteTimestep() const { return longNoteTimeStep_; }
  void SetLongNoteTimestep(float seconds);
  int LongNoteScorePerTimestep() const { return longNoteScorePerTimestep_; }
  void SetLongNoteScorePerTimestep(int score);

  // Seconds by which a note reaches the sync bar after the audio position passes its chart time.
  static float Latency();
  static float Offset();
  static void SetOffset(float offset);
  static float NoteScale();
  static void SetNoteScale(float scale);
  static float PoolRange();

  // Endless mode's speed back to normal.
  void ResetEndlessSettings();
  // Reads the cached settings again and tells the listeners.
  void ReadValues(bool invokeUpdate);

  ThemeColor GetLaneColorOfOneCat(CatIndex cat) const;
  // The current food's note theme; the scene's default theme until the shop supplies one.
  const NoteThemeSO& GetTheme() const;
  const NoteThemeSO* currentFoodTheme = nullptr;

 private:
  float notesMoveSpeed_ = 6.5f;
  float startDelay_ = 1.0f;
  float longNoteTimeStep_ = 0.25f;
  int longNoteScorePerTimestep_ = 3;
};

std::string ToText(GameplaySceneTesterSetting::CatIndex cat);
