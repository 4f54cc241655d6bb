#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "engine/render/Sprite.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/chart/NoteData.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
class Tween;
}  // namespace engine

class EatableMove;
struct NoteThemeSO;

// Base of everything that falls down the track and can be eaten: it carries one chart note,
// draws itself with the food theme, notices the floor line and goes back where it came from.
class EatableObject : public engine::Component {
 public:
  using CatIndex = GameplaySceneTesterSetting::CatIndex;

  static constexpr const char* NOTE_LAYER_NAME = "Eatable";
  static constexpr float kFloorY = -3.5f;

 private:
  struct State {
    engine::Event<> OnLastNoteHit;
    engine::Event<const NoteData&> OnNoteReleased;
    int noteEatenCount = 0;
    std::function<void(EatableObject&)> floorLineHandler;
    std::function<void(int)> scoreHook;
    std::function<void(double)> noteSyncTester;
  };

 public:
  static constexpr engine::Shared<&State::OnLastNoteHit> OnLastNoteHit{};
  static constexpr engine::Shared<&State::OnNoteReleased> OnNoteReleased{};
  // Objects eaten in the current song.
  static constexpr engine::Shared<&State::noteEatenCount> noteEatenCount{};
  // The floor line takes objects that fell through it; without one the object handles its own fall.
  static constexpr engine::Shared<&State::floorLineHandler> floorLineHandler{};
  // The score keeper takes an eaten object's score; none until the economy connects it.
  static constexpr engine::Shared<&State::scoreHook> scoreHook{};
  // The sync-test overlay's check of an eaten note's chart time (ms); none when the overlay is absent.
  static constexpr engine::Shared<&State::noteSyncTester> noteSyncTester{};

  EatableObject() = default;
  EatableObject(int noteScore, double timestamp, NoteData noteData)
      : noteScore(noteScore), timestamp(timestamp), noteData(std::move(noteData)) {}

  // Template values.
  int noteScore = 1;
  double timestamp = 0.0;
  engine::Ref<engine::SpriteRenderer> noteSprite;
  std::vector<engine::SpritePtr> noteSprites;
  float delayUntilHitEffect = 0.0f;
  engine::Ref<engine::BoxCollider2D> foodCollider;
  bool notShowVFX = false;

  CatIndex catIndex = CatIndex::Left;
  const NoteThemeSO* noteTheme = nullptr;
  NoteData noteData;
  engine::Ref<EatableMove> move;
  bool isCheckingEndSong = false;
  bool isActive = true;
  bool floorHit = false;

  void Awake() override;
  void Update() override;

  virtual bool CheckHitFloor();
  virtual void InitNote(const NoteData& note, CatIndex cat);
  virtual void GetNoteSprite(CatIndex cat);
  virtual void SetupTheme();
  virtual void OnCollidingWithCat(engine::SpriteRenderer* catMouth);
  virtual void OnStayCollidingWithCat() {}
  virtual void OnCollidingWithFLoor();
  virtual void TryRelease();
  virtual void DelayedHitEffect();
  virtual void OnExitCollidingWithCat(engine::SpriteRenderer* /*catMouth*/) {}
  virtual void SetLayer(const std::string& layerName, int sortingOrder);
  virtual void IncreaseMove();
  virtual void Disable();
  virtual void Enable();
  virtual void FadeWhenHitFloorDuringSwimmingPoolTheme() {}
  virtual void DisableNoteSprite();
  virtual void EnableNoteSprite();
  // Long notes answer true; they keep their own pictures and floor rule.
  virtual bool IsLongNote() const { return false; }
  // A long note that a cat is eating now does not speed up its fast fall.
  virtual bool IsBeingEaten() const { return false; }
  // Stars and event tokens break with their own effects on the floor line.
  virtual bool IsStar() const { return false; }
  virtual const engine::Prefabs::Builder* BrokenObject() const { return nullptr; }

  void CheckForEndSong() { isCheckingEndSong = true; }
  bool EndSong();
  void InvokeRelease();
  void TestSync() const;

  int GetScore() const { return noteScore; }
  static const char* GetLayerName() { return NOTE_LAYER_NAME; }
  bool NotShowVFX() const { return notShowVFX; }
  double Timestamp() const { return timestamp; }

 protected:
  // Where the song clock says this object should be now, and how far (in seconds of fall) it is
  // from there; logged for the sync checks. Nothing when the scene lacks its track parts.
  struct SyncError {
    float expectedY = 0.0f;
    float timeError = 0.0f;
  };
  std::optional<SyncError> MeasureSyncError() const;

  void SetColliderEnabled(bool on);
  // Counts the object as eaten; the last valid note eaten raises OnLastNoteHit.
  void CountAsEaten();

 private:
  // The delayed hit effect, kept and replayed each time the pooled object is eaten.
  std::shared_ptr<engine::Tween> hitEffectCall_;
};
