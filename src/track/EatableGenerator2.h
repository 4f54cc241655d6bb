#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"
#include "track/chart/NoteData.h"

class BonusCoinPattern;
class EatableCollection;
class EatableObject;
class EatableStar;
class ShortNotePool;

// Turns the current chart into falling objects: every frame of a run it places each note whose
// time has come within the look-ahead, at the height from which the collection's slide brings it
// to the sync bar exactly when it is due, and it keeps the list of live objects.
class EatableGenerator2 : public engine::Component {
 public:
  enum class PoolType { Short = 0, Long = 1, Heavy = 2 };

  static constexpr float TIME_FROM_LAST_NOTE_TO_END_SONG_BAR = 1.0f;
  // How far above the sync bar, in seconds of fall, a late end-of-song bar is put.
  static constexpr float kLateEndBarLeadSeconds = 0.5f;

 private:
  struct State {
    engine::Ref<EatableGenerator2> instance;
    float Y_UPPER_LIMIT = 20.0f;
    bool DisableObjectInPool = false;
    bool DisableEatingVfx = false;
    bool EnableEventGameplay = false;
    engine::Event<> OnSongLastNoteReleased;
    engine::Event<const std::vector<float>&> OnStarRelativePositionUpdated;
    int maxTokenPerSong = 0;
    engine::Prefabs::Builder eventEatableObject;
    std::function<std::optional<engine::Prefabs::Builder>()> bonusCoinPatternSource;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Height at which objects enter the track: 20 until the settings are read, then PoolRange.
  static constexpr engine::Shared<&State::Y_UPPER_LIMIT> Y_UPPER_LIMIT{};
  static constexpr engine::Shared<&State::DisableObjectInPool> DisableObjectInPool{};
  static constexpr engine::Shared<&State::DisableEatingVfx> DisableEatingVfx{};
  // The current run is event gameplay (no stars).
  static constexpr engine::Shared<&State::EnableEventGameplay> EnableEventGameplay{};
  static constexpr engine::Shared<&State::OnSongLastNoteReleased> OnSongLastNoteReleased{};
  static constexpr engine::Shared<&State::OnStarRelativePositionUpdated> OnStarRelativePositionUpdated{};
  // The fractions of the song's span at which the three stars lie.
  static inline const std::vector<float> StarPositions{0.3f, 0.6f, 1.0f};
  // Seconds of fall between the last note and the bonus coins.
  static constexpr float TIME_SPAWN_AFTER_LAST_NOTE = 1.0f;
  static constexpr engine::Shared<&State::maxTokenPerSong> maxTokenPerSong{};
  static constexpr engine::Shared<&State::eventEatableObject> eventEatableObject{};
  // Event gameplay with its token template and the most tokens a song may hold.
  static void SetEventGameplay(engine::Prefabs::Builder eatableObjectPrefab, int maxToken);
  // The run's bonus-coin pattern for the next song (a null template when the coins are off), or
  // nullopt when no run chooses one; the run rules register it, since they choose the pattern.
  static constexpr engine::Shared<&State::bonusCoinPatternSource> bonusCoinPatternSource{};

  // Scene references.
  engine::Ref<EatableCollection> eatableCollection;
  engine::Ref<ShortNotePool> shortNotePool;
  engine::Ref<ShortNotePool> heavyNotePool;
  // The long-note pool: an object for the position and note, or null.
  std::function<EatableObject*(engine::Vector3, const NoteData&)> longNotePool;
  engine::Prefabs::Builder endSongBarPrefab;
  engine::Prefabs::Builder starPrefab;
  // The bonus-coin pattern to place behind the last note; none when the coins are off.
  engine::Prefabs::Builder coinPatternPrefab;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override;

  // Where a note belongs at a song time, latency and start delay included (z 0).
  engine::Vector3 GetNotePositionAtSongTime(const NoteData& note, float songTime,
                                            float timeAddedToReachSyncBarInSeconds) const;
  engine::Vector3 GetNotePositionRealTime(const NoteData& note) const;
  // The one height formula: nothing is added unless the caller adds it (latency, delay, a break).
  static float GetNotePositionYAtSongTime(const NoteData& note, float syncBarY, float curSongTime, float songSpeed,
                                          float addedTime);
  // The seconds by which every note reaches the bar after the audio passes its time (the latency).
  static float LatencySeconds();

  EatableObject* GenerateNote(const NoteData& note, float timeAdded, float songTime);
  void ReleaseActiveNote(const NoteData& note);
  void AddMoveFastNoteToList(const NoteData& note);
  void ClearAllActiveNotes();
  void RewindAllNotes(float rewindDuration, float rewindPosition);
  void OnEndlessModeCoroutineStarted();

  void ReadSettingValues();
  // Takes the loader's chart (an empty one after a failed read).
  void OnFinishReadingMidiResetNoteData();
  bool InitNotePositions();
  void ResetNotes();

  // The note (index in the valid list) that becomes the star at that fraction of the song's span;
  // never one of ignoredIndices, so three stars are always three notes. -1 when p is not in (0, 1].
  static int FindStarIndex(float starPosition, const std::vector<NoteData>& allNotes,
                           const std::vector<int>& ignoredIndices);
  // For each star note, the fraction of the span at which it ends (1 for a song of one instant).
  static void GetStarRelativePositions(const std::vector<int>& indices, const std::vector<NoteData>& notes,
                                       std::vector<float>& out);
  void GetStarPosition(std::vector<int>& out) const { out = starIndices; }
  const std::vector<float>& StarRelativePositions() const { return starRelativePositions; }
  const std::vector<int>& StarIndices() const { return starIndices; }
  const std::set<int>& EventEatableIndexes() const { return eventEatableIndexes; }
  void ProcessEventEatableIndexes();
  // Asks the run for this song's coin pattern; without a source the scene's template stays.
  void GetBonusCoinData();
  int CountNote() const;
  engine::GameObject* CoinPattern() const { return coinPatternInstance_.Get(); }

  float SongLengthMS();
  static double GetSongLengthMS(const std::vector<NoteData>& notes);
  float NoteScale() const { return noteScale_; }
  engine::Vector3 GetNoteScale() const { return {noteScale_, noteScale_, 1.0f}; }
  bool EnableStar() const { return enableStar_; }
  float laneOneX() const { return laneOneX_; }
  float laneTwoX() const { return laneTwoX_; }
  float laneThreeX() const { return laneThreeX_; }
  float laneFourX() const { return laneFourX_; }
  float TimeOffsetToReachSyncBar() const { return timeOffsetToReachSyncBar_; }
  float SyncBarY() const { return syncbarYLowerLimit_; }

  const std::vector<NoteData>& GetActiveNoteList() const { return allValidNotes_; }
  const std::vector<engine::Vector2>& NoteOriginalPositions() const { return allValidNoteOriginalPositions_; }
  int NextNoteIndexToSpawn() const { return nextNoteIndexToSpawn_; }
  // Live objects; entries may read null once their object is gone.
  const std::vector<engine::Ref<EatableObject>>& ActiveNoteObjects() const { return activeNoteObjects_; }
  const std::vector<engine::Ref<EatableObject>>& ActiveNotesMovingFast() const { return activeNotesMovingFast_; }
  engine::GameObject* EndSongBar() const { return endSongBarInstance_.Get(); }
  bool IsChartRead() const { return isMidiRead_; }
  bool IsSettingRead() const { return isSettingRead_; }

  // The bonus-coin pattern of this run was placed; the end bar then rides behind its last coin.
  bool coinPatternPlaced = false;
  std::vector<int> starIndices;
  std::vector<float> starRelativePositions;
  bool starGenerated = false;
  std::set<int> eventEatableIndexes;

 private:
  void GenerateNotesDuringPlaying();
  void GenerateEndSongBar(const NoteData* lastNote, EatableObject* lastObject);
  void GenerateStarIndices();
  EatableObject* GenerateStar(const NoteData& note, int starNumber);
  EatableObject* GenerateEventEatableObject(const NoteData& note);
  EatableObject* PlaceSpecial(engine::GameObject* object, const NoteData& note);
  void GenerateBonusCoin();
  float LaneX(std::size_t validIndex) const;
  void OnGameStateChanged(StatesManager::GameState state);

  std::vector<NoteData> allValidNotes_;
  std::vector<engine::Vector2> allValidNoteOriginalPositions_;
  int nextNoteIndexToSpawn_ = 0;
  float songLengthMS_ = 0.0f;
  bool songLengthUpdated_ = false;

  std::vector<engine::Ref<EatableObject>> activeNoteObjects_;
  std::vector<engine::Ref<EatableObject>> activeNotesMovingFast_;
  engine::Ref<engine::GameObject> endSongBarInstance_;
  engine::Ref<engine::GameObject> coinPatternInstance_;
  bool endSongBarPlaced_ = false;

  float noteScale_ = 1.0f;
  float syncbarYLowerLimit_ = -2.0f;
  float songLatencySeconds_ = 0.0f;
  float timeOffsetToReachSyncBar_ = 0.0f;
  float laneOneX_ = 0.0f, laneTwoX_ = 0.0f, laneThreeX_ = 0.0f, laneFourX_ = 0.0f;
  bool enableStar_ = true;
  int noteRenderOder_ = 999;
  PoolType poolType_ = PoolType::Short;

  bool isSettingRead_ = false;
  bool isMidiRead_ = false;
  bool isInPlayingState_ = false;
  bool eatableCollectionFinishedReset_ = false;
  bool applicationAllowSpawningNotes_ = true;
  bool generateNoteManually_ = false;
  bool useNormalDelayInRewind_ = true;
  float curSongTime_ = -1.0f;

  std::vector<engine::EventHandle> handles_;
};
