/*
 * Takes a UI window through opening, closing and reopening on a headless host with 0.1 s frames,
 * so a step count is a known stretch of real time. A shared fixture builds the window, shuts it
 * and then records its toggle events. The host is created first, then the fixture, and state is
 * read after stepping.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIWindow.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

namespace {

platform::HeadlessHost::Options TenthFrames() {
  platform::HeadlessHost::Options o;
  o.deltaTime = 0.1f;
  return o;
}

struct Dialog {
  Dialog() {
    auto* canvas = uitest::MakeCanvas();
    auto* rect = uitest::MakeStretched("Dialog", canvas->gameObject());
    window = rect->gameObject()->AddComponent<engine::UIWindow>();
    // Closed before the listener is attached, so toggles holds only what the test itself causes.
    window->TurnOff(true);
    // The handler keeps this, so a Dialog must stay where it was built.
    window->OnToggle.Add([this](bool on) { toggles.push_back(on); });
  }
  engine::UIWindow* window = nullptr;
  std::vector<bool> toggles;
};

TEST(UIWindow, OpensAndClosesOnRealTimeWhilePausedAndTellsEachChangeOnce) {
  platform::HeadlessHost host(TenthFrames());
  Dialog d;
  ASSERT_FALSE(d.window->gameObject()->activeSelf());
  engine::Time::SetTimeScale(0.0f);
  d.window->TurnOn();
  d.window->TurnOn();
  EXPECT_TRUE(d.window->IsOn());
  EXPECT_TRUE(d.window->gameObject()->activeSelf());
  host.Step(3);
  auto* group = d.window->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-4);
  EXPECT_NEAR(d.window->transform().localScale().x, 1.0f, 1e-4);

  d.window->TurnOff();
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(d.window->gameObject()->activeSelf());
  host.Step(3);
  EXPECT_FALSE(d.window->gameObject()->activeSelf());
  d.window->TurnOff();
  EXPECT_EQ(d.toggles, (std::vector<bool>{true, false}));
  engine::Time::SetTimeScale(1.0f);
}

TEST(UIWindow, TurningOnWhileClosingKeepsTheWindowOpen) {
  platform::HeadlessHost host(TenthFrames());
  Dialog d;
  d.window->TurnOn(true);
  d.window->TurnOff();
  // One 0.1 s frame leaves the close under way; the five further down outlast it, so a leftover
  // close would show as an inactive window.
  host.Step(1);
  d.window->TurnOn();
  host.Step(5);
  EXPECT_TRUE(d.window->gameObject()->activeSelf());
  EXPECT_TRUE(d.window->IsOn());
  EXPECT_NEAR(d.window->GetComponent<engine::CanvasGroup>()->alpha, 1.0f, 1e-4);
}

}  // namespace
