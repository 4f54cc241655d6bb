/*
 * Runs the same appear and disappear cases over four kinds of animated panel (fading, moving to
 * world-space markers, zooming, moving by anchored position) and pins where they differ. Make
 * builds a panel of the requested kind, the test calls Appear or Disappear, and the headless host
 * steps frames until the tween should be under way or done. Results are read from the panel's
 * active flag, opacity, position and scale, from the callback passed in, and from the two events.
 * The fixture's panel, group and counters describe the panel made last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"
#include "ui/AnimatedUI.h"

using engine::Vector2;
using engine::Vector3;

namespace {

enum class Kind { Fade, Position, Zoom, Anchor };

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Fade: return "Fade";
    case Kind::Position: return "Position";
    case Kind::Zoom: return "Zoom";
    case Kind::Anchor: return "Anchor";
  }
  // The switch has no default, so compilers can warn when a new Kind lacks a case; this return
  // covers values outside the enum.
  return "";
}

platform::HeadlessHost::Options TwentiethFrames() {
  platform::HeadlessHost::Options o;
  // With this step the 0.2 s delay ends on frame 4 and a default appear on frame 11, at 0.55 s.
  o.deltaTime = 0.05;
  return o;
}

// Moved positions are the result of float interpolation, so they are compared within 0.01 units
// rather than exactly.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// A canvas with animated panels, each with its opacity group, and the two markers the world-space
// kind moves between. Frames of 0.05 s land on the default delay and durations.
class AnimatedUITest : public ::testing::Test {
 protected:
  static constexpr Vector2 kShown{0, 300};
  static constexpr Vector2 kHidden{0, -300};

  void SetUp() override {
    canvas = uitest::MakeCanvas();
    // The markers share the panel's parent, anchors and pivot, so a panel moved onto one in world
    // space also has its anchored position. That lets Where() be compared with kShown and kHidden
    // for both moving kinds.
    shownMarker = uitest::MakeRect("shown", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, kShown, {10, 10});
    hiddenMarker = uitest::MakeRect("hidden", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, kHidden, {10, 10});
    host.Step();
  }

  // Builds a panel at kShown that already counts as appeared, so Appear on it calls back at once
  // and Disappear really hides it. Panels from earlier calls stay on the canvas and raise into the
  // same counters, so let one settle before making the next.
  AnimatedUI* Make(Kind kind, bool withGroup = true) {
    appearedEvents = disappearedEvents = 0;
    group = nullptr;
    panel = uitest::MakeRect(std::string("panel ") + NameOf(kind), canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                             kShown, {200, 100});
    if (withGroup) group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
    AnimatedUI* element = nullptr;
    switch (kind) {
      case Kind::Fade: element = panel->gameObject()->AddComponent<AnimatedUIFade>(); break;
      case Kind::Position: {
        auto* position = panel->gameObject()->AddComponent<AnimatedUIPosition>();
        position->appearPosition = shownMarker;
        position->disappearPosition = hiddenMarker;
        element = position;
        break;
      }
      case Kind::Zoom: element = panel->gameObject()->AddComponent<AnimatedUIZoom>(); break;
      case Kind::Anchor: {
        auto* anchor = panel->gameObject()->AddComponent<AnimatedAnchorPosition>();
        anchor->appearPosition = Vector3(kShown);
        anchor->disappearPosition = Vector3(kHidden);
        element = anchor;
        break;
      }
    }
    element->OnAppeared.Add([this](AnimatedUI*) { ++appearedEvents; });
    element->OnDisappeared.Add([this](AnimatedUI*) { ++disappearedEvents; });
    return element;
  }
  // A panel that starts hidden, as a screen's elements do before their first appear.
  AnimatedUI* MakeHidden(Kind kind, bool withGroup = true) {
    AnimatedUI* element = Make(kind, withGroup);
    element->SetDisappear();
    // SetDisappear itself raises OnDisappeared for the zooming and anchored kinds, so the counters
    // are cleared again to count only what the test does.
    appearedEvents = disappearedEvents = 0;
    return element;
  }

  // The callback keeps a reference to the caller's counter, so the counter must live until the
  // animation has ended or dropped the callback.
  std::function<void()> Count(int& calls) {
    return [&calls] { ++calls; };
  }
  bool Active() const { return panel->gameObject()->activeSelf(); }
  // Needs a panel made with a group; group is null after Make(kind, false).
  float Alpha() const { return group->alpha; }
  Vector2 Where() const { return panel->anchoredPosition(); }

  platform::HeadlessHost host{TwentiethFrames()};
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* shownMarker = nullptr;
  engine::RectTransform* hiddenMarker = nullptr;
  engine::RectTransform* panel = nullptr;
  engine::CanvasGroup* group = nullptr;
  int appearedEvents = 0;
  int disappearedEvents = 0;
};

// Must be kept in step with Kind: a kind left out here is silently skipped by the loop that uses
// this list.
constexpr Kind kKinds[] = {Kind::Fade, Kind::Position, Kind::Zoom, Kind::Anchor};

TEST_F(AnimatedUITest, HalfAlphaFadeRunsOnRealTimeWhileTheGameIsPaused) {
  auto* fade = static_cast<AnimatedUIFade*>(MakeHidden(Kind::Fade));
  fade->alpha = 0.5f;
  // A time scale of zero stops scaled time, so the fade can finish below only if its delay and its
  // tween both use unscaled time.
  engine::Time::SetTimeScale(0.0f);
  int appeared = 0;
  fade->Appear(Count(appeared));
  EXPECT_TRUE(Active());
  host.StepSeconds(0.2);
  EXPECT_NEAR(Alpha(), 0.0f, 1e-4f);  // the delay is just over
  host.StepSeconds(0.3);
  // 0.5 s is one frame short of the end at 0.55 s, so the callback must not have come yet and the
  // alpha is still on its way to 0.5.
  EXPECT_EQ(appeared, 0);
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 0.5f);
  host.StepSeconds(0.05);
  EXPECT_EQ(appeared, 1);
  EXPECT_EQ(appearedEvents, 1);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f);

  int disappeared = 0;
  fade->Disappear(Count(disappeared));
  EXPECT_FLOAT_EQ(Alpha(), 0.5f);
  host.StepSeconds(0.1);
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 0.5f);
  host.StepSeconds(0.1);
  EXPECT_EQ(disappeared, 1);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(Active());
  EXPECT_EQ(disappearedEvents, 0);  // a fade does not announce its disappear
}

TEST_F(AnimatedUITest, DisappearDuringAnAppearDropsTheAppearCallback) {
  for (Kind kind : kKinds) {
    SCOPED_TRACE(NameOf(kind));
    AnimatedUI* element = MakeHidden(kind);
    int appeared = 0;
    int disappeared = 0;
    element->Appear(Count(appeared));
    // 0.3 s is past the 0.2 s delay but before the end, so the disappear interrupts a tween that
    // is already moving. The full second afterwards would give a surviving appear time to finish
    // and call back.
    host.StepSeconds(0.3);
    element->Disappear(Count(disappeared));
    EXPECT_FALSE(element->isAppeared);
    host.StepSeconds(1.0);
    EXPECT_EQ(appeared, 0);
    EXPECT_EQ(appearedEvents, 0);
    EXPECT_EQ(disappeared, 1);
    EXPECT_FALSE(Active());
  }
}

TEST_F(AnimatedUITest, EachKindAnswersTheCommonCasesItsOwnWay) {
  struct Case {
    Kind kind;
    bool disappearsWhileDisabled;
    bool raisesAppearedWhenShown;
  };
  // The kinds split into two pairs. Position and Anchor ignore Disappear while disabled, with no
  // callback, and raise OnAppeared even when already shown. Fade and Zoom hide despite being
  // disabled and stay silent when already shown.
  const Case cases[] = {
      {Kind::Fade, true, false},
      {Kind::Position, false, true},
      {Kind::Zoom, true, false},
      {Kind::Anchor, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.kind));
    int calls = 0;

    // Disabled: an appear does nothing and never calls back.
    AnimatedUI* element = MakeHidden(c.kind);
    element->isEnabled = false;
    element->Appear(Count(calls));
    host.StepSeconds(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Active());
    EXPECT_FALSE(element->isAppeared);

    // Disabled while shown: only the fading and zooming kinds still hide.
    element = Make(c.kind);
    element->isEnabled = false;
    element->Disappear(Count(calls));
    host.StepSeconds(1.0);
    EXPECT_EQ(calls, c.disappearsWhileDisabled ? 1 : 0);
    EXPECT_EQ(Active(), !c.disappearsWhileDisabled);
    calls = 0;

    // Already shown: the callback comes at once.
    element = Make(c.kind);
    element->Appear(Count(calls));
    // No frame has been stepped since Appear, so the callback must have come from inside the call.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(appearedEvents, c.raisesAppearedWhenShown ? 1 : 0);
    calls = 0;

    // Already hidden: the callback comes at once and nothing is announced.
    element = MakeHidden(c.kind);
    element->Disappear(Count(calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(disappearedEvents, 0);
    calls = 0;
  }
}

TEST_F(AnimatedUITest, MissingGroupOrMarkersCallBackAtOnce) {
  struct Case {
    const char* name;
    Kind kind;
    bool withGroup;
    bool withMarkers;
  };
  const Case cases[] = {
      {"fade without group", Kind::Fade, false, true},
      {"zoom without group", Kind::Zoom, false, true},
      {"fading position without group", Kind::Position, false, true},
      {"moving position without a marker", Kind::Position, true, false},
      {"fading anchor without group", Kind::Anchor, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatedUI* element = MakeHidden(c.kind, c.withGroup);
    if (!c.withMarkers) {
      // Without fading both ways need the markers.
      auto* position = static_cast<AnimatedUIPosition*>(element);
      // Cleared only after MakeHidden has used the markers. Just the appear marker goes, yet
      // Disappear below also calls back at once, so one missing marker stops the movement both
      // ways.
      position->appearPosition = nullptr;
      position->fadingEffect = false;
    }
    int appeared = 0;
    element->Appear(Count(appeared));
    EXPECT_EQ(appeared, 1);
    // The state still flips although nothing can be animated, so a later call in the other
    // direction is not taken as already done.
    EXPECT_TRUE(element->isAppeared);
    EXPECT_TRUE(Active());
    int disappeared = 0;
    element->Disappear(Count(disappeared));
    EXPECT_EQ(disappeared, 1);
    EXPECT_FALSE(element->isAppeared);
    EXPECT_TRUE(Active());  // left where it is
    host.StepSeconds(1.0);
    EXPECT_EQ(appearedEvents + disappearedEvents, 0);
  }
}

TEST_F(AnimatedUITest, FadingPositionKindsOnlyFadeOutAndSnapToTheHiddenPlaceToComeBack) {
  for (Kind kind : {Kind::Position, Kind::Anchor}) {
    SCOPED_TRACE(NameOf(kind));
    AnimatedUI* element = Make(kind);
    int disappeared = 0;
    element->Disappear(Count(disappeared));
    host.StepSeconds(0.2);
    EXPECT_EQ(disappeared, 1);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    ExpectNear(Where(), kShown);  // faded out where it stood
    // Of the two moving kinds, only the anchored one announces the end of its disappear.
    EXPECT_EQ(disappearedEvents, kind == Kind::Anchor ? 1 : 0);

    int appeared = 0;
    element->Appear(Count(appeared));
    // Checked before any frame runs: Appear itself puts the panel at the hidden place. It waits
    // there through the delay, still at 0.15 s, and arrives by 0.15 + 0.4 = 0.55 s.
    ExpectNear(Where(), kHidden);
    host.StepSeconds(0.15);
    ExpectNear(Where(), kHidden);
    host.StepSeconds(0.4);
    EXPECT_EQ(appeared, 1);
    ExpectNear(Where(), kShown);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  }
}

TEST_F(AnimatedUITest, PositionKindsWithoutFadingMoveOutAndLeaveTheAlphaAlone) {
  for (Kind kind : {Kind::Position, Kind::Anchor}) {
    SCOPED_TRACE(NameOf(kind));
    AnimatedUI* element = Make(kind);
    if (kind == Kind::Position) {
      static_cast<AnimatedUIPosition*>(element)->fadingEffect = false;
    } else {
      static_cast<AnimatedAnchorPosition*>(element)->fadingEffect = false;
    }
    // An alpha that is neither 0 nor 1 exposes a stray write: any fade would end on a different
    // value.
    group->alpha = 0.7f;
    element->Disappear(nullptr);
    host.StepSeconds(0.1);
    // Halfway through the 0.2 s move the panel has to be strictly between y = 300 and y = -300,
    // which rules out a jump to the end.
    EXPECT_LT(Where().y, kShown.y);
    EXPECT_GT(Where().y, kHidden.y);
    host.StepSeconds(0.1);
    ExpectNear(Where(), kHidden);
    EXPECT_FLOAT_EQ(Alpha(), 0.7f);
    EXPECT_FALSE(Active());
  }
}

TEST_F(AnimatedUITest, ZoomGrowsFromItsStartScaleAndAnnouncesItsDisappear) {
  auto* zoom = static_cast<AnimatedUIZoom*>(MakeHidden(Kind::Zoom));
  zoom->startScale = {0.5f, 0.5f, 1};
  zoom->endScale = {2, 2, 1};
  zoom->Appear(nullptr);
  // The start scale is set by Appear itself, before the delay, so the panel does not wait at its
  // old size.
  EXPECT_EQ(panel->localScale(), zoom->startScale);
  host.StepSeconds(0.55);
  EXPECT_EQ(panel->localScale(), zoom->endScale);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  zoom->Disappear(nullptr);
  host.StepSeconds(0.2);
  EXPECT_EQ(panel->localScale(), zoom->startScale);
  EXPECT_EQ(disappearedEvents, 1);
}

TEST_F(AnimatedUITest, SetDisappearPutsEachKindOutOfViewAtOnce) {
  struct Case {
    Kind kind;
    Vector2 where;
    int disappearedEvents;
  };
  const Case cases[] = {
      {Kind::Fade, kShown, 0},
      {Kind::Position, kHidden, 0},
      {Kind::Zoom, kShown, 1},
      {Kind::Anchor, kHidden, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.kind));
    AnimatedUI* element = Make(c.kind);
    // A scale that is neither the zoom's start nor its end shows that SetDisappear leaves scaling
    // alone, even for the zooming kind.
    panel->SetLocalScale({3, 3, 1});
    element->SetDisappear();
    EXPECT_FALSE(element->isAppeared);
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    ExpectNear(Where(), c.where);
    EXPECT_EQ(panel->localScale(), (Vector3{3, 3, 1}));
    EXPECT_EQ(disappearedEvents, c.disappearedEvents);
    disappearedEvents = 0;
  }
}

TEST_F(AnimatedUITest, SetEnabledFalseHidesAndKeepsTheElementFromAppearing) {
  AnimatedUI* element = Make(Kind::Fade);
  element->SetEnabled(false);
  EXPECT_FALSE(Active());
  // Clearing isAppeared matters for later: if it stayed true, the Appear after enabling would
  // count as already shown and the panel would remain hidden.
  EXPECT_FALSE(element->isAppeared);
  element->Appear(nullptr);
  EXPECT_FALSE(Active());
  element->SetEnabled(true);
  EXPECT_FALSE(Active());  // enabling does not show it
  element->Appear(nullptr);
  host.StepSeconds(0.55);
  EXPECT_TRUE(Active());
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(AnimatedUITest, OnlyTheAnchoredAppearTakesItsEasing) {
  // Maps the height to 0 at the hidden place and 1 at the shown one: y = 0 gives (0 + 300) / 600 =
  // 0.5.
  auto progress = [&] { return (Where().y - kHidden.y) / (kShown.y - kHidden.y); };
  struct Case {
    Kind kind;
    float halfwayProgress;
  };
  // The world-space kind keeps the library's default easing.
  const Case cases[] = {
      {Kind::Anchor, 0.5f},
      {Kind::Position, engine::EaseValue(engine::Tweens::DefaultEase(), 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.kind));
    AnimatedUI* element = MakeHidden(c.kind);
    element->appearEasing = engine::Ease::Linear;
    element->appearDuration = 0.4f;
    element->Appear(nullptr);
    // The delay of 0.2 s plus half of the 0.4 s duration, so the tween is at its midpoint. Linear
    // easing gives 0.5 there, and the world-space kind must match the default curve despite the
    // easing set on it.
    host.StepSeconds(0.2 + 0.2);
    EXPECT_NEAR(progress(), c.halfwayProgress, 0.01f);
  }
}

TEST_F(AnimatedUITest, DestroyedElementKillsItsTweensWithoutCallingBack) {
  AnimatedUI* element = MakeHidden(Kind::Fade);
  int appeared = 0;
  element->Appear(Count(appeared));
  host.StepSeconds(0.4);
  // At 0.4 s the fade is past its delay but unfinished. The group is read again after the element
  // is destroyed, so a tween still running would show as a changed alpha.
  const float reached = Alpha();
  engine::GameObject::DestroyImmediate(element);
  host.StepSeconds(0.5);
  EXPECT_EQ(appeared, 0);
  EXPECT_FLOAT_EQ(Alpha(), reached);
}

}  // namespace
