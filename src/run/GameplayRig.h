#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class GameObject;
}

class BonusCoinRewardManager;
class CatBodyLogicCollision;
class CatCharacter;
class CatMovement;
class CatSwipeControl;
class ExtraHeartManager;
class GameplaySceneManager;
class Shelf;
class StarManager;

// The run's part of the gameplay scene: the steering canvas with its two halves, the two cats
// with their mouths and baskets, and the rules, star and bonus-coin managers.
struct GameplayRig {
  engine::Ref<GameplaySceneManager> manager;
  engine::Ref<ExtraHeartManager> extraHearts;
  engine::Ref<CatCharacter> leftCat;
  engine::Ref<CatCharacter> rightCat;
  engine::Ref<CatSwipeControl> leftArea;
  engine::Ref<CatSwipeControl> rightArea;
  engine::Ref<StarManager> stars;
  engine::Ref<BonusCoinRewardManager> bonusCoins;
  engine::Ref<Shelf> leftShelf;
  engine::Ref<Shelf> rightShelf;

  // The cats stand with their mouths on the sync bar, where notes are due.
  static constexpr float kCatY = -2.6f;
  static constexpr float kMouthOffsetY = 0.6f;
  static constexpr float kMouthWidth = 0.8f;
  static constexpr float kMouthHeight = 0.3f;

  // The shared cat skeleton and the list of drawn cats; the first two are the left and right cat.
  static constexpr const char* kCatSkeletonPath = "Skeletons/Cat";
  static constexpr const char* kCatListPath = "Sprites/Cats/Cats";
  // World units per skeleton unit: the cats at the size they are drawn for.
  static constexpr float kSkeletonScale = 0.01f;
  // Where the skeleton's seat lands once its mouth is on the eat collider (1.44 units under it).
  static constexpr float kSeatY = kCatY + kMouthOffsetY - 1.44f;
  // One cat's table under each half, its top surface at the seat.
  static constexpr const char* kShelfPicture = "Sprites/Themes/Default/Shelf";
  static constexpr float kShelfWidth = 5.4f;
  static constexpr float kShelfPivotY = 0.8542f;
  static constexpr int kShelfSortingOrder = -200;
  // The cheer of a completed song.
  static constexpr const char* kCompletedSound = "Sounds/sfxSuccess.wav";

 private:
  struct State {
    std::string requestedSongId;
    bool songLoadPending = false;
  };

 public:
  // A song id to play instead of the current song (the command line's choice); empty for none.
  static constexpr engine::Shared<&State::requestedSongId> requestedSongId{};
  // The scene's song load has been asked for and has not reported back yet.
  static constexpr engine::Shared<&State::songLoadPending> songLoadPending{};
  // Steps frames until the scene's song load reports back and no audio worker runs, at most
  // maxRealSeconds of wall-clock time, so that no decoder is left running at shutdown.
  static void FinishSongLoad(const std::function<void()>& step, double maxRealSeconds = 10.0);

  static GameplayRig Build(engine::GameObject* parent = nullptr);
};
