/*
 * Builds a cat figure for each skeleton group, shows the one that has the wanted skin and plays
 * its animations. Loading is asynchronous, so a skin or loading pose asked for early is kept and
 * applied when the last load reports back. In gameplay, collision and game state events choose the
 * body animation. A one-shot animation is followed by a routine in the reaction_ slot that brings
 * the body back to idle; the slot holds one routine, so a new reaction has to end the old one
 * first. Notes can be reported by two colliders, and the eaten indices and longNoteId keep the
 * second report from playing again.
 */
#include "run/CharacterAnimation.h"

#include <algorithm>
#include <exception>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "engine/system/Random.h"
#include "engine/ui/RectTransform.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatEatableAwareness.h"
#include "run/CatFigures.h"
#include "run/SpineComponent.h"
#include "shell/GameSystem.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "track/EatableObject.h"
#include "track/SongPlayer.h"

namespace {

// The catalogue's skeleton groups; the shipped catalogue's before the shop has loaded it.
std::vector<CharacterGroupData> CatalogueGroups() {
  // Every way out returns at least one group, so BuildCharacters has a figure to make even with no
  // catalogue.
  if (!ShopManager::ListCharacterGroupData->empty()) return ShopManager::ListCharacterGroupData.value();
  if (auto asset = engine::Resources::LoadAssetShared<ListCharacterData>("CharacterData")) {
    if (!asset->groups.empty()) return asset->groups;
  }
  return {CharacterGroupData{0, CharacterAnimation::kDefaultSkeleton}};
}

// The catalogue's groups with the skeletons a content bundle brought for this kind of figure: one
// of a group already there replaces that group's skeleton.
std::vector<CharacterGroupData> SkeletonGroups(bool gameplay) {
  // Works on a copy, so the bundles do not change the catalogue's own list.
  std::vector<CharacterGroupData> groups = CatalogueGroups();
  const auto& bundled =
      gameplay ? AssetBundleLoader::GameplayCharacters.value() : AssetBundleLoader::UiCharacters.value();
  for (const CatSkeletonTemplate& skeleton : bundled) {
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&skeleton](const CharacterGroupData& g) { return g.groupIndex == skeleton.groupIndex; });
    // The search also covers groups added by this loop, so of two bundled skeletons with the same
    // index the later one wins.
    if (same == groups.end()) {
      groups.push_back(CharacterGroupData{skeleton.groupIndex, skeleton.dataAsset});
      continue;
    }
    GameSystem::Log(engine::Format("Replace character:{0}", skeleton.groupIndex), LogLevel::Error);
    same->dataAsset = skeleton.dataAsset;
  }
  return groups;
}

bool Contains(const std::vector<StatesManager::GameState>& states, StatesManager::GameState s) {
  return std::find(states.begin(), states.end(), s) != states.end();
}

}  // namespace

void CharacterAnimation::Log(const std::string& message, LogLevel level) {
  // Asked first, so the text is not joined for a level that is not logged.
  if (!GameSystem::WouldLog(level)) return;
  GameSystem::Log("Character animation " + message, level);
}

void CharacterAnimation::Awake() {
  // A song's worth of eaten notes, so the list does not grow while the song plays.
  alreadyEatenNoteIndices.reserve(2048);
  if (debug) GameSystem::Log(name(), LogLevel::Debug);
  BuildCharacters();
}

// Makes the figures, hides them, and only then starts their loads; OnCharacterLoaded takes over
// from there. World figures get a plain transform, screen figures a RectTransform and a graphic.
void CharacterAnimation::BuildCharacters() {
  const std::vector<CharacterGroupData> groups = SkeletonGroups(gameplay);
  for (const CharacterGroupData& group : groups) {
    const std::string childName = engine::Format("character{0}", group.groupIndex + 1);
    engine::GameObject* child = gameplay
                                    ? engine::GameObject::Create(childName, gameObject())
                                    : engine::GameObject::CreateWith<engine::RectTransform>(childName, gameObject());
    child->transform().SetLocalPosition({0, 0, 0});
    child->transform().SetLocalScale({1, 1, 1});
    auto* spine = child->AddComponent<SpineComponent>();
    spine->groupIndex = group.groupIndex;
    if (gameplay) {
      auto* world = child->AddComponent<engine::SkeletonAnimation>();
      world->scale = skeletonScale;
      spine->skeletonAnimation = engine::Ref<engine::SkeletonAnimation>(world);
    } else {
      auto* rect = child->GetTransform<engine::RectTransform>();
      // Anchors at the parent's corners with no size difference stretch the figure over the whole
      // parent.
      rect->SetAnchors({0, 0}, {1, 1});
      rect->SetSizeDelta({0, 0});
      rect->SetAnchoredPosition({0, 0});
      auto* ui = child->AddComponent<engine::SkeletonGraphic>();
      spine->skeletonGraphic = engine::Ref<engine::SkeletonGraphic>(ui);
    }
    // The list may already hold a figure for this group; the new one takes its place, and the old
    // object is destroyed.
    auto same = std::find_if(characters.begin(), characters.end(), [&group](const engine::Ref<SpineComponent>& c) {
      return c && c->groupIndex == group.groupIndex;
    });
    if (same != characters.end()) {
      GameSystem::Log(engine::Format("Replace character:{0}", group.groupIndex), LogLevel::Error);
      engine::GameObject::Destroy((*same)->gameObject());
      characters.erase(same);
    }
    characters.emplace_back(spine);
  }
  for (const auto& c : characters) {
    if (c) c->gameObject()->SetActive(false);
  }
  if (CharacterSpecialActions* relax = specialActions.Get()) relax->gameObject()->SetActive(false);
  // Set before the first Load, so that a callback arriving during the loop counts down from the
  // full number. With three groups the count goes 3, 2, 1, 0, and only the last step finishes the
  // loading.
  pendingLoads_ = static_cast<int>(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The new figures are the last ones in the list, in the order of groups: with two older
    // figures kept and three groups, i = 0 reads index 2. This relies on each group index
    // occurring once in groups.
    SpineComponent* spine = characters[characters.size() - groups.size() + i].Get();
    engine::Ref<CharacterAnimation> self(this);
    // The result is not looked at, so a load reported as failed counts down like any other and
    // does not hold up the rest. The Ref covers a component destroyed before the callback.
    spine->Load(groups[i].dataAsset, [self](bool) {
      if (CharacterAnimation* anim = self.Get()) anim->OnCharacterLoaded();
    });
  }
}

void CharacterAnimation::OnCharacterLoaded() {
  if (--pendingLoads_ > 0) return;
  // Must be set before SetSkin, which only stores the record while this is false.
  isLoaded = true;
  // What was asked for before the skeletons arrived is shown now.
  if (data) SetSkin(data);
  // Comes after SetSkin, which may start the idle animation; the loading pose then replaces it.
  if (loading) {
    ShowLoading();
    return;
  }
  if (!gameplay) return;
  StatesManager* states = StatesManager::instance.Get();
  // The change to Playing may have come before the skeletons did, so its animation is started
  // here.
  if (states && states->gameState == GameState::Playing) IdlePlaying();
}

void CharacterAnimation::Start() {
  // A screen figure that is not loading starts nothing here; SetSkin starts its idle.
  if (loading) {
    ShowLoading();
  } else if (gameplay) {
    IdleStart();
  }
}

void CharacterAnimation::OnEnable() {
  // Screen figures listen to nothing, so only gameplay cats react to notes and game states.
  if (!gameplay) return;
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  if (CatBodyLogicCollision* body = catBodyCollision.Get()) {
    body->onCatEatingShortNoteLogicEvent.Add([this](EatableObject* e) { EatShotWithEatableObj(e); }, this);
    body->onCatEatingLongNoteStart.Add([this](EatableObject* e, int id) { StartEatingLongNoteEatbleObj(e, id); }, this);
    body->onCatExitCollision.Add([this](EatableObject* e) { ExitCollision(e); }, this);
  }
  // The second collider reports the same notes as the body. EatShot drops a repeated note index
  // and StartEatingLongNote a repeated id, so the bite follows whichever report comes first.
  if (CatBodyAnimCollision* early = catBodyAnimCollision.Get()) {
    early->onCatEatingShortNoteAnimEvent.Add([this](int index) { EatShot(index); }, this);
    early->onCatStartEatingLongNoteAnimEvent.Add([this](int id) { StartEatingLongNote(id); }, this);
    early->onCatExitCollisionAnimEvent.Add([this](EatableObject* e) { ExitCollision(e); }, this);
  }
  // With the list left full, a note whose index had been eaten before would get no bite.
  SongPlayer::OnEndlessModeCoroutineStarted.Add([this] { ClearEatenNotes(); }, this);
}

void CharacterAnimation::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  if (CatBodyLogicCollision* body = catBodyCollision.Get()) {
    body->onCatEatingShortNoteLogicEvent.RemoveOwner(this);
    body->onCatEatingLongNoteStart.RemoveOwner(this);
    body->onCatExitCollision.RemoveOwner(this);
  }
  if (CatBodyAnimCollision* early = catBodyAnimCollision.Get()) {
    early->onCatEatingShortNoteAnimEvent.RemoveOwner(this);
    early->onCatStartEatingLongNoteAnimEvent.RemoveOwner(this);
    early->onCatExitCollisionAnimEvent.RemoveOwner(this);
  }
  SongPlayer::OnEndlessModeCoroutineStarted.RemoveOwner(this);
  // The engine ends the figure's routines with it; the slot must not point at a dead one.
  reaction_ = {};
  actionRunning = false;
}

SpineComponent* CharacterAnimation::ActiveCharacter() const {
  // Until SetSkin has picked a figure, the first living one stands in. The result is null when
  // there is none.
  if (SpineComponent* active = activeCharacter.Get()) return active;
  for (const auto& c : characters) {
    if (c) return c.Get();
  }
  return nullptr;
}

// Returns null for an empty name, or when there is no figure, player or animation state yet.
// Callers must check before they set the delay or speed of the entry.
engine::TrackEntryPtr CharacterAnimation::Play(int track, const std::string& name, bool loop) {
  if (name.empty()) return nullptr;
  SpineComponent* spine = ActiveCharacter();
  engine::SkeletonPlayer* player = spine ? spine->Player() : nullptr;
  if (!player || !player->state()) return nullptr;
  return player->SetAnimation(track, name, loop);
}

float CharacterAnimation::GetDuration(const std::string& animationName) const {
  SpineComponent* spine = ActiveCharacter();
  const engine::SkeletonDataPtr skeleton = spine ? spine->DataAsset() : nullptr;
  // 0 without skeleton data, in which case a follow-up built on this length comes without a wait.
  return skeleton ? skeleton->AnimationDuration(animationName) : 0.0f;
}

std::vector<std::string> CharacterAnimation::GetSkins() const {
  SpineComponent* spine = ActiveCharacter();
  const engine::SkeletonDataPtr skeleton = spine ? spine->DataAsset() : nullptr;
  return skeleton ? skeleton->SkinNames() : std::vector<std::string>{};
}

void CharacterAnimation::SetSkinByName(const std::string& skinName) {
  SpineComponent* spine = ActiveCharacter();
  if (engine::Skeleton* s = spine ? spine->Skeleton() : nullptr) {
    s->SetSkin(skinName);
    // The setup pose is put back because slots could otherwise keep attachments of the skin worn
    // before.
    s->SetSlotsToSetupPose();
  }
}

void CharacterAnimation::StopReaction() {
  if (reaction_) engine::StopRoutine(reaction_);
  reaction_ = {};
}

// Ends the previous reaction even when the new one cannot start. On a disabled component the
// routine is dropped, and its return to idle with it.
void CharacterAnimation::StartReaction(engine::Routine routine) {
  StopReaction();
  if (!isActiveAndEnabled()) return;
  reaction_ = engine::StartRoutine(this, std::move(routine));
}

bool CharacterAnimation::ReactionRunning() const {
  return reaction_ && engine::IsRoutineRunning(reaction_);
}

// Both parameters are taken by value, because the coroutine outlives the call and must own them.
// The wait runs on real time instead of game time.
engine::Routine CharacterAnimation::After(float realSeconds, std::function<void()> then) {
  co_await engine::WaitForSecondsRealtime(realSeconds);
  if (then) then();
}

void CharacterAnimation::SetSkin(std::shared_ptr<const CharacterData> record) {
  if (!record) return;
  // Kept even before loading is done; OnCharacterLoaded passes it in again.
  data = record;
  if (!record->specialAction.empty() && !SongManager::isTutorial) showSpecialAction = true;
  // Shown once the skeletons have their data.
  if (!isLoaded) return;
  const std::string& skin = record->skinName;
  SpineComponent* picked = nullptr;
  // First choice is a figure of the record's own group that has the skin. If there is none, the
  // search below takes the first figure of any group that has it.
  for (const auto& c : characters) {
    if (c && c->groupIndex == record->groupIndex && c->HasSkin(skin)) {
      picked = c.Get();
      break;
    }
  }
  if (!picked) {
    for (const auto& c : characters) {
      if (c && c->HasSkin(skin)) {
        picked = c.Get();
        break;
      }
    }
  }
  if (!picked) {
    GameSystem::Log("Skin not found:" + skin, LogLevel::Error);
    // The figure shown so far stays as it was, and onSkinShown is not raised.
    return;
  }
  SpineComponent* previous = activeCharacter.Get();
  if (previous && previous != picked) previous->gameObject()->SetActive(false);
  activeCharacter = engine::Ref<SpineComponent>(picked);
  // While the relaxing figure is on screen the picked one stays hidden, so the two do not show
  // together. RestoreToDefaultActions brings it back.
  const bool relaxing = specialActions && specialActions->gameObject()->activeSelf();
  if (!relaxing) picked->gameObject()->SetActive(true);
  // SetDirection turns only the figure that was active at the time, so a newly picked one is given
  // the stored direction here.
  if (engine::Skeleton* s = picked->Skeleton()) s->scaleX = currentDirection;
  if (picked->gameObject()->activeInHierarchy()) IdleStart();
  if (engine::Skeleton* s = picked->Skeleton()) {
    s->SetSkin(skin);
    s->SetSlotsToSetupPose();
  }
  // A screen's cat is fitted to its frame by the size of the figure it now shows.
  if (engine::SkeletonGraphic* ui = picked->skeletonGraphic.Get()) ui->MeasureOnNextPose();
  StatesManager* states = StatesManager::instance.Get();
  if (gameplay && states && states->gameState == GameState::Complete) {
    // A skin changed on the completed screen ends the relaxing pose. Happy comes after the
    // IdleStart above and replaces it.
    RestoreToDefaultActions();
    Happy();
  }
  if (debug) GameSystem::Log("CharacterAnimation.Set Skin:" + name() + " = " + skin, LogLevel::Error);
  // Raised last, so listeners find the figure, skin and direction already in place.
  onSkinShown.Invoke();
}

void CharacterAnimation::IdleStart(bool) {
  // A random delay of up to a second keeps the tails of figures started together from moving in
  // step. The reaction slot is left alone here; a caller that needs it empty stops it first, as
  // StopAction does.
  if (engine::TrackEntryPtr tail = Play(kTailTrack, animTail, true)) tail->delay = engine::Random::Range(0.0f, 1.0f);
  Play(kBodyTrack, animIdleStart, true);
}

void CharacterAnimation::IdlePlaying() {
  StopReaction();
  actionRunning = false;
  Play(kTailTrack, animTail, true);
  Play(kBodyTrack, animIdlePlaying, true);
  // Forgotten on each entry to Playing, so that notes played again can be bitten again.
  alreadyEatenNoteIndices.clear();
}

void CharacterAnimation::ShowLoading() {
  StopReaction();
  Play(kBodyTrack, animLoading, true);
}

void CharacterAnimation::Happy() {
  // The slot is emptied first; a pending return to idle would otherwise cut the looping animation
  // short. The other looping poses do the same.
  StopReaction();
  Play(kBodyTrack, animVictory, true);
  Log("Happy", LogLevel::Debug);
}

void CharacterAnimation::HappyNoLoop() {
  Play(kBodyTrack, animVictory, false);
  if (!isActiveAndEnabled()) return;
  // Outside the reaction slot: nothing else stops it.
  engine::StartRoutine(this, After(GetDuration(animVictory), [this] { Play(kBodyTrack, animIdlePlaying, true); }));
}

void CharacterAnimation::MissObject() {
  StopReaction();
  Play(kBodyTrack, animMissedObject, true);
}

void CharacterAnimation::CryLoudly() {
  StopReaction();
  Play(kBodyTrack, animLose, true);
  Log("CryLoudly", LogLevel::Debug);
}

void CharacterAnimation::ListenMusic() {
  StopReaction();
  Play(kBodyTrack, animListening, true);
}

void CharacterAnimation::EatShot(int noteIndex) {
  // Each index bites once until the list is cleared. If index 7 comes from the early collider and
  // then from the body, the second call returns here.
  if (std::find(alreadyEatenNoteIndices.begin(), alreadyEatenNoteIndices.end(), noteIndex) !=
      alreadyEatenNoteIndices.end())
    return;
  alreadyEatenNoteIndices.push_back(noteIndex);
  EatShotWithSpeed(kEatShotSpeed);
}

void CharacterAnimation::EatShotWithEatableObj(EatableObject* object) {
  if (!object || object->NotShowVFX()) return;
  EatShot(object->noteData.index);
}

void CharacterAnimation::EatShotWithSpeed(float speed) {
  // A bite during an earlier bite ends that one's wait, so the idle animation returns only after
  // the last of them.
  StopReaction();
  // Keeps the division below away from zero and negative speeds.
  if (speed <= 0.0f) speed = 1.0f;
  if (engine::TrackEntryPtr bite = Play(kBodyTrack, animEatShot, false)) bite->timeScale = speed;
  // The wait shrinks with the speed: a 0.4 s clip at speed 2 goes back to idle after 0.2 s.
  StartReaction(After(GetDuration(animEatShot) / speed, [this] { Play(kBodyTrack, animIdlePlaying, true); }));
}

void CharacterAnimation::StartEatingLongNote(int identity) {
  // The id of the note now being eaten. ExitCollision compares it with the object's instance id,
  // so callers must pass that one.
  if (identity == longNoteId) return;
  isEatingLongNote = true;
  longNoteId = identity;
  Log("EatLongStart", LogLevel::Debug);
  EatLongStart();
}

void CharacterAnimation::StartEatingLongNoteEatbleObj(EatableObject* object, int identity) {
  if (!object || object->NotShowVFX()) return;
  StartEatingLongNote(identity);
}

void CharacterAnimation::EatLongStart() {
  StopReaction();
  Play(kBodyTrack, animEatLongBegin, false);
  StartReaction(LongNoteBegin());
}

engine::Routine CharacterAnimation::LongNoteBegin() {
  // The loop starts after a fixed time, not after the measured length of the opening clip.
  co_await engine::WaitForSecondsRealtime(kEatLongBeginSeconds);
  Play(kBodyTrack, animEatLongLoop, true);
}

void CharacterAnimation::EatLongEnd() {
  StopReaction();
  Play(kBodyTrack, animEatLongEnd, false);
  StartReaction(After(GetDuration(animEatLongEnd), [this] { Play(kBodyTrack, animIdlePlaying, true); }));
}

void CharacterAnimation::ExitCollision(EatableObject* object) {
  isEatingLongNote = false;
  // Both colliders report the exit. The first one for the current long note plays the ending and
  // resets longNoteId, so the second no longer matches. Short notes and other long notes stop here
  // too.
  if (!object || !object->IsLongNote() || object->gameObject()->GetInstanceID() != longNoteId) return;
  Log("EatLongEnd", LogLevel::Debug);
  EatLongEnd();
  longNoteId = -1;
}

std::string CharacterAnimation::RunAction() {
  const bool hasSpecial = data && !data->specialAction.empty();
  // Special and idle actions take turns: with the flag set, one call plays the special action, the
  // next a random idle one and sets the flag again. In the tutorial it is not set again. The name
  // is returned so that the caller can wait for its length.
  if (hasSpecial && showSpecialAction) {
    Play(kBodyTrack, data->specialAction, false);
    showSpecialAction = false;
    return data->specialAction;
  }
  // With no idle action and no special one due there is nothing to play.
  std::string name;
  if (!animIdleActions.empty()) {
    name =
        animIdleActions[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(animIdleActions.size())))];
    Play(kBodyTrack, name, false);
  }
  if (hasSpecial && !SongManager::isTutorial) showSpecialAction = true;
  return name;
}

void CharacterAnimation::StartSingleAction() {
  // A request during a running action is ignored. The flag falls when the wait ends, or in
  // StopAction, IdlePlaying or OnDisable.
  if (!gameObject()->activeInHierarchy() || !isActiveAndEnabled() || actionRunning) return;
  // The slot's routine is ended first, so an older reaction cannot overwrite this action.
  StopReaction();
  actionRunning = true;
  const std::string action = RunAction();
  StartReaction(After(GetDuration(action), [this] {
    actionRunning = false;
    Play(kBodyTrack, animIdleStart, true);
  }));
}

void CharacterAnimation::StopAction() {
  // With no action running, the current animation and its reaction are left untouched.
  if (!actionRunning) return;
  StopReaction();
  IdleStart();
  actionRunning = false;
}

void CharacterAnimation::StartIdleAction() {
  // Returns before StopReaction, so a figure without idle actions keeps the reaction it has.
  if (animIdleActions.empty()) return;
  StopReaction();
  if (gameObject()->activeInHierarchy()) StartReaction(IdleActionLoop());
}

bool CharacterAnimation::InIdleStates() const {
  StatesManager* states = StatesManager::instance.Get();
  return states && Contains(idleStates, states->gameState);
}

engine::Routine CharacterAnimation::IdleActionLoop() {
  co_await engine::WaitForSecondsRealtime(0.0f);
  // The state is checked once per round, so a change during an action or pause ends the loop only
  // at the next check.
  while (InIdleStates()) {
    const float d = GetDuration(RunAction());
    co_await engine::WaitForSecondsRealtime(d);
    Play(kBodyTrack, animIdleStart, true);
    // Keeps the starts idleActionInterval apart, with a pause of at least 1 s. At an interval of
    // 5, a 2 s action is followed by 3 s of idle, and a 4.5 s action by 1 s.
    co_await engine::WaitForSecondsRealtime(std::max(idleActionInterval - d, 1.0f));
  }
}

float CharacterAnimation::PlayRandomHouseAnim() {
  // A negative length tells the caller that nothing was played and no reaction was stopped.
  if (houseAnims.empty()) return -1.0f;
  StopReaction();
  const std::string& name =
      houseAnims[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(houseAnims.size())))];
  Play(kBodyTrack, name, false);
  const float d = GetDuration(name);
  StartReaction(After(d, [this] { IdleStart(); }));
  return d;
}

void CharacterAnimation::RestoreToDefaultActions() {
  // Undoes the swap made on Complete: the relaxing figure is hidden and the normal one shown.
  if (CharacterSpecialActions* relax = specialActions.Get()) relax->gameObject()->SetActive(false);
  if (SpineComponent* active = activeCharacter.Get()) active->gameObject()->SetActive(true);
}

void CharacterAnimation::SetDirection(float xScale) {
  // Only the sign counts, and 0 faces the same way as a negative value. The result is stored for
  // figures picked later.
  currentDirection = xScale > 0.0f ? 1.0f : -1.0f;
  SpineComponent* spine = ActiveCharacter();
  if (engine::Skeleton* s = spine ? spine->Skeleton() : nullptr) s->scaleX = currentDirection;
}

void CharacterAnimation::SetColor(engine::Color color) {
  if (SpineComponent* spine = ActiveCharacter()) spine->SetColor(color);
}

void CharacterAnimation::OnGameStateChanged(GameState state) {
  if (!gameplay) return;
  StatesManager* states = StatesManager::instance.Get();
  // What a state means for the cat can depend on the one before it. With no manager, None matches
  // none of the cases below.
  const GameState previous = states ? states->lastState : GameState::None;
  switch (state) {
    case GameState::Home:
      // Coming back from a menu over the room: the cat goes on as it was.
      if (previous == GameState::Loading || previous == GameState::Settings || previous == GameState::SelectSong)
        return;
      // The normal figure is brought back before its idle starts.
      if (previous == GameState::Complete || previous == GameState::RewardProgressEvent) RestoreToDefaultActions();
      IdleStart();
      break;
    case GameState::ActionPhase:
    case GameState::Continue:
    case GameState::Resume:
    case GameState::Revive:
    case GameState::Restart:
      // Coming from Home, the idle started there simply goes on.
      if (previous != GameState::Home) IdleStart();
      break;
    case GameState::Playing: IdlePlaying(); break;
    case GameState::Complete: {
      CharacterSpecialActions* relax = specialActions.Get();
      SpineComponent* active = activeCharacter.Get();
      // The relaxing figure is used only if it accepts the skin; otherwise the normal figure
      // celebrates.
      if (relax && data && relax->SetSkin(data->skinName, currentDirection)) {
        relax->gameObject()->SetActive(true);
        if (active) active->gameObject()->SetActive(false);
        relax->Relax();
      } else {
        Happy();
      }
      break;
    }
    case GameState::Paused: IdleStart(); break;
    case GameState::Missed:
    case GameState::ShowRevive: MissObject(); break;
    case GameState::Failed: CryLoudly(); break;
    case GameState::NextSong:
      RestoreToDefaultActions();
      ListenMusic();
      // Returns, as the default case does, so longNoteId is kept.
      return;
    default: return;
  }
  // Reached by the cases that break. Without the reset, a long note with the same id would be
  // taken for one already being eaten and would not start.
  longNoteId = -1;
}
