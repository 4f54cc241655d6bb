/*
 * Keeps the song bar and its star marks in step with the run. While enabled it listens to three
 * broadcasts: eaten notes move the fill, star hits light marks, and star positions place them. All
 * three are registered with this object as owner, which is how OnDisable removes them. On
 * enabling, the state the game came from decides whether the bar starts over or keeps its fill.
 */
#include "run/screens/SongProgressionBar.h"

#include <algorithm>
#include <cstddef>

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/CatBodyLogicCollision.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableStar.h"
#include "track/chart/NoteData.h"
#include "ui/StateWidgets.h"

using GameState = StatesManager::GameState;

void SongProgressionBar::OnEnable() {
  if (const StatesManager* states = StatesManager::instance.Get()) {
    const GameState previous = states->lastState;
    if (std::find(previousStatesToReset.begin(), previousStatesToReset.end(), previous) != previousStatesToReset.end())
      ResetProgress();
  }
  CatBodyLogicCollision::OnCatEatANote.Add([this](const NoteData& note) { UpdateProgressOnNoteEaten(note); }, this);
  EatableStar::OnCatHitStar.Add([this](const NoteData&, int index) { ActivateStar(index); }, this);
  EatableGenerator2::OnStarRelativePositionUpdated.Add(
      [this](const std::vector<float>& positions) { SetStarPosition(positions); }, this);
}

void SongProgressionBar::OnDisable() {
  CatBodyLogicCollision::OnCatEatANote.RemoveOwner(this);
  EatableStar::OnCatHitStar.RemoveOwner(this);
  EatableGenerator2::OnStarRelativePositionUpdated.RemoveOwner(this);
}

void SongProgressionBar::SetProgress(float progress) {
  if (engine::Image* image = progressImage.Get()) image->SetFillAmount(progress);
}

// Positions are fractions of the strip's width: 0.25 on a strip 800 wide puts the mark at x = 200.
// Extra positions or extra marks are ignored, and without a strip the marks gather at 0.
void SongProgressionBar::SetStarPosition(const std::vector<float>& positions) {
  const engine::RectTransform* strip = starsGroup.Get();
  const float width = strip ? strip->rect().width : 0.0f;
  const std::size_t count = std::min(positions.size(), stars.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (SpriteStates* mark = stars[i].Get()) mark->transform().SetLocalPosition({width * positions[i], 0.0f, 0.0f});
  }
}

void SongProgressionBar::ActivateStar(int index) {
  if (index < 0 || index >= static_cast<int>(stars.size())) return;
  if (SpriteStates* mark = stars[static_cast<std::size_t>(index)].Get()) mark->SetState(true);
}

// Measures from the start of the first active note to the song's length, and counts a note up to
// its end. With the first note at 1000, a length of 61000 and a note at 30000 lasting 1000, the
// fill is 30000 / 60000 = 0.5.
void SongProgressionBar::UpdateProgressOnNoteEaten(const NoteData& note) {
  if (note.index <= 0) return;
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  if (!generator || generator->GetActiveNoteList().empty()) return;
  const double first = generator->GetActiveNoteList().front().timeSinceMidiPlayed;
  const double span = generator->SongLengthMS() - first;
  // A song whose notes all fall at one instant is over once one of them is eaten.
  const double progress = span > 0.0 ? (note.timeSinceMidiPlayed + note.durationMilliseconds - first) / span : 1.0;
  // A note that ends before the first active one starts gives a negative value; it is logged and
  // the bar keeps its last fill.
  if (progress < 0.0) {
    GameSystem::Log(engine::Format("{0} Progress = {1} invalid?", name(), progress), LogLevel::Error);
    return;
  }
  SetProgress(static_cast<float>(progress));
}

void SongProgressionBar::ResetProgress() {
  const SongRef song = SongManager::GetCurrentSong();
  const int best = song ? ScoresManager::GetStarHighScore(song->id) : 0;
  const bool showBest = SettingManager::GetInt(SettingManager::SettingName::ResultAdsImprovement) != 0;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    // Stars already won light from the first: a best of 2 lights marks 0 and 1. With the setting
    // at 0, or no current song, all start dark.
    if (SpriteStates* mark = stars[i].Get()) mark->SetState(showBest && static_cast<int>(i) < best);
  }
  SetProgress(0.0f);
}
