/*
 * Plays by queueing pointer and key events, never by moving a cat directly. Each Update first
 * watches for a song that cannot play, then takes one path: back out of menus and offers, press
 * and jiggle both fingers until the run starts, or steer while Playing. For steering,
 * GatherFalling must fill falling_ before Steer reads it for each finger. The Finger structs
 * mirror what has been queued, so a change to down or position needs its matching event.
 */
#include "run/AutoplayDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "run/CatCharacter.h"
#include "run/CatMovement.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/LongNote.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {
void Queue(int id, engine::PointerAction action, engine::Vector2 p) {
  engine::Input::Instance().QueuePointer(id, action, p);
}
}  // namespace

void AutoplayDriver::AttachToRun() {
  GameplaySceneManager* run = GameplaySceneManager::instance.Get();
  if (!run) return;
  auto* driver = engine::GameObject::Create("Autoplay")->AddComponent<AutoplayDriver>();
  driver->manager = engine::Ref<GameplaySceneManager>(run);
  // The canvas is optional: without one the reference stays empty and Steer uses a scale of 1.
  engine::Canvas* found = nullptr;
  if (auto* go = engine::GameObject::Find("GameplayCanvas")) found = go->GetComponent<engine::Canvas>();
  driver->canvas = engine::Ref<engine::Canvas>(found);
}

void AutoplayDriver::Start() {
  // -1, the default when no key is stored, stands for no note to miss.
  missNote_ = engine::PlayerPrefs::GetInt(kMissNoteKey, -1);
  falling_.reserve(64);
}

void AutoplayDriver::OnEnable() {
  // The note is missed once: after the miss the replay eats it like any other.
  StatesManager::OnGameStateChanged.Add(
      [this](StatesManager::GameState s) {
        if (s == StatesManager::GameState::Missed || s == StatesManager::GameState::ShowRevive) missNote_ = -1;
      },
      this);
  SongPlayer::OnSongPlayFailed.Add([this] { GiveUp("the song has no audio to play"); }, this);
}

void AutoplayDriver::OnDisable() {
  // Both handlers capture this, so they must not stay registered once the component is gone.
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  SongPlayer::OnSongPlayFailed.RemoveOwner(this);
}

void AutoplayDriver::GiveUp(const std::string& why) {
  // Nothing here clears the flag, so only the first reason is logged and Update stops at its watch
  // step from then on.
  if (songUnplayable) return;
  songUnplayable = true;
  engine::Log::Error("Autoplay gives up: " + why);
}

// Gives up only after an unbroken wait: one frame with a load pending, a ready song or a state
// outside the start states resets the clock. If the wait begins at 10.0 s, the first frame at or
// after 12.0 s gives up. StatesManager must exist here; Update checks that before calling.
bool AutoplayDriver::WatchForUnplayableSong(bool startState) {
  if (songUnplayable) return true;
  // Once the song has played it was loaded; later waits (rewinds) are the run's own.
  if (StatesManager::instance.Get()->gameState == GameState::Playing) songPlayed_ = true;
  if (songPlayed_ || !startState || GameplayRig::songLoadPending || SongPlayer::IsReadyForPlaying()) {
    unplayableSince_ = -1.0;
    return false;
  }
  const double now = engine::Time::unscaledTime();
  if (unplayableSince_ < 0.0) unplayableSince_ = now;
  if (now - unplayableSince_ >= kGiveUpSeconds) GiveUp("the song could not be loaded");
  return songUnplayable;
}

// The resting point in the middle of a half's width: on a 1080x1920 screen, (270, 576) for the
// left finger and (810, 576) for the right.
engine::Vector2 AutoplayDriver::Home(bool left) const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  return {left ? w * 0.25f : w * 0.75f, h * 0.3f};
}

void AutoplayDriver::Update() {
  StatesManager* states = StatesManager::instance.Get();
  GameplaySceneManager* run = manager.Get();
  if (!states || !run) return;
  const GameState state = states->gameState;
  const auto& starts = GameplaySceneManager::AllowedGameStatesToCheckInput;
  const bool startState = std::find(starts.begin(), starts.end(), state) != starts.end();
  if (WatchForUnplayableSong(startState)) return;
  const bool menuScreen = state == GameState::Shop || state == GameState::Theme || state == GameState::SelectSkin;
  if (!menuScreen) menuScreenSince_ = -1.0;
  const std::function<bool()>& offer = offerShown;
  // Calling an empty std::function throws, so offer is tested before it is called.
  const bool offerOverMenu = startState && !run->isPlaying && offer && offer();
  if (state == GameState::NewSongs || menuScreen || offerOverMenu) {
    // An offer over the menu, or a screen a deep link opened: the virtual player lifts its fingers
    // (they would scroll the screen's list) and leaves with the back key, as a player who came to
    // play would; a screen it was led to is looked at for a moment first.
    for (Finger* f : {&left_, &right_}) {
      if (!f->down) continue;
      f->down = false;
      Queue(f->id, engine::PointerAction::Up, f->position);
    }
    const double now = engine::Time::unscaledTime();
    if (menuScreen && menuScreenSince_ < 0.0) menuScreenSince_ = now;
    // Only the shop, theme and skin screens wait here; NewSongs and offers go straight to the back
    // key.
    if (menuScreen && now - menuScreenSince_ < kMenuScreenSeconds) return;
    // A negative time means no press yet, so the first goes out at once and repeats follow a
    // second apart while the screen stays.
    if (backPressedAt_ < 0.0 || now - backPressedAt_ >= kBackPressSeconds) {
      backPressedAt_ = now;
      engine::Input::Instance().QueueKey(engine::KeyCode::Escape, true);
      engine::Input::Instance().QueueKey(engine::KeyCode::Escape, false);
    }
    return;
  }
  // Cleared on leaving, so the next offer or screen gets its first back press without delay.
  backPressedAt_ = -1.0;
  if (startState && run->readyForPlaying && !run->isPlaying) {
    const double now = engine::Time::unscaledTime();
    // The lift returns without pressing, which leaves the new press to a later Update. Pressed at
    // 5.0 s, the fingers jiggle until the first frame at or after 6.0 s, lift there, and go down
    // again on the next waiting frame.
    if (left_.down && right_.down && heldSince_ >= 0.0 && now - heldSince_ >= kRepressSeconds) {
      for (Finger* f : {&left_, &right_}) {
        f->down = false;
        Queue(f->id, engine::PointerAction::Up, f->position);
      }
      heldSince_ = -1.0;
      return;
    }
    if (!left_.down || !right_.down) {
      heldSince_ = now;
      for (Finger* f : {&left_, &right_}) {
        if (f->down) continue;
        f->position = Home(f == &left_);
        f->down = true;
        Queue(f->id, engine::PointerAction::Down, f->position);
      }
      return;
    }
    // Fingers can still be down from play, where heldSince_ is cleared below; their wait is
    // counted from now.
    if (heldSince_ < 0.0) heldSince_ = now;
    // Fingers held from before input checking came on start nothing until they move.
    nudge_ = -nudge_;
    for (Finger* f : {&left_, &right_}) {
      f->position.x += static_cast<float>(nudge_);
      Queue(f->id, engine::PointerAction::Move, f->position);
    }
    return;
  }
  heldSince_ = -1.0;
  if (state != GameState::Playing) return;
  GatherFalling();
  Steer(left_, true);
  Steer(right_, false);
}

void AutoplayDriver::GatherFalling() {
  // Cleared before the early return, so no note pointers from an earlier frame remain. The raw
  // pointers are meant for this Update only.
  falling_.clear();
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  if ((!left_.down && !right_.down) || !generator) return;
  for (const auto& ref : generator->ActiveNoteObjects()) {
    const EatableObject* e = ref.Get();
    if (!e || !e->isActive || e->NotShowVFX()) continue;
    const auto p = e->transform().position();
    // A long note is caught by its box, which can start well above its position and stays in
    // reach until its top has passed the mouth.
    float bottom = p.y, top = p.y;
    if (e->IsLongNote()) {
      const engine::Rect box = static_cast<const LongNote*>(e)->GetColliderBound();
      // A box without height is ignored, and the note is then treated as a point at its position.
      if (box.height > 0.0f) {
        bottom = box.y;
        top = box.yMax();
      }
    }
    falling_.push_back({e, p, bottom, top});
  }
}

// Picks the lowest note of this cat's side that has not passed the mouth, then converts the world
// distance from the cat's targetX into a finger move in pixels.
void AutoplayDriver::Steer(Finger& finger, bool left) {
  if (!finger.down) return;
  CatCharacter* cat = manager->GetCharacter(left);
  CatMovement* movement = cat ? cat->movement.Get() : nullptr;
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  if (!movement || !generator) return;
  const float mouthY = movement->transform().position().y + GameplayRig::kMouthOffsetY;
  const EatableObject* next = nullptr;
  float nextBottom = 0.0f;
  float goal = 0.0f;
  for (const Falling& f : falling_) {
    const EatableObject* e = f.note;
    const auto& p = f.position;
    const float bottom = f.bottom;
    // A note stays a goal until its top is 0.3 below the mouth: with the mouth at -2.0, a top at
    // -2.2 is still followed and one at -2.4 is dropped.
    if (f.top < mouthY - 0.3f) continue;
    bool mine = e->catIndex == (left ? EatableObject::CatIndex::Left : EatableObject::CatIndex::Right);
    // A note assigned to neither cat goes by the sign of its x; exactly 0 belongs to the right
    // cat.
    if (e->catIndex == EatableObject::CatIndex::None) mine = (p.x < 0.0f) == left;
    if (!mine) continue;
    // Compares bottoms, so a long note counts from its lower end; on a tie the earlier entry
    // stays.
    if (!next || bottom < nextBottom) {
      next = e;
      nextBottom = bottom;
      goal = p.x;
    }
  }
  if (!next) return;
  if (next->noteData.index == missNote_) {
    // Stand as far from this note as the lane limits allow.
    const float mid = (movement->leftLimit + movement->rightLimit) * 0.5f;
    // With limits -2.0 and -0.5 the middle is -1.25, so a note at -0.8 sends the cat to -2.0.
    goal = goal < mid ? movement->rightLimit : movement->leftLimit;
  }
  // std::clamp requires leftLimit to be no greater than rightLimit.
  goal = std::clamp(goal, movement->leftLimit, movement->rightLimit);
  const float error = goal - movement->targetX;
  if (std::fabs(error) < 1e-3f) return;
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  // The tester setting, when present, takes precedence over the player's stored sensitivity.
  const float sensitivity =
      tuning ? tuning->touchSensitivity : SettingManager::GetFloat(SettingManager::SettingName::TouchSensitivity);
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Sensitivity is a divisor below; zero would give an unbounded move and a negative value a
  // reversed one.
  if (sensitivity <= 0.0f) return;
  // If sensitivity times convertFactor is 0.01 and the scale is 2, an error of 0.5 becomes 100
  // pixels.
  const float pixels = error / (sensitivity * CatMovement::convertFactor) * scale;
  const float w = static_cast<float>(engine::Screen::width());
  // Each finger keeps 10 pixels clear of its half's edges: at width 1080, 10 to 530 on the left
  // and 550 to 1070 on the right.
  const float lo = left ? 10.0f : w * 0.5f + 10.0f;
  const float hi = left ? w * 0.5f - 10.0f : w - 10.0f;
  engine::Vector2 p = finger.position;
  p.x += pixels;
  if (p.x < lo || p.x > hi) {
    // Out of room on this half: lift and put the finger down again in the middle of it.
    Queue(finger.id, engine::PointerAction::Up, finger.position);
    finger.position = Home(left);
    Queue(finger.id, engine::PointerAction::Down, finger.position);
    // This frame's move is dropped; the next Steer measures the error again and starts from the
    // middle.
    return;
  }
  finger.position = p;
  Queue(finger.id, engine::PointerAction::Move, p);
}
