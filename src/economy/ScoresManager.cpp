/*
 * Keeps the running score and stars of a run and turns them into per-song bests and a star total
 * in the stored preferences. Amounts added during play go out through events; when the state
 * becomes Complete or Failed the bests are set in the store, and one later save writes them
 * together. That save comes from SaveRunResult, or from the next Update if nothing else did it.
 * The flags for a recorded and an unsaved result are shared, while the counters and the note list
 * belong to the component.
 */
#include "economy/ScoresManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

using GameState = StatesManager::GameState;

// Reads as None while no state machine exists, which keeps Update from tracking notes.
GameState CurrentState() {
  if (StatesManager* machine = StatesManager::instance.Get()) return machine->GAMESTATE();
  return GameState::None;
}

// Whether songId stands in tutorialId as whole "_"-separated parts ("TwinkleTwinkle_WexoCats" in
// "TwinkleTwinkle_WexoCats_Tutorial"), so that "1" is not taken for part of "Song10_Tutorial".
bool StandsInTutorialId(const std::string& songId, const std::string& tutorialId) {
  if (songId.empty() || songId.size() > tutorialId.size()) return false;
  // The search goes on past a failed hit because a later one may be a whole part: "1" in
  // "Song10_1" fails at index 4 and passes at index 7.
  for (size_t at = tutorialId.find(songId); at != std::string::npos; at = tutorialId.find(songId, at + 1)) {
    const size_t end = at + songId.size();
    const bool startsPart = at == 0 || tutorialId[at - 1] == '_';
    const bool endsPart = end == tutorialId.size() || tutorialId[end] == '_';
    if (startsPart && endsPart) return true;
  }
  return false;
}

// The catalogue songs that share a tutorial song's result, in catalogue order.
std::vector<SongRef> SongsSharingTutorialResult(const SongInfo& tutorial) {
  std::vector<SongRef> found;
  for (const SongRef& song : SongManager::GetListSongs()) {
    if (song && StandsInTutorialId(song->id, tutorial.id)) found.push_back(song);
  }
  return found;
}

}  // namespace

void ScoresManager::Awake() {
  engine::ClaimSingleton(instance, this, true, true);
}

void ScoresManager::OnEnable() {
  // Both handlers capture this, so their handles are kept for OnDisable to remove.
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState state) { HandleGameStateChanged(state); });
  sceneHandle_ =
      engine::Engine::Current().scenes().sceneLoaded.Add([this](const std::string&) { InitScoreCurrentSongZero(); });
}

void ScoresManager::Start() {
  InitScoreCurrentSongZero();
}

// The pending save comes before the state check: once a run has ended the state is no longer
// Playing, and the early return would skip it.
void ScoresManager::Update() {
  // A run ended with no result screen to write its result.
  if (runResultUnsaved) SaveRunResult();
  if (CurrentState() != GameState::Playing) return;
  std::optional<double> time = songTimeSource ? songTimeSource() : std::nullopt;
  if (time) UpdateLastNoteDuringPlaying(*time);
}

void ScoresManager::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  engine::Engine::Current().scenes().sceneLoaded.Remove(sceneHandle_);
  stateHandle_ = sceneHandle_ = 0;
}

void ScoresManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the registered manager.
  if (instance.Get() == this) instance.Reset();
}

// Zero and negative amounts return false without an event, so this can only raise the score.
bool ScoresManager::AddScoreCurrentSong(int add) {
  if (add <= 0) return false;
  score += add;
  OnPlayerScoreThisSongChanged.Invoke(score);
  return true;
}

bool ScoresManager::AddStarScoreCurrentSong(int add) {
  if (add <= 0) return false;
  starScore += add;
  OnPlayerStarScoreThisSongChanged.Invoke(starScore);
  return true;
}

// Leaves runResultUnsaved alone, so a result that is set but not yet written still gets its save
// after the counters are cleared.
void ScoresManager::InitScoreCurrentSongZero() {
  InitStarScoreCurrentSongZero();
  score = 0;
  runResultRecorded = false;
  // No best is written here: a song counts as played only once a run of it has ended.
  OnPlayerScoreThisSongChanged.Invoke(0);
}

void ScoresManager::InitStarScoreCurrentSongZero() {
  starScore = 0;
  OnPlayerStarScoreThisSongChanged.Invoke(0);
}

void ScoresManager::HandleGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Restart:
      InitScoreCurrentSongZero();
      RefillNotes();
      break;
    // Counters are not cleared here, so a run resumed after Failed keeps its score and can be
    // recorded again when it next ends.
    case GameState::Playing: runResultRecorded = false; break;
    case GameState::Complete:
    case GameState::Failed: RecordRunResult(); break;
    default: break;
  }
}

// Tracking erases passed notes from the list, so a new run needs a full one, and the previous
// run's last note must go with it.
void ScoresManager::RefillNotes() {
  notes = Wexo_MidiLoader::GetNoteData();
  song_last_note.reset();
}

std::string ScoresManager::song_name() const {
  SongRef song = SongManager::GetCurrentSong();
  return song ? song->name : std::string();
}

std::string ScoresManager::song_unlock_type() const {
  SongRef song = SongManager::GetCurrentSong();
  return song ? song->unlockType : std::string();
}

int ScoresManager::song_playtime() const {
  const std::optional<float> played = songPlayedTimeSource ? songPlayedTimeSource() : std::nullopt;
  if (!played || !std::isfinite(*played) || *played <= 0.0f) return 0;
  // The cap is applied as a double before the cast, because converting a value beyond the int
  // range is undefined.
  return static_cast<int>(std::min<double>(std::floor(*played), std::numeric_limits<int>::max()));
}

int ScoresManager::song_progress() const {
  const std::optional<float> fraction = songProgressSource ? songProgressSource() : std::nullopt;
  if (!fraction || !std::isfinite(*fraction)) return 0;
  // A percentage: the fraction itself would floor to 0 until the very end.
  return static_cast<int>(std::floor(std::clamp(*fraction, 0.0f, 1.0f) * 100.0f));
}

// Searches from the back for the latest note already passed, which relies on the notes being in
// time order. With notes at 500, 1000 and 1500 ms and songTime 1.2, the 1000 ms note is taken and
// the 500 ms one erased. The match itself stays in the list, and before any note has passed
// nothing changes.
void ScoresManager::UpdateLastNoteDuringPlaying(double songTime) {
  for (size_t i = notes.size(); i-- > 0;) {
    if (notes[i].timeSinceMidiPlayed / 1000.0 < songTime) {
      song_last_note = notes[i];
      // The earlier notes can never be the last passed one again in this run.
      notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// The tracked note wins in any state; without one, only a completed run may fall back to the end
// of the list.
std::optional<NoteData> ScoresManager::GetLastNote() {
  if (song_last_note) return song_last_note;
  const GameState state = CurrentState();
  if (state == GameState::Complete) {
    if (!notes.empty()) return notes.back();
    GameSystem::Log(gameObject()->name() + " didn't read notes from Midi Loader.", LogLevel::Error);
    return std::nullopt;
  }
  GameSystem::Log(gameObject()->name() + " Missing case for last note. Current state = " + ToText(state),
                  LogLevel::Error);
  return std::nullopt;
}

// Keeps the fallback note for later calls. A note at 12900 ms gives 12, and no note gives 0.
int ScoresManager::Get_Song_PlayTime_Midi() {
  if (!song_last_note) song_last_note = GetLastNote();
  if (!song_last_note) return 0;
  return static_cast<int>(std::floor(song_last_note->timeSinceMidiPlayed / 1000.0));
}

// The flag makes a second ending state do nothing until a reset or Playing clears it.
void ScoresManager::RecordRunResult() {
  if (runResultRecorded) return;
  runResultRecorded = true;
  if (SongRef song = SongManager::GetCurrentSong()) {
    StageHighScore(*song, score);
    StageStarHighScore(*song, starScore);
  }
  runResultUnsaved = true;
}

bool ScoresManager::SaveRunResult() {
  // Cleared before the attempt, so a refused or failed write is not retried by Update each frame.
  runResultUnsaved = false;
  if (beforeResultSave && !beforeResultSave()) {
    GameSystem::Log("SaveRunResult: the write was refused", LogLevel::Error);
    return false;
  }
  return engine::PlayerPrefs::Save();
}

void ScoresManager::RecordHighScore(const SongInfo& song, int score) {
  StageHighScore(song, score);
  engine::PlayerPrefs::Save();
}

void ScoresManager::RecordStarHighScore(const SongInfo& song, int starScore) {
  StageStarHighScore(song, starScore);
  engine::PlayerPrefs::Save();
}

void ScoresManager::RecordHighScore(const std::string& songId, int score) {
  StageHighScore(songId, score);
  engine::PlayerPrefs::Save();
}

void ScoresManager::RecordStarHighScore(const std::string& songId, int starScore) {
  StageStarHighScore(songId, starScore);
  engine::PlayerPrefs::Save();
}

void ScoresManager::StageHighScore(const SongInfo& song, int score) {
  StageHighScore(song.id, score);
  if (!song.tutorial) return;
  for (const SongRef& shared : SongsSharingTutorialResult(song)) StageHighScore(shared->id, score);
}

// Unlike the score, a tutorial's stars go only to the songs sharing its result, not to its own id.
// Each of those that improves adds its own gain to the total.
void ScoresManager::StageStarHighScore(const SongInfo& song, int starScore) {
  if (!song.tutorial) {
    StageStarHighScore(song.id, starScore);
    return;
  }
  for (const SongRef& shared : SongsSharingTutorialResult(song)) StageStarHighScore(shared->id, starScore);
}

void ScoresManager::StageHighScore(const std::string& songId, int score) {
  // The default best of -1 lets a first run with score 0 be stored; equal or lower scores change
  // nothing.
  if (score < 0 || score <= GetHighScore(songId)) return;
  GameSystem::Log("RecordHighScore:" + songId + "=" + std::to_string(score), LogLevel::Error);
  engine::PlayerPrefs::SetInt(SONG_HIGHSCORE + songId, score);
}

void ScoresManager::StageStarHighScore(const std::string& songId, int starScore) {
  if (starScore < 0) return;
  const int best = GetStarHighScore(songId);
  if (starScore <= best) return;
  // Only the improvement is paid out: a best of 2 beaten by 5 adds 3 to the total, and repeating 5
  // adds nothing.
  const int gain = starScore - best;
  tempRecordedStar = gain;
  AddTotalStar(gain);
  engine::PlayerPrefs::SetInt(SONG_HIGHSTARSCORE + songId, starScore);
  AnalyticsManager::LogStarEarn(gain);
}

int ScoresManager::GetHighScore(const std::string& songId) {
  return engine::PlayerPrefs::GetInt(SONG_HIGHSCORE + songId, DEF_HIGHSCORE);
}

int ScoresManager::GetStarHighScore(const std::string& songId) {
  return engine::PlayerPrefs::GetInt(SONG_HIGHSTARSCORE + songId, DEF_STAR);
}

int ScoresManager::GetTotalStar() {
  // The unset default of -1 is reported as 0.
  return std::max(0, engine::PlayerPrefs::GetInt(TOTAL_STAR, TOTAL_STAR_DEFAULT));
}

void ScoresManager::AddTotalStar(int x) {
  const int old = GetTotalStar();
  // Summed in 64 bits so that an overflow is clamped to the int maximum instead of wrapping.
  const long long sum = static_cast<long long>(old) + x;
  const int now = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
  // Written without a save: the next save of the store takes it along.
  engine::PlayerPrefs::SetInt(TOTAL_STAR, now);
  OnTotalStarUpdated.Invoke(old, now);
  if (SettingManager::GetInt(SettingManager::SettingName::ResultAdsImprovement) == 0) OnValueUpdated.Invoke(now);
}

// Counts the gain in one call at a time. With a total of 10, a gain of 3 and x = 1, successive
// calls send 8, 9 and 10; then the counter is 0 and further calls do nothing.
void ScoresManager::UpdateTextStar(int x) {
  if (tempRecordedStar == 0) return;
  const int t = tempRecordedStar;
  tempRecordedStar = t - 1;
  OnValueUpdated.Invoke(std::max(0, GetTotalStar() - t + x));
}
