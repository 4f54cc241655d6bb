/*
 * Drives a run by reacting to events instead of updating each frame: touches, the chart, eaten
 * notes, floor hits and state changes all arrive through the subscriptions made in OnEnable. Touch
 * handlers mark a half as held and try to start play, which works only after EnableCheckingInput
 * has opened the start test. A note on the floor is either forgiven or passed to LoseHealth, which
 * asks StatesManager for the next state. The announced state comes back to OnGameStateChanged,
 * which resets the miss timers, steers the idle animations and opens or closes the start test.
 * Eaten notes separately advance the song progress.
 */
#include "run/GameplaySceneManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatCharacter.h"
#include "run/CatSwipeControl.h"
#include "run/CharacterAnimation.h"
#include "run/ExtraHeartManager.h"
#include "run/LifeManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/ImpactAudio.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"
#include "track/VFXFloor.h"
#include "track/chart/Wexo_MidiLoader.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

// The first instance to wake keeps the role, and a later one destroys its own game object.
// OnEnable and Start compare against instance again, so that a duplicate neither subscribes nor
// starts a run.
void GameplaySceneManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<GameplaySceneManager>(this);
  currentLifes = GameplaySceneTesterSetting::RunLifeCount();
}

// Each subscription names this object as its owner, which is the key OnDisable uses to remove it.
// The lambdas capture this directly, so a subscription added here needs its matching RemoveOwner
// there, or the event could call into a destroyed object.
void GameplaySceneManager::OnEnable() {
  if (instance.Get() != this) return;
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  CatSwipeControl::OnPointerLeftDown.Add([this] { OnPointerDown(true); }, this);
  CatSwipeControl::OnPointerRightDown.Add([this] { OnPointerDown(false); }, this);
  CatSwipeControl::OnPointerLeftMove.Add([this](engine::Vector2) { OnPointerMove(true); }, this);
  CatSwipeControl::OnPointerRightMove.Add([this](engine::Vector2) { OnPointerMove(false); }, this);
  CatSwipeControl::OnPointerLeftUp.Add([this] { OnPointerUp(true); }, this);
  CatSwipeControl::OnPointerRightUp.Add([this] { OnPointerUp(false); }, this);
  SongPlayer::OnRewindFinish.Add([this] { CompleteRewindCheckInput(); }, this);
  SongPlayer::OnEndlessModeCoroutineStarted.Add([this] { ResetValuesForEndlessMode(); }, this);
  Wexo_MidiLoader::OnFinishReadingMidi.Add([this](const std::vector<NoteData>& n) { OnLoadingMidiCompleted(n); }, this);
  CatBodyLogicCollision::OnCatEatANote.Add([this](const NoteData& n) { UpdateLastEatenNote(n); }, this);
  // The floor line announces each note that reaches it once; the run judges it.
  VFXFloor::OnObjectHitFloor.Add([this](EatableObject& e) { ObjectHitFloor(e); }, this);
  AdsManager::OnBannerAdsShow.Add(
      [this](bool visible, AdsManager::BannerSize size) { OnBannerVisibilityChanged(visible, size.height); }, this);
  // The hook is taken only when it is free, and hookedScore_ remembers that this object took it.
  // The lambda captures nothing and looks up ScoresManager on each call, so points added while no
  // manager exists are dropped.
  if (!EatableObject::scoreHook) {
    EatableObject::scoreHook = [](int add) {
      if (ScoresManager* scores = ScoresManager::instance.Get()) scores->AddScoreCurrentSong(add);
    };
    hookedScore_ = true;
  }
}

void GameplaySceneManager::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  AdsManager::OnBannerAdsShow.RemoveOwner(this);
  CatSwipeControl::OnPointerLeftDown.RemoveOwner(this);
  CatSwipeControl::OnPointerRightDown.RemoveOwner(this);
  CatSwipeControl::OnPointerLeftMove.RemoveOwner(this);
  CatSwipeControl::OnPointerRightMove.RemoveOwner(this);
  CatSwipeControl::OnPointerLeftUp.RemoveOwner(this);
  CatSwipeControl::OnPointerRightUp.RemoveOwner(this);
  SongPlayer::OnRewindFinish.RemoveOwner(this);
  SongPlayer::OnEndlessModeCoroutineStarted.RemoveOwner(this);
  Wexo_MidiLoader::OnFinishReadingMidi.RemoveOwner(this);
  CatBodyLogicCollision::OnCatEatANote.RemoveOwner(this);
  VFXFloor::OnObjectHitFloor.RemoveOwner(this);
  // Only the object that installed the hook clears it, so a hook set by someone else survives this
  // object being disabled.
  if (hookedScore_) EatableObject::scoreHook = nullptr;
  hookedScore_ = false;
}

void GameplaySceneManager::OnDestroy() {
  // A duplicate being destroyed must leave the pointer to the real instance alone.
  if (instance.Get() == this) instance.Reset();
}

void GameplaySceneManager::Start() {
  if (instance.Get() != this) return;
  // The chart may have been read before OnEnable subscribed, in which case its event was missed.
  // The stored notes are then taken here, and isMidiLoaded keeps a chart that did arrive by event
  // from being taken twice.
  if (!isMidiLoaded && !Wexo_MidiLoader::GetNoteData().empty()) OnLoadingMidiCompleted(Wexo_MidiLoader::GetNoteData());
  GameSystem::Log(engine::Format("Checkpoint:Gameplay start: {0}", engine::Time::realtimeSinceStartup()),
                  LogLevel::Debug);
  isPlaying = false;
  StartLife();
  // The first frame ends before the listeners run, as they expect both cats in place.
  engine::Tweens::DelayedCall(0.0f, [] {
    for (const auto& fn : OnGameLoaded) {
      if (fn) fn();
    }
  }).SetTarget(this);
}

void GameplaySceneManager::StartLife() {
  if (SettingManager::GetBool(SettingName::BoosterExtraHeartActive)) {
    GameSystem::Log("Activate extra hearts on Gameplay Scene manager in start", _debugLevel);
  }
  currentLifes = GameplaySceneTesterSetting::RunLifeCount();
  InitializeLifeIcons(currentLifes);
}

void GameplaySceneManager::InitializeLifeIcons(int count) {
  if (LifeManager* lives = lifeManager.Get()) lives->Initialize(count);
}

// Accepts only a positive amount and a life count that is not negative; otherwise nothing changes
// and the result is false. Zero lives can still be raised: 0 plus 1 gives 1 and rebuilds the icons
// for that total.
bool GameplaySceneManager::AddTotalLife(int add) {
  if (add <= 0) {
    GameSystem::Log("Cannot add life <= 0 ", LogLevel::Error);
    return false;
  }
  if (currentLifes < 0) {
    GameSystem::Log(engine::Format("Cannot add life when current life = {0} ", currentLifes), LogLevel::Error);
    return false;
  }
  currentLifes += add;
  InitializeLifeIcons(currentLifes);
  return true;
}

// Refills without looking at event gameplay. ResetGame and ResetLivesOnRevive make that check
// themselves.
void GameplaySceneManager::ResetTotalLife() {
  currentLifes = GameplaySceneTesterSetting::RunLifeCount();
  InitializeLifeIcons(currentLifes);
}

// Lives are refilled on a revive only while the extra-heart booster is active and outside event
// gameplay. In other cases the count stays as the last miss left it.
void GameplaySceneManager::ResetLivesOnRevive() {
  if (EnableEventGameplay) return;
  const ExtraHeartManager* booster = ExtraHeartManager::instance.Get();
  if (booster && booster->IsActive()) ResetTotalLife();
}

void GameplaySceneManager::ResetGame() {
  if (EnableEventGameplay) return;
  const int lives = GameplaySceneTesterSetting::RunLifeCount();
  GameSystem::Log(engine::Format("{0} reset game, old life = {1},", name(), currentLifes) +
                      engine::Format(" new life = {0}", lives),
                  _debugLevel);
  currentLifes = lives;
  if (LifeManager* icons = lifeManager.Get()) icons->Initialize(lives);
}

void GameplaySceneManager::ObjectHitFloor(EatableObject& eatable) {
  if (ImpactAudio* impact = ImpactAudio::instance.Get()) impact->PlayImpact();
  eatable.OnCollidingWithFLoor();
  // Two separate graces can forgive a miss: CheckInvincible compares chart times, while
  // ignoreNoteHit is a timed flag raised by the previous judged miss. Either one is enough to skip
  // LoseHealth.
  if (CheckInvincible(eatable) || ignoreNoteHit) {
    GameSystem::Log("Invincible", LogLevel::Error);
  } else {
    LoseHealth(eatable);
  }
  GameSystem::Log(eatable.name() + " On Player Lose health", _warningLevel);
}

// Measures the grace in chart time, from the last judged miss to this note. With a setting of 2
// the window is 2000 ms: after a miss at 10000, a note at 11500 is forgiven, but one at 12000
// counts because the comparison is strict. Settings above 9.9 forgive without a time limit. The
// note carrying LastNoteHitSignifier gets no grace here, though ignoreNoteHit can still spare it.
bool GameplaySceneManager::CheckInvincible(const EatableObject& eatable) const {
  if (eatable.GetComponent<LastNoteHitSignifier>()) return false;
  const float t = SettingManager::GetFloat(SettingName::InvincibleTime);
  if (t > 9.9f) return true;
  const double window = static_cast<double>(t * 1000.0f);
  return eatable.noteData.timeSinceMidiPlayed - lastMissedMidiTimeDouble < window;
}

void GameplaySceneManager::LoseHealth(const EatableObject& eatable) {
  // Stored before the outcome is known, so the grace window starts at this note even when the
  // state change is refused.
  lastMissedMidiTimeDouble = eatable.noteData.timeSinceMidiPlayed;
  StatesManager* states = StatesManager::instance.Get();
  const bool tutorial = SongManager::isTutorial;
  // The life is taken only with a change the machine accepts, so a refused change costs nothing.
  const int after = (tutorial || EnableEventGameplay) ? currentLifes : currentLifes - 1;
  // Event gameplay forces zero, so one miss leads straight to the revive offer without touching
  // currentLifes. In a normal run, 2 lives leave 1 and lead to Missed, while 1 life leaves 0 and
  // leads to ShowRevive. A tutorial keeps its lives, so it goes to Missed as long as it has any.
  const int remaining = EnableEventGameplay ? 0 : after;
  // Sent before the state changes, so the screens of that state already count this failure (the
  // extra hearts are offered by it).
  if (EnableEventGameplay || remaining <= 0 || tutorial) AnalyticsManager::SongFail();
  bool accepted = false;
  if (states) {
    const int before = currentLifes;
    // The new count and icons are in place before the change is requested, so code reacting to the
    // new state reads the reduced number. A refusal puts both back below.
    currentLifes = after;
    if (LifeManager* icons = lifeManager.Get(); icons && after != before) icons->SetLife(after);
    accepted = remaining <= 0 ? states->ChangeToShowRevive() : states->ChangeToMissed();
    if (!accepted) {
      currentLifes = before;
      if (LifeManager* icons = lifeManager.Get()) icons->SetLife(before);
    }
  }
  if (!accepted) {
    GameSystem::Log(engine::Format("The miss of note {0} changed no state", eatable.noteData.index), _warningLevel);
  }
  // Must come after the state change, because OnGameStateChanged clears ignoreNoteHit and advances
  // the ticket, which would cancel a timer started earlier. It also runs when the change was
  // refused.
  StartIgnoreTimer();
}

void GameplaySceneManager::StartIgnoreTimer() {
  ignoreNoteHit = true;
  // Each timer remembers the ticket it was started with. If a timer holds 4 and a state change or
  // a newer miss raises the counter to 5, the old callback finds a mismatch and leaves the flag
  // alone.
  const int ticket = ++ignoreTicket_;
  engine::Ref<GameplaySceneManager> self(this);
  engine::Tweens::DelayedCall(
      IGNORE_TIME,
      [self, ticket] {
        GameplaySceneManager* m = self.Get();
        if (m && m->ignoreTicket_ == ticket) m->ignoreNoteHit = false;
      },
      true)
      .SetTarget(this);
}

void GameplaySceneManager::OnPointerDown(bool left) {
  if (isPlaying) return;
  (left ? isLeftActive : isRightActive) = true;
  CheckForStartGame();
  // Checked again after CheckForStartGame, since that call may just have started play. The hand is
  // hidden only while the game is still waiting for the other finger.
  if (readyForPlaying && !isPlaying && IsTutorialVariant1()) OnHandTutorial->Invoke(left, false);
}

// A move counts as holding the half too. A finger put down during play is ignored by
// OnPointerDown, so its next move after play stops is what registers it.
void GameplaySceneManager::OnPointerMove(bool left) {
  if (isPlaying) return;
  (left ? isLeftActive : isRightActive) = true;
  CheckForStartGame();
}

// Unlike the other two handlers this one also works during play, so a finger lifted mid-song does
// not remain marked as held for the next start.
void GameplaySceneManager::OnPointerUp(bool left) {
  (left ? isLeftActive : isRightActive) = false;
  if (readyForPlaying && !isPlaying && IsTutorialVariant1()) OnHandTutorial->Invoke(left, true);
}

// Every condition must hold at the same moment: an allowed state, a ready song and player, an open
// start test and the required touches. Nothing is queued when one fails; the next touch or move
// simply tries again.
void GameplaySceneManager::CheckForStartGame() {
  if (isPlaying) return;
  StatesManager* states = StatesManager::instance.Get();
  if (!states) return;
  const auto& allowed = AllowedGameStatesToCheckInput;
  if (std::find(allowed.begin(), allowed.end(), states->gameState) == allowed.end()) return;
  if (!SongManager::IsReady()) return;
  if (!SongPlayer::IsReadyForPlaying()) return;
  if (!readyForPlaying) return;
  if (!CheckInputTouches()) return;
  // The request counts only once the machine took it; a refused one lets the next touch try again.
  states->StartPlaying(nullptr);
  isPlaying = states->gameState == GameState::Playing;
}

bool GameplaySceneManager::CheckInputTouches() const {
  // In the editor one held half is enough, as a mouse cannot hold both. Elsewhere both halves must
  // be held.
  if (GameSystem::IsEditor()) return isLeftActive || isRightActive;
  return isLeftActive && isRightActive;
}

// A half counts only when its flag is set and its swipe control also reports a touch, giving 0, 1
// or 2.
int GameplaySceneManager::GetNumberTouches() const {
  return (isLeftActive && CatSwipeControl::leftTouch ? 1 : 0) + (isRightActive && CatSwipeControl::rightTouch ? 1 : 0);
}

// Opens the start test but starts nothing itself. The held flags are kept, so fingers already
// resting on the halves count as soon as one of them moves.
void GameplaySceneManager::EnableCheckingInput() {
  GameSystem::Log(" start checking input", LogLevel::Debug);
  isPlaying = false;
  readyForPlaying = true;
}

void GameplaySceneManager::DisableCheckingInput() {
  GameSystem::Log(" stop checking input", LogLevel::Debug);
  isPlaying = false;
  readyForPlaying = false;
}

// After a rewind the player normally has to hold the halves again. The first tutorial variant
// resumes by itself instead, in a deferred call so that StartPlaying does not run inside the
// OnRewindFinish event.
void GameplaySceneManager::CompleteRewindCheckInput() {
  EnableCheckingInput();
  if (!(SongManager::isTutorial && IsTutorialVariant1())) return;
  engine::Ref<GameplaySceneManager> self(this);
  engine::Tweens::DelayedCall(0.0f, [self] {
    GameplaySceneManager* m = self.Get();
    StatesManager* states = StatesManager::instance.Get();
    if (!m || !states) return;
    states->StartPlaying(nullptr);
    if (states->gameState == GameState::Playing) m->isPlaying = true;
  }).SetTarget(this);
}

void GameplaySceneManager::OnLoadingMidiCompleted(const std::vector<NoteData>& notes) {
  // An empty chart has no first or last note: the progress waits for a real one.
  if (notes.empty()) {
    GameSystem::Log("Gameplay took an empty chart", LogLevel::Warning);
    _lastEatenNoteData = {};
    _lastMidiNote = {};
    songProgress = 0;
    isMidiLoaded = false;
    return;
  }
  notesEaten = 0;
  // The first note serves as the starting mark for progress. Eating it raises notesEaten, but
  // progress moves only with a note of a higher index.
  _lastEatenNoteData = notes.front();
  _lastMidiNote = notes.back();
  songProgress = 0;
  isMidiLoaded = true;
}

void GameplaySceneManager::UpdateLastEatenNote(const NoteData& note) {
  // Notes with a negative index are not part of the count, though they still pass through the
  // checks below.
  if (note.index >= 0) ++notesEaten;
  const float tiny = std::numeric_limits<float>::epsilon() * 8.0f;
  if (std::fabs(static_cast<float>(note.durationMilliseconds)) < tiny &&
      std::fabs(static_cast<float>(note.timeSinceMidiPlayed)) < tiny)
    return;
  // Two cats eat independently, so notes can arrive out of order. Accepting only higher indices
  // keeps progress from moving backwards.
  if (note.index <= _lastEatenNoteData.index) return;
  _lastEatenNoteData = note;
  UpdateSongProgress();
}

void GameplaySceneManager::UpdateSongProgress() {
  if (_lastEatenNoteData.index == _lastMidiNote.index) {
    songProgress = 100;
    return;
  }
  // Progress compares the end times of the two notes, not how many were eaten. If the last eaten
  // note ends at 30500 ms and the chart's last note at 122000 ms, the result is 25.
  const double q = (_lastEatenNoteData.timeSinceMidiPlayed + _lastEatenNoteData.durationMilliseconds) * 100.0 /
                   (_lastMidiNote.timeSinceMidiPlayed + _lastMidiNote.durationMilliseconds);
  const float p = static_cast<float>(q);
  // A zero end time for the last note makes the quotient infinite or not a number, and converting
  // that to int is undefined, so it becomes 0. The clamp handles a long earlier note that ends
  // after the last one, such as 106 becoming 100.
  const int floored = std::isfinite(p) ? static_cast<int>(std::floor(p)) : 0;
  songProgress = std::clamp(floored, 0, 100);
}

void GameplaySceneManager::SetEventGameplay(bool on) {
  EnableEventGameplay = on;
  BonusCoinRewardManager::EnableEventGameplay = on;
  CatEatBonusCoin::EnableEventGameplay = on;
  EatableGenerator2::EnableEventGameplay = on;
}

bool GameplaySceneManager::IsTutorialVariant1() {
  return SettingManager::GetInt(SettingName::TutorialConfigVariant) == 1;
}

// A missing cat or missing collision body counts as no long note, giving 0. The right-hand version
// follows the same rule, so the maximum below works with either cat absent.
double GameplaySceneManager::GetLeftCatEatingNoteDurationMS() const {
  CatCharacter* c = LeftCharacter();
  CatBodyLogicCollision* body = c ? c->catCollision.Get() : nullptr;
  return body ? body->GetEatingLongNoteDuration() : 0.0;
}

double GameplaySceneManager::GetRightCatEatingNoteDurationMS() const {
  CatCharacter* c = RightCharacter();
  CatBodyLogicCollision* body = c ? c->catCollision.Get() : nullptr;
  return body ? body->GetEatingLongNoteDuration() : 0.0;
}

float GameplaySceneManager::GetLongestEatingNoteDurationSeconds() const {
  // The longer of the two durations decides, converted from milliseconds: 1500 and 800 give 1.5
  // seconds.
  return static_cast<float>(std::max(GetLeftCatEatingNoteDurationMS(), GetRightCatEatingNoteDurationMS()) / 1000.0);
}

void GameplaySceneManager::StartIdleAction() {
  currentCharacterIsLeft = true;
  // A loop that still runs goes on; starting a second beside it would orphan the first.
  if (engine::IsRoutineRunning(idleActionCoroutine)) return;
  idleActionCoroutine = engine::StartRoutine(this, IdleAction());
}

void GameplaySceneManager::StopIdleAction(GameState state) {
  if (!idleActionCoroutine) return;
  engine::StopRoutine(idleActionCoroutine);
  idleActionCoroutine = {};
  // Entering play ends only the loop and leaves the cats' current animation alone. For other
  // states the running action is stopped on both cats as well.
  if (state == GameState::Playing) return;
  for (CatCharacter* cat : {LeftCharacter(), RightCharacter()}) {
    if (CharacterAnimation* animation = cat ? cat->animation.Get() : nullptr) animation->StopAction();
  }
}

// Waits in real time, so the turns continue while the game clock is stopped in a pause. The left
// cat acts after 1 second, the right at 8.5, the left again at 16. Cats and state are looked up
// anew each turn, so a missing cat only loses its turn and play ends the loop.
engine::Routine GameplaySceneManager::IdleAction() {
  co_await engine::WaitForSecondsRealtime(1.0f);
  while (true) {
    StatesManager* states = StatesManager::instance.Get();
    if (states && states->GAMESTATE() == GameState::Playing) co_return;
    CatCharacter* cat = GetCharacter(currentCharacterIsLeft);
    if (CharacterAnimation* animation = cat ? cat->animation.Get() : nullptr) animation->StartSingleAction();
    currentCharacterIsLeft = !currentCharacterIsLeft;
    co_await engine::WaitForSecondsRealtime(actionInterval);
  }
}

void GameplaySceneManager::OnGameStateChanged(GameState state) {
  ignoreNoteHit = false;
  // Advancing the ticket disarms timers still pending from the previous state. Clearing the flag
  // alone would let an old timer end a later grace too early.
  ++ignoreTicket_;
  GameSystem::Log("Ignore hit reset", LogLevel::Debug);
  const auto in = [](const std::vector<GameState>& list, GameState s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  StatesManager* states = StatesManager::instance.Get();
  const GameState previous = states ? states->LASTSTATE() : GameState::Loading;
  // The loop starts only on entry from outside the idle group, so moving from Home to Paused does
  // not restart the turns. A state in neither list leaves a running loop as it is.
  if (in(idleActionStates, state) && !in(idleActionStates, previous)) {
    StartIdleAction();
  } else if (in(noIdleActionStates, state)) {
    StopIdleAction(state);
  }
  switch (state) {
    case GameState::Home:
      lastMissedMidiTimeDouble = 0.0;
      DisableCheckingInput();
      break;
    case GameState::ActionPhase:
    case GameState::Restart: {
      lastMissedMidiTimeDouble = 0.0;
      engine::Ref<GameplaySceneManager> self(this);
      // The start test opens half a second after the state begins, so touches before that cannot
      // start play. The callback goes through a Ref and does nothing if this object is gone by
      // then.
      engine::Tweens::DelayedCall(
          0.5f,
          [self] {
            if (GameplaySceneManager* m = self.Get()) m->EnableCheckingInput();
          },
          true)
          .SetTarget(this);
      break;
    }
    case GameState::Playing: isGameStarted = true; break;
    case GameState::Complete:
      if (engine::GameObject* fx = completedVfx.Get()) fx->SetActive(true);
      if (completedSfx && playSound.value()) playSound.value()(completedSfx);
      lastMissedMidiTimeDouble = 0.0;
      break;
    case GameState::Failed:
      // A failed normal run uses up the extra-heart booster, while an event run leaves the setting
      // untouched.
      if (!EnableEventGameplay) SettingManager::SetBool(SettingName::BoosterExtraHeartActive, false);
      break;
    case GameState::SelectSkin:
      lastMissedMidiTimeDouble = 0.0;
      DisableCheckingInput();
      break;
    case GameState::Continue:
    // Both states are allowed to start play, yet the test is closed on entry.
    // CompleteRewindCheckInput opens it again once the song has finished rewinding.
    case GameState::Resume: DisableCheckingInput(); break;
    case GameState::Revive:
      // The refill applies only under the booster rule in ResetLivesOnRevive; input then stays
      // closed until it is enabled again.
      ResetLivesOnRevive();
      DisableCheckingInput();
      break;
    // Closes the start test but keeps isPlaying, unlike DisableCheckingInput. A pause during play
    // therefore still counts as playing for the touch handlers.
    default: readyForPlaying = false; break;
  }
}
