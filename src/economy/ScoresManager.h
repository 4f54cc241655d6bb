#pragma once

#include <functional>

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"
#include "track/chart/NoteData.h"

class SongInfo;

// The score keeper: the running score and stars of the run, per-song bests and the star total.
class ScoresManager : public engine::Component {
 public:
  static inline const std::string SONG_HIGHSCORE = "song_highscore_";
  static constexpr int DEF_HIGHSCORE = -1;
  static inline const std::string SONG_HIGHSTARSCORE = "song_highSTARscore_";
  static constexpr int DEF_STAR = 0;
  static inline const std::string TOTAL_STAR = "total_star";
  static constexpr int TOTAL_STAR_DEFAULT = -1;

 private:
  struct State {
    engine::Ref<ScoresManager> instance;
    int tempRecordedStar = 0;
    engine::Event<int> OnPlayerScoreThisSongChanged;
    engine::Event<int> OnPlayerStarScoreThisSongChanged;
    engine::Event<int, int> OnTotalStarUpdated;
    engine::Event<int> OnValueUpdated;
    std::function<std::optional<double>()> songTimeSource;
    std::function<std::optional<float>()> songPlayedTimeSource;
    std::function<std::optional<float>()> songProgressSource;
    std::function<bool()> beforeResultSave;
    bool runResultRecorded = false;
    bool runResultUnsaved = false;
  };

 public:
  // The song player's audio time while a song plays, empty without a player; registered by the
  // game's wiring.
  static constexpr engine::Shared<&State::songTimeSource> songTimeSource{};
  // The song player's played seconds and progress fraction (0..1) of the song, empty without a
  // player; registered by the game's wiring.
  static constexpr engine::Shared<&State::songPlayedTimeSource> songPlayedTimeSource{};
  static constexpr engine::Shared<&State::songProgressSource> songProgressSource{};
  static constexpr engine::Shared<&State::instance> instance{};
  // Asked before the one write of a run's result; false refuses the write, as if the game were
  // killed just before it. Empty: always written.
  static constexpr engine::Shared<&State::beforeResultSave> beforeResultSave{};
  // Stars gained by the latest star-best record, counted down by the result screen.
  static constexpr engine::Shared<&State::tempRecordedStar> tempRecordedStar{};

  static constexpr engine::Shared<&State::OnPlayerScoreThisSongChanged> OnPlayerScoreThisSongChanged{};
  static constexpr engine::Shared<&State::OnPlayerStarScoreThisSongChanged> OnPlayerStarScoreThisSongChanged{};
  // Old total, new total.
  static constexpr engine::Shared<&State::OnTotalStarUpdated> OnTotalStarUpdated{};
  static constexpr engine::Shared<&State::OnValueUpdated> OnValueUpdated{};

  int score = 0;
  int starScore = 0;
  std::vector<NoteData> notes;
  std::optional<NoteData> song_last_note;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool AddScoreCurrentSong(int add);
  bool AddStarScoreCurrentSong(int add);
  int Score() const { return score; }
  int StarScore() const { return starScore; }
  void InitScoreCurrentSongZero();
  void InitStarScoreCurrentSongZero();
  // Handles one game-state change (the state broadcast calls it).
  void HandleGameStateChanged(StatesManager::GameState state);

  std::string song_name() const;
  std::string song_unlock_type() const;
  int song_score() const { return score; }
  // Whole seconds played, and whole percent of the song played (0..100); 0 without a player.
  int song_playtime() const;
  int song_progress() const;
  int song_playtime_midi() { return Get_Song_PlayTime_Midi(); }

  void UpdateLastNoteDuringPlaying(double songTime);
  std::optional<NoteData> GetLastNote();
  int Get_Song_PlayTime_Midi();

  // Sets the ended run's bests and star total for the current song, once a run, without writing
  // them: the result is written whole by SaveRunResult, or at the next frame if nothing else does.
  void RecordRunResult();
  // Writes every stored preference, the run's result with it, in one save; false when refused or
  // the file cannot be written.
  static bool SaveRunResult();

  // A run's result for a song, with the tutorial rule; the per-id forms write at once.
  static void RecordHighScore(const SongInfo& song, int score);
  static void RecordStarHighScore(const SongInfo& song, int starScore);
  static void RecordHighScore(const std::string& songId, int score);
  static void RecordStarHighScore(const std::string& songId, int starScore);
  static int GetHighScore(const std::string& songId);
  static int GetStarHighScore(const std::string& songId);
  static int GetTotalStar();
  static void AddTotalStar(int x);
  static void UpdateTextStar(int x);
  static void ClearTempRecordedStar() { tempRecordedStar = 0; }

 private:
  void RefillNotes();
  static void StageHighScore(const std::string& songId, int score);
  static void StageStarHighScore(const std::string& songId, int starScore);
  static void StageHighScore(const SongInfo& song, int score);
  static void StageStarHighScore(const SongInfo& song, int starScore);
  static constexpr engine::Shared<&State::runResultRecorded> runResultRecorded{};
  static constexpr engine::Shared<&State::runResultUnsaved> runResultUnsaved{};
  engine::EventHandle stateHandle_ = 0;
  engine::EventHandle sceneHandle_ = 0;
};
