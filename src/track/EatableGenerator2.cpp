/*
 * Turns a parsed chart into falling objects while a run is Playing. Chart, settings and collection
 * events fill the note list, the lane table and the ready flags; once those flags agree,
 * LateUpdate walks the list with a cursor and places what will soon reach the sync bar. Placement
 * solves for height from song time, speed, pitch, latency and start delay, and the collection's
 * slide then carries the object down. Positions in the valid note list, not the notes' own index
 * fields, are what the cursor, star picks and event picks store. Home and Restart rearm the run,
 * while an endless lap refills its opening notes by hand during the break.
 */
#include "track/EatableGenerator2.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "track/BonusCoinPattern.h"
#include "track/EatableCollection.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/EatableStar.h"
#include "track/LastNoteHitSignifier.h"
#include "track/ShortNote.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/SongSource.h"
#include "track/chart/Wexo_MidiLoader.h"

using GameState = StatesManager::GameState;
using NoteType = HelperNoteFormat::NoteType;
using LaneType = HelperNoteFormat::LaneType;

namespace {

// Seconds of break between two endless replays.
constexpr float kEndlessModeTimeBreak = 3.0f;

// The relative term is a millionth of the value itself, so it can't exceed the value; the tiny
// absolute term decides. Zero passes, and so do magnitudes below about 9.4e-38, while 0.001 or 3
// does not. In effect this asks whether the argument was left at zero.
bool ApproximatelyZero(float value) {
  return std::abs(value) < std::max(1e-6f * std::abs(value), 8.0f * 1.17549435e-38f);
}

// Read afresh on each call, so a changed speed affects the next placement at once.
// timeOffsetToReachSyncBar_ is derived from speed but cached, and has to be recomputed when the
// speed changes.
float NoteSpeed() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  return tuning ? tuning->NotesMoveSpeed() : SettingManager::GetFloat(SettingManager::SettingName::MoveSpeed);
}

// Callers divide by this, so a missing player or a pitch within 1e-6 of zero becomes 1.
double Pitch() {
  SongPlayer* player = SongPlayer::instance.Get();
  const double p = player ? player->CurAudioPitch() : 1.0;
  return std::abs(p) > 1e-6 ? p : 1.0;
}

// The enum value is the array index with no bounds check, so this table and the two below must
// follow their enums' order and grow with them.
const char* TypeName(NoteType t) {
  static const char* names[] = {"Long", "Short", "Mini", "Special", "None"};
  return names[static_cast<int>(t)];
}
const char* VelocityName(HelperNoteFormat::Velocity v) {
  static const char* names[] = {"Soft", "Normal", "Heavy"};
  return names[static_cast<int>(v)];
}
const char* LaneName(LaneType l) {
  static const char* names[] = {"One", "One_half", "Two", "Three", "Three_half", "Four", "None"};
  return names[static_cast<int>(l)];
}

}  // namespace

void EatableGenerator2::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
  GetBonusCoinData();
}

// An empty result from the source keeps the prefab chosen earlier. This runs at Awake and again
// after a chart is read, so a new song can bring a different pattern.
void EatableGenerator2::GetBonusCoinData() {
  if (!bonusCoinPatternSource) return;
  if (auto chosen = bonusCoinPatternSource()) coinPatternPrefab = std::move(*chosen);
}

// Handlers are registered with this as owner, which is how OnDisable removes them. A subscription
// added here needs its RemoveOwner there, or the lambda could run on a disabled or destroyed
// object.
void EatableGenerator2::OnEnable() {
  GameplaySceneTesterSetting::OnFinishReadingValues.Add([this] { ReadSettingValues(); }, this);
  GameplaySceneTesterSetting::OnSettingUpdate.Add([this] { ReadSettingValues(); }, this);
  Wexo_MidiLoader::OnFinishReadingMidi.Add([this](const std::vector<NoteData>&) { OnFinishReadingMidiResetNoteData(); },
                                           this);
  // A failed read leaves the loader with an empty chart; take it, so the last song is never replayed.
  Wexo_MidiLoader::OnFailReadingMidi.Add(
      [this](const std::string& songId) {
        GameSystem::Log("Chart of " + songId + " could not be read; nothing will be placed", LogLevel::Error);
        OnFinishReadingMidiResetNoteData();
      },
      this);
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  // Losing focus stops new placement through a flag of its own, separate from the game state. Both
  // resume events have to set it again, otherwise LateUpdate would keep returning early after the
  // player comes back.
  StatesManager::OnApplicationLoseFocusDuringPlaying.Add([this] { applicationAllowSpawningNotes_ = false; }, this);
  StatesManager::OnApplicationResumeFocusAfterSuspended.Add([this] { applicationAllowSpawningNotes_ = true; }, this);
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.Add([this] { applicationAllowSpawningNotes_ = true; }, this);
  SongPlayer::OnRewindStarted.Add([this](float d, float r) { RewindAllNotes(d, r); }, this);
  SongPlayer::OnEndlessModeCoroutineStarted.Add([this] { OnEndlessModeCoroutineStarted(); }, this);
  EatableCollection::OnFinishReset.Add([this] { eatableCollectionFinishedReset_ = true; }, this);
  EatableObject::OnNoteReleased.Add([this](const NoteData& n) { ReleaseActiveNote(n); }, this);
  EatableMove::OnNoteMoveFast.Add([this](const NoteData& n) { AddMoveFastNoteToList(n); }, this);
}

void EatableGenerator2::OnDisable() {
  GameplaySceneTesterSetting::OnFinishReadingValues.RemoveOwner(this);
  GameplaySceneTesterSetting::OnSettingUpdate.RemoveOwner(this);
  Wexo_MidiLoader::OnFinishReadingMidi.RemoveOwner(this);
  Wexo_MidiLoader::OnFailReadingMidi.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  StatesManager::OnApplicationLoseFocusDuringPlaying.RemoveOwner(this);
  StatesManager::OnApplicationResumeFocusAfterSuspended.RemoveOwner(this);
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.RemoveOwner(this);
  SongPlayer::OnRewindStarted.RemoveOwner(this);
  SongPlayer::OnEndlessModeCoroutineStarted.RemoveOwner(this);
  EatableCollection::OnFinishReset.RemoveOwner(this);
  EatableObject::OnNoteReleased.RemoveOwner(this);
  EatableMove::OnNoteMoveFast.RemoveOwner(this);
}

// The check keeps a duplicate that is being destroyed from clearing the reference to the instance
// in use.
void EatableGenerator2::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// Catches up on events raised before OnEnable subscribed: if tuning values or a chart are already
// there, they are taken now. The two flags keep work done by the handlers from being repeated.
void EatableGenerator2::Start() {
  if (!eatableCollection) eatableCollection = EatableCollection::instance;
  if (!isSettingRead_ && GameplaySceneTesterSetting::instance) ReadSettingValues();
  if (!isMidiRead_ && !Wexo_MidiLoader::loadedSongId().empty()) OnFinishReadingMidiResetNoteData();
}

// Reads the current tuning value, whereas placement uses songLatencySeconds_, copied at the last
// ReadSettingValues.
float EatableGenerator2::LatencySeconds() {
  return GameplaySceneTesterSetting::Latency();
}

// Without tuning values isSettingRead_ is left as it was, so before the first successful read
// LateUpdate places nothing. The limits must be stored before the lead time is worked out from
// them.
void EatableGenerator2::ReadSettingValues() {
  enableStar_ = !EnableEventGameplay;
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  if (!tuning) {
    GameSystem::Log("EatableGenerator2: no tuning values in the scene", LogLevel::Error);
    return;
  }
  noteScale_ = GameplaySceneTesterSetting::NoteScale();
  syncbarYLowerLimit_ = tuning->GetSyncPositionY();
  songLatencySeconds_ = GameplaySceneTesterSetting::Latency();
  Y_UPPER_LIMIT = GameplaySceneTesterSetting::PoolRange();
  DisableEatingVfx = SettingManager::GetBool(SettingManager::SettingName::DisableEatingVfx);
  DisableObjectInPool = SettingManager::GetBool(SettingManager::SettingName::DisableObjectInPool);
  const float speed = tuning->NotesMoveSpeed();
  // Seconds a note needs from the spawn height down to the sync bar. With an upper limit of 10, a
  // bar at -2 and speed 8 this is 12 / 8 = 1.5. A speed of zero or less gives 0 instead of a
  // division by zero.
  timeOffsetToReachSyncBar_ = speed > 0.0f ? (Y_UPPER_LIMIT - syncbarYLowerLimit_) / speed : 0.0f;
  // Must be set before InitNotePositions below, which refuses to build the lane table until both
  // settings and chart are in.
  isSettingRead_ = true;
  // Spreads the lanes with the screen ratio: the left pair moves left by r and the right pair
  // moves right by r, while o pulls the two lanes of a pair together. With points -2, 0 and 2, o =
  // 0.5 and r = 0.2, the lanes are -1.7, -0.7, 0.7 and 1.7.
  const float r = GameSystem::ratioScale - 1.0f;
  const float o = GameplaySceneTesterSetting::Offset();
  laneOneX_ = tuning->leftPointX + o - r;
  laneTwoX_ = tuning->middlePointX - o - r;
  laneThreeX_ = tuning->middlePointX + o + r;
  laneFourX_ = tuning->rightPointX - o + r;
  InitNotePositions();
}

// Replaces the chart and rewinds the bookkeeping tied to it. The loader's failure event leads here
// too, so this has to cope with an empty list.
void EatableGenerator2::OnFinishReadingMidiResetNoteData() {
  try {
    // Set before anything can throw, so it stays true after a failure. The emptied chart then
    // still gets through LateUpdate, which brings the end bar.
    isMidiRead_ = true;
    allValidNotes_ = Wexo_MidiLoader::GetNoteData();
    HelperNoteFormat* helper = HelperNoteFormat::instance.Get();
    if (!helper) throw std::runtime_error("no HelperNoteFormat in the scene");
    // Notes without a type or lane are dropped here, so a position in this list can differ from
    // the note's index field.
    std::erase_if(allValidNotes_, [helper](const NoteData& n) {
      const auto f = helper->GetNoteFormat(n);
      return f.noteType == NoteType::None || f.noteLane == LaneType::None;
    });
    // A chart ending in a long note gets an extra zero-length note at its tail. A long note at
    // 60000 ms lasting 2000 ms adds one at 62000 ms, which leaves the song length at 62000. Taking
    // last.index + 1 keeps the list in ascending index order, as the binary search in
    // GetNotePositionAtSongTime requires.
    if (!allValidNotes_.empty() && allValidNotes_.back().isLong) {
      const NoteData& last = allValidNotes_.back();
      NoteData closing;
      closing.index = last.index + 1;
      closing.noteLabel = last.noteLabel;
      closing.velocity = last.velocity;
      closing.durationMilliseconds = 0.0;
      closing.timeSinceMidiPlayed = last.timeSinceMidiPlayed + last.durationMilliseconds;
      allValidNotes_.push_back(std::move(closing));
    }
    // Does nothing yet if the settings are still unread; ReadSettingValues calls it again, so
    // whichever input arrives last builds the table.
    InitNotePositions();
    GetBonusCoinData();
    // Drops the references without releasing the objects; ClearAllActiveNotes is the method that
    // releases them.
    activeNoteObjects_.clear();
    activeNotesMovingFast_.clear();
  } catch (const std::exception& e) {
    GameSystem::Log(engine::Format("{0}", e.what()), LogLevel::Error);
    // What is left must never be a mix of two charts.
    allValidNotes_.clear();
    allValidNoteOriginalPositions_.clear();
  }
  // Runs after success and failure alike, since the cursor, cached length and eaten count belong
  // to the previous chart.
  nextNoteIndexToSpawn_ = 0;
  songLengthMS_ = 0.0f;
  songLengthUpdated_ = false;
  EatableObject::noteEatenCount = 0;
}

// Builds the table of lane x positions, parallel to allValidNotes_. Returns false, leaving the old
// table alone, until both settings and chart have been read. It has to run again whenever the
// lanes or the note list change.
bool EatableGenerator2::InitNotePositions() {
  if (!isSettingRead_ || !isMidiRead_) return false;
  allValidNoteOriginalPositions_.clear();
  allValidNoteOriginalPositions_.reserve(allValidNotes_.size());
  HelperNoteFormat* helper = HelperNoteFormat::instance.Get();
  for (const NoteData& note : allValidNotes_) {
    HelperNoteFormat::NoteFormat f;
    if (helper) f = helper->GetNoteFormat(note);
    float x = 0.0f;
    switch (f.noteLane) {
      case LaneType::One: x = laneOneX_; break;
      // Half lanes sit midway between their neighbours: lanes at -1.7 and -0.7 give -1.2.
      case LaneType::One_half: x = (laneOneX_ + laneTwoX_) / 2.0f; break;
      case LaneType::Two: x = laneTwoX_; break;
      case LaneType::Three: x = laneThreeX_; break;
      case LaneType::Three_half: x = (laneThreeX_ + laneFourX_) / 2.0f; break;
      case LaneType::Four: x = laneFourX_; break;
      case LaneType::None:
        GameSystem::Log(engine::Format("Missing lane assignment, {0} {1} {2}", TypeName(f.noteType),
                                       VelocityName(f.noteVelocity), LaneName(f.noteLane)),
                        LogLevel::Warning);
        break;
    }
    // Pushed even when no lane was found, with x = 0. Skipping an entry would shift the lanes of
    // all later notes.
    allValidNoteOriginalPositions_.push_back({x, 0.0f});
  }
  return true;
}

// The table can be shorter than the note list, for instance before the settings are read; such a
// note falls back to the centre, x = 0.
float EatableGenerator2::LaneX(std::size_t validIndex) const {
  return validIndex < allValidNoteOriginalPositions_.size() ? allValidNoteOriginalPositions_[validIndex].x : 0.0f;
}

// Height above the sync bar is speed times the time left. The chart gap is divided by pitch, but
// addedTime is real time and is not. For a note at 5000 ms, song time 3 s, added 0.5 s, speed 8
// and bar at -2: pitch 1 gives -2 + 8 * 2.5 = 18, and pitch 2 gives -2 + 8 * 1.5 = 10.
float EatableGenerator2::GetNotePositionYAtSongTime(const NoteData& note, float syncBarY, float curSongTime,
                                                    float songSpeed, float addedTime) {
  const double speed = NoteSpeed();
  const double p = std::abs(songSpeed) > 1e-6f ? songSpeed : 1.0;
  return static_cast<float>(syncBarY + speed *
                                           ((note.timeSinceMidiPlayed - static_cast<double>(curSongTime) * 1000.0) / p +
                                            static_cast<double>(addedTime) * 1000.0) /
                                           1000.0);
}

// Full placement rule, with x from the lane table and y from the time left. Latency, the player's
// remaining delay and the caller's extra time each raise the note and are not scaled by pitch. The
// subtraction is done in double and narrowed at the end, which keeps precision late in a song.
engine::Vector3 EatableGenerator2::GetNotePositionAtSongTime(const NoteData& note, float songTime,
                                                             float timeAddedToReachSyncBarInSeconds) const {
  // The note's place in the valid list gives its lane; the list is in index order.
  auto it = std::lower_bound(allValidNotes_.begin(), allValidNotes_.end(), note.index,
                             [](const NoteData& n, int index) { return n.index < index; });
  const std::size_t i = static_cast<std::size_t>(it - allValidNotes_.begin());
  // lower_bound gives the first index not below the wanted one, so equality must be checked. A
  // note outside the list, such as the end bar's with index -1, gets x = 0.
  const float x = (it != allValidNotes_.end() && it->index == note.index) ? LaneX(i) : 0.0f;
  SongPlayer* player = SongPlayer::instance.Get();
  const double delay = player ? player->DelayTimeLeft() : 0.0;
  const double v = NoteSpeed();
  const double y = syncbarYLowerLimit_ +
                   v *
                       ((note.timeSinceMidiPlayed - 1000.0 * songTime) / Pitch() + 1000.0 * songLatencySeconds_ +
                        1000.0 * delay + 1000.0 * timeAddedToReachSyncBarInSeconds) /
                       1000.0;
  return {x, static_cast<float>(y), 0.0f};
}

// Uses the song time stored by the last placement pass, so while LateUpdate returns early this
// time stands still.
engine::Vector3 EatableGenerator2::GetNotePositionRealTime(const NoteData& note) const {
  return GetNotePositionAtSongTime(note, curSongTime_, 0.0f);
}

void EatableGenerator2::LateUpdate() {
  // After every Update: the collection has slid for this frame, so a note placed now is where the
  // song time of this frame puts it.
  if (!isSettingRead_ || !isMidiRead_ || !eatableCollectionFinishedReset_ || !isInPlayingState_ ||
      generateNoteManually_ || !applicationAllowSpawningNotes_) {
    return;
  }
  GenerateNotesDuringPlaying();
  if (!songLengthUpdated_) {
    songLengthMS_ = static_cast<float>(GetSongLengthMS(allValidNotes_));
    songLengthUpdated_ = true;
  }
}

// One placement pass. It relies on the notes being in time order, which lets the loop stop at the
// first one that is too far off.
void EatableGenerator2::GenerateNotesDuringPlaying() {
  SongPlayer* player = SongPlayer::instance.Get();
  if (!player) return;
  const double s = player->GetSongTime();
  curSongTime_ = static_cast<float>(s);
  const double p = Pitch();
  const std::size_t count = allValidNotes_.size();
  if (!enableStar_) {
    starIndices.clear();
  } else if (!starGenerated) {
    GenerateStarIndices();
  }
  // Must come before the note loop: when a pattern is placed, the end bar goes behind its coins
  // and endSongBarPlaced_ tells the code below not to add another.
  GenerateBonusCoin();
  for (std::size_t i = static_cast<std::size_t>(std::max(0, nextNoteIndexToSpawn_)); i < count; ++i) {
    const NoteData& note = allValidNotes_[i];
    const double tau = note.timeSinceMidiPlayed / p / 1000.0;
    // At pitch 1 with song time 10 and a lead of 1.5, a note at 11.4 s is placed, one at 11.6 s
    // ends the loop, and one at 9.9 s is passed over because its moment has gone.
    if (tau > s + timeOffsetToReachSyncBar_) break;
    if (tau < s) continue;
    // Advanced before the object is made, so a note whose creation fails is not tried again next
    // frame. Notes passed over earlier are also left behind once a later one is placed.
    nextNoteIndexToSpawn_ = static_cast<int>(i) + 1;
    const int index = static_cast<int>(i);
    const auto star = std::find(starIndices.begin(), starIndices.end(), index);
    EatableObject* object = nullptr;
    // An event object wins over a star, and a star over an ordinary note. If the matching prefab
    // is not set, the note falls through to the next choice, so the chart keeps its beat.
    if (eventEatableIndexes.count(index) && eventEatableObject) {
      object = GenerateEventEatableObject(note);
    } else if (star != starIndices.end() && starPrefab) {
      object = GenerateStar(note, static_cast<int>(star - starIndices.begin()));
    } else {
      object = GenerateNote(note, 0.0f, curSongTime_);
    }
    if (object) activeNoteObjects_.emplace_back(object);
    if (i + 1 == count && !endSongBarPlaced_) GenerateEndSongBar(&note, object);
  }
  if (endSongBarPlaced_) return;
  // Nothing left to place (an empty chart, or the last notes went by during a stall): the bar still
  // comes, so the run ends by itself.
  const bool allPlaced = nextNoteIndexToSpawn_ >= static_cast<int>(count);
  const bool lastPassed = count > 0 && allValidNotes_.back().timeSinceMidiPlayed / p / 1000.0 < s;
  if (count == 0 || allPlaced || lastPassed) GenerateEndSongBar(count > 0 ? &allValidNotes_.back() : nullptr, nullptr);
}

// Picks a pool from the note's format, takes an object at the computed place and prepares it.
// Returns null after logging when the helper or an object is missing, so callers must check. The
// object is not added to activeNoteObjects_ here; that is the caller's part.
EatableObject* EatableGenerator2::GenerateNote(const NoteData& note, float timeAdded, float songTime) {
  HelperNoteFormat* helper = HelperNoteFormat::instance.Get();
  if (!helper) {
    GameSystem::Log("Generate note: no HelperNoteFormat for " + note.ToString(), LogLevel::Error);
    return nullptr;
  }
  const HelperNoteFormat::NoteFormat f = helper->GetNoteFormat(note);
  // Long notes have their own pool and heavy short notes another; other formats, including Mini
  // and Special, share the short pool.
  if (f.noteType == NoteType::Long) {
    poolType_ = PoolType::Long;
  } else if (f.noteType == NoteType::Short && f.noteVelocity == HelperNoteFormat::Velocity::Heavy) {
    poolType_ = PoolType::Heavy;
  } else {
    poolType_ = PoolType::Short;
  }
  // With no added time the songTime argument is replaced by curSongTime_. The argument counts just
  // for a nonzero timeAdded, as in the endless break, which passes song time 0 and 3 s.
  if (ApproximatelyZero(timeAdded)) {
    songTime = curSongTime_;
    timeAdded = 0.0f;
  } else {
    GameSystem::Log("Added time in generate note " + note.ToString(), LogLevel::Warning);
  }
  const engine::Vector3 position = GetNotePositionAtSongTime(note, songTime, timeAdded);
  EatableObject* object = nullptr;
  switch (poolType_) {
    case PoolType::Long:
      object = longNotePool ? longNotePool(position, note) : nullptr;
      if (!object) {
        GameSystem::Log("Null instance", LogLevel::Error);
        return nullptr;
      }
      break;
    case PoolType::Heavy:
      if (ShortNotePool* pool = heavyNotePool.Get()) object = pool->Get(position);
      break;
    case PoolType::Short:
      if (ShortNotePool* pool = shortNotePool.Get()) object = pool->Get(position);
      break;
  }
  if (!object) {
    GameSystem::Log("Generate note: no object for " + note.ToString(), LogLevel::Error);
    return nullptr;
  }
  // The long pool was given the note together with the position, so InitNote is called here for
  // the other two pools. The order number falls as the index rises: note 0 gets 999 and note 10
  // gets 989.
  if (poolType_ != PoolType::Long) {
    object->InitNote(note, HelperNoteFormat::IsLeftLane(f));
    noteRenderOder_ = 999 - note.index;
    object->SetLayer(EatableObject::NOTE_LAYER_NAME, noteRenderOder_);
  }
  object->transform().SetLocalScale({noteScale_, noteScale_, 1.0f});
  if (GameSystem::WouldLog(LogLevel::Debug)) GameSystem::Log("Generate note " + note.ToString(), LogLevel::Debug);
  return object;
}

// Places the bar behind the last note. If that note's object exists, the bar is measured from it;
// otherwise its height comes from the chart time. lastNote may be null for an empty chart.
void EatableGenerator2::GenerateEndSongBar(const NoteData* lastNote, EatableObject* lastObject) {
  // Set before the checks below, so a missing template or failed build is logged once rather than
  // each frame.
  endSongBarPlaced_ = true;
  if (!endSongBarPrefab) {
    GameSystem::Log("EatableGenerator2: no end-of-song bar template, the song cannot end by itself", LogLevel::Error);
    return;
  }
  EatableCollection* collection = eatableCollection.Get();
  engine::GameObject* bar = endSongBarPrefab(collection ? collection->gameObject() : nullptr);
  if (!bar) {
    GameSystem::Log("EatableGenerator2: the end-of-song bar could not be made", LogLevel::Error);
    return;
  }
  const float v = NoteSpeed();
  NoteData barNote;
  barNote.index = -1;
  barNote.noteLabel = "EndSong";
  float y = 0.0f;
  float z = 0.0f;
  if (lastObject && lastNote) {
    const engine::Vector3 o = lastObject->transform().position();
    y = o.y + v * TIME_FROM_LAST_NOTE_TO_END_SONG_BAR;
    // A long note's body extends beyond its own position, so the scaled collider height is added
    // to put the bar past its tail.
    if (lastNote->isLong) {
      if (auto* box = lastObject->GetComponent<engine::BoxCollider2D>())
        y += box->size.y * lastObject->transform().lossyScale().y;
    }
    z = o.z;
    barNote.timeSinceMidiPlayed = lastNote->timeSinceMidiPlayed + 1000.0;
  } else {
    // A long last note at 60000 ms lasting 2000 ms gives 63000, and an empty chart gives 1000.
    const double end =
        lastNote ? lastNote->timeSinceMidiPlayed + (lastNote->isLong ? lastNote->durationMilliseconds : 0.0) + 1000.0
                 : 1000.0;
    barNote.timeSinceMidiPlayed = end;
    y = GetNotePositionAtSongTime(barNote, curSongTime_, 0.0f).y;
    // A bar whose time went by still has to cross the sync bar to end the song.
    y = std::max(y, syncbarYLowerLimit_ + v * kLateEndBarLeadSeconds);
  }
  bar->transform().SetPosition({0.0f, y, z});
  if (EatableObject* eatable = bar->GetComponent<EatableObject>()) eatable->noteData = barNote;
  // The bar is tracked here and not in activeNoteObjects_, which is why RewindAllNotes moves it
  // separately.
  endSongBarInstance_ = engine::Ref<engine::GameObject>(bar);
}

// Removes a released note from both lists, matching by index, and reports when it was the chart's
// last. References whose object is gone are erased along the way, so the loops step forward just
// when nothing was erased.
void EatableGenerator2::ReleaseActiveNote(const NoteData& note) {
  for (auto it = activeNotesMovingFast_.begin(); it != activeNotesMovingFast_.end();) {
    EatableObject* e = it->Get();
    if (!e) {
      GameSystem::Log("Manage objects here.", LogLevel::Error);
      it = activeNotesMovingFast_.erase(it);
      continue;
    }
    if (e->noteData.index == note.index) {
      activeNotesMovingFast_.erase(it);
      break;
    }
    ++it;
  }
  if (!allValidNotes_.empty() && note.index == allValidNotes_.back().index) {
    GameSystem::Log("Last note of the song hit the cat.", LogLevel::Debug);
    OnSongLastNoteReleased.Invoke();
  }
  for (std::size_t i = 0; i < activeNoteObjects_.size();) {
    EatableObject* e = activeNoteObjects_[i].Get();
    if (!e) {
      GameSystem::Log("Manage objects here.", LogLevel::Error);
      activeNoteObjects_.erase(activeNoteObjects_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // An object carrying LastNoteHitSignifier, given to a lap's last note in the endless break,
    // stays in the active list after its release.
    if (e->noteData.index == note.index && !e->GetComponent<LastNoteHitSignifier>()) {
      activeNoteObjects_.erase(activeNoteObjects_.begin() + static_cast<std::ptrdiff_t>(i));
      // AddMoveFastNoteToList does not check for duplicates and the first loop erases a single
      // match, so remaining entries for this object are cleared here.
      std::erase_if(activeNotesMovingFast_, [e](const engine::Ref<EatableObject>& r) { return r.Get() == e; });
      return;
    }
    ++i;
  }
}

void EatableGenerator2::AddMoveFastNoteToList(const NoteData& note) {
  for (const auto& ref : activeNoteObjects_) {
    EatableObject* e = ref.Get();
    if (e && e->noteData.index == note.index) {
      activeNotesMovingFast_.push_back(ref);
      return;
    }
  }
}

// Walks a copy because ReleaseActiveNote erases from the member list when OnNoteReleased is
// raised; a release that raises it would otherwise invalidate the iteration.
void EatableGenerator2::ClearAllActiveNotes() {
  const std::vector<engine::Ref<EatableObject>> live = activeNoteObjects_;
  for (const auto& ref : live) {
    if (EatableObject* e = ref.Get()) e->TryRelease();
  }
  activeNoteObjects_.clear();
  activeNotesMovingFast_.clear();
}

void EatableGenerator2::RewindAllNotes(float rewindDuration, float rewindPosition) {
  // In an endless break the replay's audio starts only when the break is over: the notes are due
  // that much later, as when they were placed with the whole break added.
  float added = 0.0f;
  SongPlayer* player = SongPlayer::instance.Get();
  if (player && player->IsDuringEndlessModeBreak()) {
    added = player->DelayTimeLeft();
    GameSystem::Log(engine::Format("Added time = {0}", added), LogLevel::Debug);
  }
  GameSystem::Log("Start Rewinding All notes", LogLevel::Debug);
  const float v = NoteSpeed();
  // The same latency as placement and the drift check: after the rewind each note is where the
  // placement rule puts it at the rewind position.
  const float latency = songLatencySeconds_;
  for (const auto& ref : activeNoteObjects_) {
    EatableObject* e = ref.Get();
    if (!e) continue;
    e->Enable();
    if (EatableMove* m = e->move.Get())
      m->StartRewinding(rewindDuration, rewindPosition, syncbarYLowerLimit_, v, added + latency);
  }
  activeNotesMovingFast_.clear();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  // Falls back to the tuned rewind time, then to 1 s, when no positive duration is given. The coin
  // pattern and end bar use it to rise by d * v: 1.5 s at speed 8 lifts them 12 units.
  const float d = rewindDuration > 0.0f ? rewindDuration : (tuning ? tuning->RewindTime() : 1.0f);
  if (engine::GameObject* pattern = coinPatternInstance_.Get()) {
    const engine::Vector3 q = pattern->transform().position();
    engine::Tweens::Move(pattern->transform(), {q.x, q.y + d * v}, d).SetEase(engine::Ease::Linear).SetUpdate(true);
  }
  engine::GameObject* bar = endSongBarInstance_.Get();
  if (!bar) {
    if (endSongBarPlaced_) GameSystem::Log("Cannot rewind end song bar null object ", LogLevel::Error);
    return;
  }
  const engine::Vector3 own = transform().position();
  const engine::Vector3 p = bar->transform().position();
  engine::Tweens::Move(bar->transform(), {own.x, p.y + d * v}, d).SetEase(engine::Ease::Linear).SetUpdate(true);
}

// Starts another lap by placing the opening notes at once, far enough up to cover the break. The
// lead time and lanes are recomputed first because the speed may have changed between laps.
// coinPatternPlaced is left alone, so a pattern already placed is not repeated for the lap.
void EatableGenerator2::OnEndlessModeCoroutineStarted() {
  // Holds LateUpdate off while notes are placed by hand. Both ways out of this method must clear
  // it, or no further notes would be placed.
  generateNoteManually_ = true;
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float speed = NoteSpeed();
  if (tuning && speed > 0.0f) timeOffsetToReachSyncBar_ = (Y_UPPER_LIMIT - syncbarYLowerLimit_) / speed;
  if (!InitNotePositions()) {
    GameSystem::Log("Fail to init note after reset speed", LogLevel::Error);
    generateNoteManually_ = false;
    return;
  }
  if (EatableCollection* collection = eatableCollection.Get()) collection->OnEndlessModeCoroutineStarted();
  useNormalDelayInRewind_ = false;
  nextNoteIndexToSpawn_ = 0;
  // Every lap ends by its own marker: the last note when it comes in the break, else a new bar.
  if (engine::GameObject* oldBar = endSongBarInstance_.Get()) engine::GameObject::Destroy(oldBar);
  endSongBarInstance_.Reset();
  endSongBarPlaced_ = false;
  const double p = Pitch();
  for (std::size_t i = 0; i < allValidNotes_.size(); ++i) {
    const NoteData& note = allValidNotes_[i];
    // The window is the normal lead plus the break: with a lead of 1.5 s, notes up to 4.5 s into
    // the song are placed now. The cursor then stands after them, so LateUpdate carries on from
    // there without duplicates.
    if (note.timeSinceMidiPlayed / p / 1000.0 > timeOffsetToReachSyncBar_ + kEndlessModeTimeBreak) break;
    nextNoteIndexToSpawn_ = static_cast<int>(i) + 1;
    // Calls GenerateNote directly, so star and event picks falling in this stretch appear as
    // ordinary notes.
    EatableObject* object = GenerateNote(note, kEndlessModeTimeBreak, 0.0f);
    if (!object) continue;
    // Holds off the note's position sync for the break and 0.2 s more, since its height already
    // includes the wait.
    if (EatableMove* m = object->move.Get()) m->DelaySyncFor(kEndlessModeTimeBreak + 0.2f);
    activeNoteObjects_.emplace_back(object);
    // A song short enough to fit in the window ends by its last note: the marker component goes on
    // it, and setting endSongBarPlaced_ keeps a bar from being added.
    if (i + 1 == allValidNotes_.size()) {
      object->gameObject()->AddComponent<LastNoteHitSignifier>();
      endSongBarPlaced_ = true;
      GameSystem::Log("Last note generated during Endless Mode break, " + note.ToString(), LogLevel::Error);
    }
  }
  generateNoteManually_ = false;
}

// Home and Restart rearm the run, and Playing lets LateUpdate place notes. Other states merely
// stop placement and leave the cursor, so returning to Playing continues from the same note.
void EatableGenerator2::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Restart:
      ResetNotes();
      if (EnableEventGameplay) ProcessEventEatableIndexes();
      isInPlayingState_ = false;
      useNormalDelayInRewind_ = true;
      break;
    case GameState::Playing: isInPlayingState_ = true; break;
    default: isInPlayingState_ = false; break;
  }
}

void EatableGenerator2::ResetNotes() {
  // Blocks placement until the collection reports that its reset is finished. Objects placed
  // earlier would be positioned against a parent that is still to be moved.
  eatableCollectionFinishedReset_ = false;
  GameSystem::Log(name() + " reset", LogLevel::Warning);
  nextNoteIndexToSpawn_ = 0;
  coinPatternPlaced = false;
  if (engine::GameObject* pattern = coinPatternInstance_.Get()) engine::GameObject::Destroy(pattern);
  coinPatternInstance_.Reset();
  starGenerated = false;
  endSongBarPlaced_ = false;
  endSongBarInstance_.Reset();
  songLengthUpdated_ = false;
  songLengthMS_ = 0.0f;
}

// Zero doubles as "not computed yet", so code that changes the chart must put the cache back to
// zero. An empty chart has length 0 and is simply recomputed on each call.
float EatableGenerator2::SongLengthMS() {
  if (songLengthMS_ == 0.0f) songLengthMS_ = static_cast<float>(GetSongLengthMS(allValidNotes_));
  return songLengthMS_;
}

// End of the last note in chart milliseconds, not adjusted for pitch: a start of 60000 and a
// duration of 2000 give 62000. It takes the final element as the one that ends the song.
double EatableGenerator2::GetSongLengthMS(const std::vector<NoteData>& notes) {
  if (notes.empty()) return 0.0;
  return notes.back().timeSinceMidiPlayed + notes.back().durationMilliseconds;
}

// Stores the builder and the limit without choosing notes; existing picks stay until
// ProcessEventEatableIndexes runs again.
void EatableGenerator2::SetEventGameplay(engine::Prefabs::Builder eatableObjectPrefab, int maxToken) {
  eventEatableObject = std::move(eatableObjectPrefab);
  maxTokenPerSong = maxToken;
}

// Maps a fraction of the song, above 0 and up to 1, to a position in allNotes that is not in
// ignoredIndices. Returns -1 for an empty list, a fraction out of range, or when all notes are
// taken.
int EatableGenerator2::FindStarIndex(float starPosition, const std::vector<NoteData>& allNotes,
                                     const std::vector<int>& ignoredIndices) {
  const auto ignored = [&](int index) {
    return std::find(ignoredIndices.begin(), ignoredIndices.end(), index) != ignoredIndices.end();
  };
  if (allNotes.empty()) return -1;
  const int last = static_cast<int>(allNotes.size()) - 1;
  // A star at the very end takes the last free note, long or short, without a time search.
  if (starPosition == 1.0f) {
    for (int i = last; i >= 0; --i) {
      if (!ignored(i)) return i;
    }
    return -1;
  }
  if (starPosition <= 0.0f || starPosition > 1.0f) {
    GameSystem::Log(engine::Format("Invalid starPosition = {0}", starPosition), LogLevel::Error);
    return -1;
  }
  const double first = allNotes.front().timeSinceMidiPlayed;
  const double span = GetSongLengthMS(allNotes) - first;
  // With the first note at 1000 ms and the song ending at 61000 ms, a fraction of 0.5 aims at 1000
  // + 60000 * 0.5 = 31000 ms.
  const float target = static_cast<float>(first + span * starPosition);
  // The fallback when no eligible note starts before the target: the note at index 1, or the
  // first one after it that holds no star yet.
  const auto fallback = [&] {
    for (int i = std::min(1, last); i <= last; ++i) {
      if (!ignored(i)) return i;
    }
    return -1;
  };
  int result = -1;
  // Short notes are preferred: the latest free one starting no later than the target wins,
  // provided another free short note follows after the target.
  for (int i = 0; i <= last; ++i) {
    const NoteData& n = allNotes[static_cast<std::size_t>(i)];
    if (n.isLong || ignored(i)) continue;
    if (n.timeSinceMidiPlayed > target) return result >= 0 ? result : fallback();
    result = i;
  }
  // Reached when no free short note starts after the target. The latest free long note starting by
  // then replaces the short result; without one, the short result stands.
  for (int i = 0; i <= last; ++i) {
    const NoteData& n = allNotes[static_cast<std::size_t>(i)];
    if (!n.isLong || ignored(i)) continue;
    if (n.timeSinceMidiPlayed > target) break;
    result = i;
  }
  return result >= 0 ? result : fallback();
}

// Turns star notes into fractions of the song, measured at the end of each note. With a first note
// at 1000 ms and an end at 61000 ms, a star note at 31000 ms with no duration gives 0.5.
void EatableGenerator2::GetStarRelativePositions(const std::vector<int>& indices, const std::vector<NoteData>& notes,
                                                 std::vector<float>& out) {
  out.clear();
  if (notes.empty()) return;
  const double first = notes.front().timeSinceMidiPlayed;
  const double span = GetSongLengthMS(notes) - first;
  for (int index : indices) {
    // FindStarIndex can return -1, and that stops the conversion here. Thus out may be shorter
    // than indices, and readers must go by its own size.
    if (index < 0 || index >= static_cast<int>(notes.size())) {
      GameSystem::Log("Invalid index", LogLevel::Error);
      return;
    }
    const NoteData& n = notes[static_cast<std::size_t>(index)];
    // A song that is one instant long has every star at its end.
    const double at = span > 0.0 ? (n.timeSinceMidiPlayed + n.durationMilliseconds - first) / span : 1.0;
    out.push_back(static_cast<float>(std::clamp(at, 0.0, 1.0)));
  }
}

// Runs once until ResetNotes clears starGenerated. A pick of -1 stays in starIndices to keep the
// slots aligned with StarPositions; it matches no note in the placement loop.
void EatableGenerator2::GenerateStarIndices() {
  starGenerated = true;
  starIndices.clear();
  // The picks made so far are passed as the ignored list, so two stars can't land on the same
  // note.
  for (float position : StarPositions) starIndices.push_back(FindStarIndex(position, allValidNotes_, starIndices));
  GetStarRelativePositions(starIndices, allValidNotes_, starRelativePositions);
  OnStarRelativePositionUpdated.Invoke(starRelativePositions);
  for (int index : starIndices) GameSystem::Log(engine::Format("Generate star indices = {0}", index), LogLevel::Debug);
}

// Shared setup for stars and event objects, which are built from prefabs instead of taken from the
// note pools. It takes charge of the object: one without an EatableObject is destroyed and null is
// returned.
EatableObject* EatableGenerator2::PlaceSpecial(engine::GameObject* object, const NoteData& note) {
  if (!object) return nullptr;
  EatableObject* eatable = object->GetComponent<EatableObject>();
  if (!eatable) {
    engine::GameObject::Destroy(object);
    return nullptr;
  }
  // Positioned before activation, so code that runs on becoming active already finds the object in
  // its place.
  object->transform().SetPosition(GetNotePositionAtSongTime(note, curSongTime_, 0.0f));
  object->SetActive(true);
  HelperNoteFormat::NoteFormat f;
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) f = helper->GetNoteFormat(note);
  eatable->InitNote(note, HelperNoteFormat::IsLeftLane(f));
  noteRenderOder_ = 999 - note.index;
  eatable->SetLayer(EatableObject::NOTE_LAYER_NAME, noteRenderOder_);
  eatable->isActive = false;
  eatable->Enable();
  if (EatableMove* m = eatable->move.Get()) m->GetVars();
  object->transform().SetLocalScale({noteScale_, noteScale_, 1.0f});
  return eatable;
}

// The caller must have checked that starPrefab is set, since it is called here directly.
// starNumber is the slot in starIndices, which follows the order of StarPositions. The cast yields
// null for a failed build, so nothing is written then.
EatableObject* EatableGenerator2::GenerateStar(const NoteData& note, int starNumber) {
  GameSystem::Log("Generate star here", LogLevel::Debug);
  EatableCollection* collection = eatableCollection.Get();
  EatableObject* star = PlaceSpecial(starPrefab(collection ? collection->gameObject() : nullptr), note);
  if (auto* s = dynamic_cast<EatableStar*>(star)) s->starIndex = starNumber;
  return star;
}

EatableObject* EatableGenerator2::GenerateEventEatableObject(const NoteData& note) {
  EatableCollection* collection = eatableCollection.Get();
  return PlaceSpecial(eventEatableObject(collection ? collection->gameObject() : nullptr), note);
}

// Draws random distinct notes to carry event objects, leaving out long notes and those in
// starIndices.
void EatableGenerator2::ProcessEventEatableIndexes() {
  eventEatableIndexes.clear();
  // At least five notes stay ordinary: 8 notes with a limit of 10 give 3 picks. The size is cast
  // to int before subtracting, so 4 notes give -1 and the loop does not run, where unsigned
  // arithmetic would wrap to a huge count.
  const int count = std::min(static_cast<int>(allValidNotes_.size()) - 5, maxTokenPerSong.value());
  std::vector<int> candidates;
  for (std::size_t i = 0; i < allValidNotes_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (allValidNotes_[i].isLong) continue;
    if (std::find(starIndices.begin(), starIndices.end(), index) != starIndices.end()) continue;
    candidates.push_back(index);
  }
  for (int k = 0; k < count && !candidates.empty(); ++k) {
    // The result is used directly as an array position, so the upper bound has to be exclusive.
    // Erasing the pick afterwards prevents drawing it twice.
    const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
    eventEatableIndexes.insert(candidates[static_cast<std::size_t>(pick)]);
    candidates.erase(candidates.begin() + pick);
  }
}

// Places the coin pattern beyond the last note on the first pass with a chart and a prefab, a
// whole song ahead, and lets the slide bring it down.
void EatableGenerator2::GenerateBonusCoin() {
  if (coinPatternPlaced || !coinPatternPrefab || allValidNotes_.empty()) return;
  GameSystem::Log(engine::Format("Generate bonus coin here. Cur song time = {0}", curSongTime_), LogLevel::Warning);
  // Set before the build, so a failed pattern is not retried each frame; ResetNotes clears it for
  // the next run.
  coinPatternPlaced = true;
  const NoteData& last = allValidNotes_.back();
  const float latency = songLatencySeconds_;
  GameSystem::Log(engine::Format("Latency = {0}", latency), LogLevel::Warning);
  const std::optional<SongSource> song = SongSource::Current();
  const float firstDelay = song ? static_cast<float>(song->firstDelayTime) : 0.0f;
  const float v = NoteSpeed();
  // Measured from one second before the song starts, with latency, the first delay and a further
  // second added. A last note at 60000 ms, latency 0.1, first delay 0.4, pitch 1, speed 8 and bar
  // at -2 give -2 + 8 * 62.5 = 498; the note's duration and the spawn gap come on top.
  const float y = GetNotePositionYAtSongTime(last, syncbarYLowerLimit_, -1.0f, static_cast<float>(Pitch()),
                                             latency + firstDelay + 1.0f) +
                  v * (TIME_SPAWN_AFTER_LAST_NOTE + static_cast<float>(last.durationMilliseconds / 1000.0));
  EatableCollection* collection = eatableCollection.Get();
  engine::GameObject* pattern = coinPatternPrefab(collection ? collection->gameObject() : nullptr);
  if (!pattern) return;
  pattern->transform().SetPosition({0.0f, y, 0.0f});
  pattern->transform().SetRotation(0.0f);
  coinPatternInstance_ = engine::Ref<engine::GameObject>(pattern);
  // Ends up as the height of the highest coin, or the pattern's own height if no coin lies above
  // it.
  float top = y;
  if (BonusCoinPattern* coins = pattern->GetComponent<BonusCoinPattern>()) {
    coins->Enable();
    coins->UpdateLanePositionX(laneOneX_, laneTwoX_, laneThreeX_, laneFourX_);
    for (const auto& coin : coins->GetCoins()) {
      if (BonusCoin* c = coin.Get()) top = std::max(top, c->transform().position().y);
    }
  } else {
    GameSystem::Log("Missing coin pattern script in _coinPatternPrefab", LogLevel::Error);
  }
  // The bar rides behind the last coin, so a run with coins still ends with the basket.
  if (endSongBarPlaced_ || !endSongBarPrefab) return;
  // Claims the end bar for the pattern, so the note loop that follows in the same pass does not
  // place its own. When the template is missing, the flag is still unset and GenerateEndSongBar
  // logs the problem.
  endSongBarPlaced_ = true;
  engine::GameObject* bar = endSongBarPrefab(collection ? collection->gameObject() : nullptr);
  if (!bar) return;
  bar->transform().SetPosition({0.0f, top + v * TIME_FROM_LAST_NOTE_TO_END_SONG_BAR, 0.0f});
  if (EatableObject* eatable = bar->GetComponent<EatableObject>()) {
    NoteData barNote;
    barNote.index = -1;
    barNote.noteLabel = "EndSong";
    barNote.timeSinceMidiPlayed = last.timeSinceMidiPlayed + last.durationMilliseconds + 2000.0;
    eatable->noteData = barNote;
  }
  endSongBarInstance_ = engine::Ref<engine::GameObject>(bar);
}

// Counts the coins listed by the placed pattern, not chart notes. It is 0 before a pattern exists,
// after a reset, or when the pattern has no BonusCoinPattern.
int EatableGenerator2::CountNote() const {
  engine::GameObject* pattern = coinPatternInstance_.Get();
  BonusCoinPattern* coins = pattern ? pattern->GetComponent<BonusCoinPattern>() : nullptr;
  return coins ? static_cast<int>(coins->GetCoins().size()) : 0;
}
