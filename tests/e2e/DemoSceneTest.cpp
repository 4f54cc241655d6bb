/*
 * Builds the demonstration canvas in a headless host inside the test process, sends it finger
 * presses, and reads the outcome back from the labels and the list. The host has to exist before
 * the content is built, and a Step comes between each change and the check of its effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "DemoScene.h"
#include "engine/GameObject.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"

namespace {

std::string TextOf(const std::string& object) {
  engine::GameObject* go = engine::GameObject::Find(object);
  auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : "<none>";
}

// The headless screen is 1080x1920, so canvas units are pixels; pointers count y from the bottom.
TEST(DemoScene, TwoFingersOnTheTwoHalvesEachReachTheirOwnPad) {
  platform::HeadlessHost host;
  BuildDemoContent();
  host.Step();
  EXPECT_EQ(TextOf("Left Pad Label"), "Left: touch here");
  host.PointerDown(0, {200, 300});
  host.PointerDown(1, {900, 300});
  host.Step();
  EXPECT_EQ(TextOf("Left Pad Label"), "Left: finger 0");
  EXPECT_EQ(TextOf("Right Pad Label"), "Right: finger 1");
  host.PointerUp(1, {900, 300});
  host.Step();
  EXPECT_EQ(TextOf("Left Pad Label"), "Left: finger 0");
  EXPECT_EQ(TextOf("Right Pad Label"), "Right: touch here");
}

TEST(DemoScene, TheButtonCountsTapsAndTheListRecyclesItsCells) {
  platform::HeadlessHost host;
  BuildDemoContent();
  host.Step();
  EXPECT_EQ(TextOf("Tap Count"), "Not tapped yet");
  for (int tap = 0; tap < 2; ++tap) {
    // A height of 230 from the top is 1690 from the bottom. Press and release each get a frame of
    // their own, so two taps take four steps.
    host.PointerDown(0, {290, 1920 - 230});
    host.Step();
    host.PointerUp(0, {290, 1920 - 230});
    host.Step();
  }
  EXPECT_EQ(TextOf("Tap Count"), "Tapped 2 times");

  auto* list = engine::GameObject::Find("Demo List")->GetComponent<engine::RecyclingListView>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->numberOfCells(), 100);
  list->JumpToDataIndex(57);
  host.Step();
  auto* cell = list->GetCellViewAtDataIndex(57);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->gameObject()->GetComponentInChildren<engine::Text>()->text(), "Cell 57");
  // 704 units of 94-unit rows: eight or nine in view, plus two.
  EXPECT_LE(list->aliveCellCount(), 11);
}

}  // namespace
