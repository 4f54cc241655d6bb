/*
 * Runs a frame animator through a small three-state controller and compares the textures and
 * events it reports with a known timeline. The rig's host advances 0.05 s per step, so expected
 * frames follow from the number of steps, the clip's frame rate and the animator's speed.
 * Listeners record into two lists from the moment the controller is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "platform/headless/HeadlessHost.h"

using engine::FrameAnimator;

namespace {

// A cat face: idle loops two frames, a bite of four frames at 10 fps runs once and goes back
// to idle when it is over, "isSad" leads from any state to a sad face.
std::shared_ptr<engine::FrameAnimatorController> FaceController() {
  auto c = std::make_shared<engine::FrameAnimatorController>();
  c->states.push_back({"Idle", {"idle0", "idle1"}, 4.0f, true, {}});
  // Four frames at 10 fps last 0.4 s, and the event on frame 2 falls due at 0.2 s, which is four
  // steps of the rig's host.
  c->states.push_back({"Bite", {"bite0", "bite1", "bite2", "bite3"}, 10.0f, false, {{2, "OnEatFinish", "", 0, 0}}});
  c->states.push_back({"FaceSad", {"sad0"}, 1.0f, true, {{0, "OnSad", "tear", 0.5f, 3}}});
  c->defaultState = "Idle";
  c->parameters = {{"isEating", false}, {"isSad", false}};
  c->transitions.push_back({"Idle", "Bite", {{"isEating", true}}, -1.0f});
  // With no conditions, only the exit time decides: 1.0 is the clip's full length. The transitions
  // given -1 wait for their conditions instead.
  c->transitions.push_back({"Bite", "Idle", {}, 1.0f});
  // The empty source name makes this the transition that applies from any state.
  c->transitions.push_back({"", "FaceSad", {{"isSad", true}}, -1.0f});
  return c;
}

struct FaceRig {
  // Declared first, so the host exists before the constructor body creates the game object.
  platform::HeadlessHost host{platform::HeadlessHost::Options{0.05f, 1080, 1920}};
  FrameAnimator* animator = nullptr;
  std::vector<std::string> frames;
  std::vector<std::string> events;

  FaceRig() {
    animator = engine::GameObject::Create("face")->AddComponent<FrameAnimator>();
    // Both listeners are attached before SetController, because entering the default state already
    // reports idle0, which the tests expect as the first entry.
    animator->onFrameChanged.Add([this](const std::string& t) { frames.push_back(t); });
    animator->onAnimationEvent.Add([this](const engine::FrameAnimationEvent& e) {
      events.push_back(e.state + ":" + e.function + ":" + std::to_string(e.frame));
    });
    animator->SetController(FaceController());
  }
};

using Texts = std::vector<std::string>;

TEST(FrameAnimator, LoopsItsDefaultStateAtTheFrameRate) {
  FaceRig f;
  EXPECT_EQ(f.animator->currentState(), "Idle");
  EXPECT_EQ(f.animator->currentTexture(), "idle0");
  f.host.Step(5);  // 0.25 s at 4 fps: the second frame
  EXPECT_EQ(f.animator->currentTexture(), "idle1");
  f.host.Step(5);
  EXPECT_EQ(f.frames, (Texts{"idle0", "idle1", "idle0"}));
  // Ten steps are 0.5 s, one full pass of two frames at 4 fps. The time reads 1 here, not 0,
  // although the texture has wrapped to the first frame.
  EXPECT_FLOAT_EQ(f.animator->normalizedTime(), 1.0f);
}

TEST(FrameAnimator, BoolParametersDriveTransitionsAndExitTimes) {
  FaceRig f;
  f.animator->SetBool("isEating", true);
  f.host.Step();
  EXPECT_EQ(f.animator->currentState(), "Bite");
  // Clearing the flag does not cut the bite short, and it keeps idle from leading straight into
  // another one.
  f.animator->SetBool("isEating", false);
  // The step that takes the transition already counts towards the new state, so four steps in all
  // give 0.2 s and reach the event's frame.
  f.host.Step(3);
  EXPECT_EQ(f.events, (Texts{"Bite:OnEatFinish:2"}));
  f.host.Step(5);  // past the clip's end: the exit-time transition brings idle back
  EXPECT_EQ(f.animator->currentState(), "Idle");
  EXPECT_EQ(f.frames, (Texts{"idle0", "bite0", "bite1", "bite2", "bite3", "idle0"}));
  f.animator->SetBool("isSad", true);
  f.host.Step(2);
  EXPECT_EQ(f.animator->currentTexture(), "sad0");
  EXPECT_EQ(f.events.back(), "FaceSad:OnSad:0");
  EXPECT_EQ(f.events.size(), 2u);  // the any-state transition does not restart the state it leads to
}

TEST(FrameAnimator, PlayStartsAStateFromItsFirstFrameAtItsSpeed) {
  FaceRig f;
  f.animator->speed = 2.0f;
  ASSERT_TRUE(f.animator->Play("Bite"));
  f.host.Step(1);  // 0.1 s of clip time
  EXPECT_EQ(f.animator->currentTexture(), "bite1");
  ASSERT_TRUE(f.animator->Play("Bite"));
  // Playing the state that is already running restarts it at once, with no step in between.
  EXPECT_EQ(f.animator->currentTexture(), "bite0");
  EXPECT_FLOAT_EQ(f.animator->stateTime(), 0.0f);
  EXPECT_FALSE(f.animator->Play("Dance"));
  EXPECT_TRUE(f.host.log().Contains(engine::Log::Level::Error, "Dance"));
  EXPECT_FLOAT_EQ(f.animator->GetClipLength("Bite"), 0.4f);
  EXPECT_FLOAT_EQ(f.animator->GetClipLength("Dance"), 0.0f);
  EXPECT_EQ(f.animator->ClipLengths().size(), 3u);
}

TEST(FrameAnimator, KeepsOrDropsItsStateWhenDisabled) {
  for (bool keep : {true, false}) {
    FaceRig f;
    f.animator->keepAnimatorStateOnDisable = keep;
    f.animator->SetBool("isSad", true);
    f.host.Step(2);
    ASSERT_EQ(f.animator->currentState(), "FaceSad");
    f.animator->gameObject()->SetActive(false);
    f.host.Step(4);
    EXPECT_FLOAT_EQ(f.animator->stateTime(), 0.1f) << "no time passes while disabled";
    f.animator->gameObject()->SetActive(true);
    EXPECT_EQ(f.animator->currentState(), keep ? "FaceSad" : "Idle");
    // The parameter is dropped together with the state. Were it still set, the any-state
    // transition would lead back to the sad face on a later step.
    EXPECT_EQ(f.animator->GetBool("isSad"), keep);
  }
}

TEST(FrameAnimator, AnEventHandlerMayPlayAnotherState) {
  FaceRig f;
  f.animator->onAnimationEvent.Add([&](const engine::FrameAnimationEvent& e) {
    // Switches state from inside the animator's own event dispatch. The bite must not go on
    // afterwards: the texture is idle's and no second event follows.
    if (e.function == "OnEatFinish") f.animator->Play("Idle");
  });
  f.animator->Play("Bite");
  f.host.Step(4);  // frame 2 is reached at 0.2 s
  EXPECT_EQ(f.animator->currentState(), "Idle");
  EXPECT_EQ(f.animator->currentTexture(), "idle0");
  f.host.Step(1);
  EXPECT_EQ(f.events, (Texts{"Bite:OnEatFinish:2"}));
}

}  // namespace
