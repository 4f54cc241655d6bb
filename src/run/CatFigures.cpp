/*
 * Plays short animation sequences on cat skeletons as routines. A sequence starts an animation on
 * track 0, waits for its duration and starts the next, and the component keeps the routine's
 * handle so that it can be stopped. The relax and idle figures wait in real time and end in a
 * loop; the reward figure waits on game time and can repeat its whole round.
 */
#include "run/CatFigures.h"

#include <exception>

#include "economy/ShopItemData.h"
#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/routine/Waits.h"
#include "shell/GameSystem.h"

namespace {

float DurationOf(const engine::SkeletonPlayer* player, const std::string& name) {
  return player ? player->AnimationDuration(name) : 0.0f;
}

// Repeats when loop is true, despite its name. An empty name leaves the animation on track 0
// running.
void PlayOnce(engine::SkeletonPlayer* player, const std::string& name, bool loop) {
  if (player && player->state() && !name.empty()) player->SetAnimation(0, name, loop);
}

}  // namespace

bool CharacterSpecialActions::SetSkin(const std::string& skinName, float xScale) {
  engine::SkeletonAnimation* s = skeletonAnimation.Get();
  // An unknown name is refused before anything changes, so the old skin and scale stay.
  if (!s || !s->skeleton() || !s->skeleton()->HasSkin(skinName)) return false;
  try {
    s->skeleton()->SetSkin(skinName);
    // Set after the skin, so a SetSkin that throws leaves the scale as it was.
    s->skeleton()->scaleX = xScale;
  } catch (const std::exception& e) {
    GameSystem::Log(e.what(), LogLevel::Error);
    return false;
  }
  return true;
}

void CharacterSpecialActions::Relax() {
  // Stopping comes before the active check: on an inactive figure this call only ends the old
  // sequence.
  engine::StopRoutine(sequence_);
  sequence_ = {};
  if (isActiveAndEnabled()) sequence_ = engine::StartRoutine(this, RelaxSequence());
}

engine::Routine CharacterSpecialActions::RelaxSequence() {
  engine::SkeletonAnimation* s = skeletonAnimation.Get();
  PlayOnce(s, animIdleToRelax, false);
  co_await engine::WaitForSecondsRealtime(DurationOf(s, animIdleToRelax));
  // The ref is read again because the skeleton may have been destroyed during the wait.
  PlayOnce(skeletonAnimation.Get(), animRelax, true);
}

// Each enabling plays the sequence from its start animation again, since OnDisable ended the
// previous one.
void CharacterIdleAction::OnEnable() {
  GameSystem::Log("Incoming anim Started", LogLevel::Debug);
  sequence_ = engine::StartRoutine(this, Sequence());
}

void CharacterIdleAction::OnDisable() {
  GameSystem::Log("Incoming anim Stopped", LogLevel::Debug);
  engine::StopRoutine(sequence_);
  sequence_ = {};
}

engine::Routine CharacterIdleAction::Sequence() {
  PlayOnce(skeletonGraphic.Get(), animStart, false);
  co_await engine::WaitForSecondsRealtime(DurationOf(skeletonGraphic.Get(), animStart));
  PlayOnce(skeletonGraphic.Get(), animIdle, true);
}

void CharacterRewardAnimation::PlaySpecialAnimation() {
  // A new sequence ends the old one, so two never fight over the same tracks.
  StopAnimation();
  if (isActiveAndEnabled()) sequence_ = engine::StartRoutine(this, Sequence());
}

// The skin name is also used as the name of the action animation, so the skeleton needs an
// animation called like the skin. A null record leaves the previous setup in place.
void CharacterRewardAnimation::SetCharacterID(const std::shared_ptr<const CharacterData>& record, bool isLoop) {
  if (!record) return;
  if (engine::SkeletonGraphic* g = skeletonGraphic.Get()) g->initialSkinName = record->skinName;
  actionAnimation = record->skinName;
  characterId = record->id;
  isLoopAllAnimation = isLoop;
}

// Ends only the routine; the animation already set on the skeleton is not cleared.
void CharacterRewardAnimation::StopAnimation() {
  engine::StopRoutine(sequence_);
  sequence_ = {};
}

bool CharacterRewardAnimation::IsPlaying() const {
  return engine::IsRoutineRunning(sequence_);
}

engine::Routine CharacterRewardAnimation::Sequence() {
  do {
    engine::SkeletonGraphic* g = skeletonGraphic.Get();
    // A missing animation lasts 0 s, so the sequence moves on to the next at once.
    const float background = DurationOf(g, backgroundAnimation);
    const float action = DurationOf(g, actionAnimation);
    const float happy = DurationOf(g, happyAnimation);
    PlayOnce(g, backgroundAnimation, false);
    co_await engine::WaitForSeconds(background);
    PlayOnce(skeletonGraphic.Get(), actionAnimation, false);
    co_await engine::WaitForSeconds(action);
    // Without the full loop, happy itself repeats and the routine ends, so IsPlaying turns false
    // while happy still runs. With it, happy plays once: durations of 1, 2 and 1.5 s start a new
    // round about every 4.5 s.
    PlayOnce(skeletonGraphic.Get(), happyAnimation, !isLoopAllAnimation);
    if (!isLoopAllAnimation) co_return;
    // At least a frame between rounds, even when every animation is missing.
    co_await engine::WaitForSeconds(happy);
    co_await engine::NextFrame();
  } while (true);
}
