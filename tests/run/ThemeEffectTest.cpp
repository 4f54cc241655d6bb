/*
 * Drives a theme effect through game-state events and the last-note event, then checks whether its
 * animated child is visible and which animation it plays. A small fixture builds the holder, the
 * child and a three-state controller in code, so no theme asset has to be loaded. The events are
 * static and reach the effect once the host has stepped a frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "platform/headless/HeadlessHost.h"
#include "run/ThemeEffect.h"
#include "shell/StatesManager.h"
#include "track/LastNoteHitSignifier.h"

using GameState = StatesManager::GameState;

namespace {

// The animator sits on a child object, so hiding the effect switches off the child while the
// component on the holder stays active and can bring it back.
struct Effect {
  Effect() {
    auto controller = std::make_shared<engine::FrameAnimatorController>();
    for (const char* state : {"Hide", "Appear", "Disappear"}) {
      engine::FrameClip clip;
      clip.name = state;
      clip.frames = {std::string("Sprites/Square")};
      controller->states.push_back(clip);
    }
    auto* holder = engine::GameObject::Create("ThemeEffect");
    theme = holder->AddComponent<ThemeEffect>();
    theme->_statesShowEffect = {GameState::Home, GameState::Complete};
    theme->_statesHideEffect = {GameState::Playing, GameState::Complete};
    animator = engine::GameObject::Create("Main", holder)->AddComponent<engine::FrameAnimator>();
    animator->SetController(controller);
    theme->_mainEffect = engine::Ref<engine::FrameAnimator>(animator);
  }
  bool shown() const { return animator->gameObject()->activeSelf(); }
  ThemeEffect* theme = nullptr;
  engine::FrameAnimator* animator = nullptr;
};

TEST(ThemeEffect, ComesAndGoesWithTheThemesStatesAndTheLastNote) {
  platform::HeadlessHost host;
  Effect e;
  host.Step();
  EXPECT_FALSE(e.shown());
  EXPECT_EQ(e.animator->currentState(), "Hide");

  struct Case {
    GameState state;
    bool shown;
    const char* animation;
  };
  // Complete is in both lists: it disappears first, then appears.
  const Case cases[] = {{GameState::Home, true, "Appear"},
                        {GameState::Playing, false, "Disappear"},
                        {GameState::Paused, false, "Disappear"},
                        {GameState::Complete, true, "Appear"}};
  // The rows run on one effect and depend on their order. Paused is in neither list, so it keeps
  // what Playing left behind: hidden, with Disappear as the last animation.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.state));
    StatesManager::OnGameStateChanged.Invoke(c.state);
    EXPECT_EQ(e.shown(), c.shown);
    EXPECT_EQ(e.animator->currentState(), c.animation);
  }

  // Playing hides the effect first, so the last-note event has something to change.
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Invoke();
  EXPECT_TRUE(e.shown());
  EXPECT_EQ(e.animator->currentState(), "Appear");

  // Disabled, it follows nothing.
  e.theme->gameObject()->SetActive(false);
  // Playing would hide an active effect, so staying shown proves the event was not followed.
  StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  EXPECT_TRUE(e.shown());
}

}  // namespace
