#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"
#include "ui/AnimatedText.h"

using engine::Vector2;

namespace {

platform::HeadlessHost::Options TwentiethFrames() {
  platform::HeadlessHost::Options o;
  o.deltaTime = 0.05;
  return o;
}

// A 300-unit frame carrying the marquee, with its label inside. The label's width stands for what
// the layout gives the new text, which it does in the frame after the text changed.
class AnimatedTextTest : public ::testing::Test {
 protected:
  static constexpr float kFrameWidth = 300.0f;

  void SetUp() override {
    canvas = uitest::MakeCanvas();
    frame = uitest::MakeRect("frame", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kFrameWidth, 60});
    labelRect = uitest::MakeRect("label", frame->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 60});
    label = labelRect->gameObject()->AddComponent<engine::Text>();
    marquee = frame->gameObject()->AddComponent<AnimatedText>();
    marquee->label = label;
    marquee->rect = frame;
    host.Step();
  }

  // Sets the text and lays the label out at the width the text takes.
  void Show(const char* text, float width) {
    marquee->SetText(text);
    labelRect->SetSizeDelta({width, 60});
  }
  float X() const { return labelRect->anchoredPosition().x; }
  // Seconds of frames until the label stands at x; a large number if it never does.
  double SecondsUntilAt(float x) {
    int frames = 0;
    while (std::abs(X() - x) > 1e-3f && frames < 400) {
      host.Step();
      ++frames;
    }
    return frames * host.deltaTime();
  }

  platform::HeadlessHost host{TwentiethFrames()};
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* frame = nullptr;
  engine::RectTransform* labelRect = nullptr;
  engine::Text* label = nullptr;
  AnimatedText* marquee = nullptr;
};

TEST_F(AnimatedTextTest, AWideTextScrollsToEachEndAndBackForever) {
  Show("a title much wider than its frame", kFrameWidth + 100);
  EXPECT_FALSE(marquee->tweenRunning);
  host.Step();  // the check, once the label has its size; the first leg starts with this frame
  EXPECT_FLOAT_EQ(marquee->offset, 100.0f);
  EXPECT_TRUE(marquee->tweenRunning);
  EXPECT_EQ(labelRect->pivot(), (Vector2{0, 0.5f}));
  EXPECT_EQ(label->alignment(), engine::TextAlign::Left);

  // (100 + 20) / 50 = 2.4 s a leg; each later leg starts on the frame after the last one ended.
  EXPECT_NEAR(0.05 + SecondsUntilAt(-120.0f), 2.4, 0.01);
  EXPECT_NEAR(SecondsUntilAt(20.0f), 2.4, 0.11);
  EXPECT_NEAR(SecondsUntilAt(-120.0f), 2.4, 0.11);
  EXPECT_TRUE(marquee->tweenRunning);
}

TEST_F(AnimatedTextTest, ATextThatFitsTakesTheDefaultAlignment) {
  struct Case {
    AnimatedText::Alignment alignment;
    Vector2 pivot;
    engine::TextAlign textAlign;
  };
  const Case cases[] = {
      {AnimatedText::Alignment::Left, {0, 0.5f}, engine::TextAlign::Left},
      {AnimatedText::Alignment::Right, {1, 0.5f}, engine::TextAlign::Right},
      {AnimatedText::Alignment::Center, {0.5f, 0.5f}, engine::TextAlign::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // A scroll under way first, which the short text must stop.
    Show("a title much wider than its frame", kFrameWidth + 100);
    host.StepSeconds(1.0);
    marquee->defaultAlignment = c.alignment;
    Show("short", kFrameWidth - 100);
    host.Step();
    EXPECT_FALSE(marquee->tweenRunning);
    EXPECT_EQ(labelRect->pivot(), c.pivot);
    EXPECT_EQ(labelRect->anchorMin(), c.pivot);
    EXPECT_EQ(labelRect->anchorMax(), c.pivot);
    EXPECT_EQ(label->alignment(), c.textAlign);
    host.StepSeconds(3.0);
    EXPECT_EQ(labelRect->anchoredPosition(), (Vector2{0, 0}));
  }
}

TEST_F(AnimatedTextTest, ATextSetWhileInactiveIsCheckedOnceTheMarqueeIsActive) {
  frame->gameObject()->SetActive(false);
  Show("a title much wider than its frame", kFrameWidth + 100);
  EXPECT_TRUE(marquee->checkingOnActive);
  host.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(marquee->offset, 0.0f);
  frame->gameObject()->SetActive(true);
  EXPECT_FALSE(marquee->checkingOnActive);
  host.Step();
  EXPECT_FLOAT_EQ(marquee->offset, 100.0f);
  EXPECT_TRUE(marquee->tweenRunning);
  EXPECT_NEAR(0.05 + SecondsUntilAt(-120.0f), 2.4, 0.01);
}

TEST_F(AnimatedTextTest, HidingPausesTheScrollAndShowingResumesIt) {
  Show("a title much wider than its frame", kFrameWidth + 100);
  host.Step();
  host.StepSeconds(1.0);
  const float reached = X();
  frame->gameObject()->SetActive(false);
  host.StepSeconds(5.0);
  EXPECT_FLOAT_EQ(X(), reached);
  frame->gameObject()->SetActive(true);
  EXPECT_TRUE(marquee->tweenRunning);
  EXPECT_NEAR(SecondsUntilAt(-120.0f), 2.4 - 1.05, 0.01);
}

TEST_F(AnimatedTextTest, TheScrollFollowsGameTime) {
  engine::Time::SetTimeScale(0.0f);
  Show("a title much wider than its frame", kFrameWidth + 100);
  host.StepSeconds(3.0);
  EXPECT_TRUE(marquee->tweenRunning);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(SecondsUntilAt(-120.0f), 2.4, 0.01);
}

}  // namespace
