#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

class NoteData;
class SpriteStates;
namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// The bar along the top of the run that fills as the cats eat their way through the song, with a
// mark at each star's place that lights when that star is eaten. Back from a pause, a miss or a
// revive it keeps its fill; shown after a menu or a finished song it starts empty.
class SongProgressionBar : public engine::Component {
 public:
  engine::Ref<engine::Image> progressImage;
  // The star marks in star order; state true shows the lit picture.
  std::vector<engine::Ref<SpriteStates>> stars;
  // The strip the marks are placed along; its width is the bar's length.
  engine::Ref<engine::RectTransform> starsGroup;
  std::vector<StatesManager::GameState> previousStatesToReset{
      StatesManager::GameState::Home,    StatesManager::GameState::ActionPhase, StatesManager::GameState::Complete,
      StatesManager::GameState::Failed,  StatesManager::GameState::NextSong,    StatesManager::GameState::SelectSong,
      StatesManager::GameState::Loading, StatesManager::GameState::Settings,    StatesManager::GameState::SelectSkin,
      StatesManager::GameState::Restart, StatesManager::GameState::Shop,        StatesManager::GameState::Download,
  };

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void SetProgress(float progress);
  void SetStarPosition(const std::vector<float>& positions);
  void ActivateStar(int index);
  void UpdateProgressOnNoteEaten(const NoteData& note);
  void ResetProgress();
};
