/*
 * Checks toggles, sliders, scroll views, dropdowns and input fields by sending pointer and key
 * input through a headless host and reading back values, geometry and change counts. Controls are
 * built under a canvas 1080 wide and 1920 high, and the positions tapped are worked out from the
 * rectangles given at creation. Input takes effect as the host steps, so expectations follow a
 * Tap, PressKey or Step. Setters are also called directly, to tell silent changes from those that
 * notify.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::GameObject;

namespace {

TEST(UiControls, ToggleWithoutNotifyDoesNotRaiseAndGroupsKeepOneOn) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* groupGo = uitest::MakeStretched("group", canvas->gameObject())->gameObject();
  auto* group = groupGo->AddComponent<engine::ToggleGroup>();
  engine::Toggle* toggles[2];
  int raised[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // Anchors split the group into halves: toggle 0 covers x 0 to 540 and toggle 1 covers 540 to
    // 1080, so the taps at x 800 land on toggle 1.
    auto* image = uitest::MakeImage("t", groupGo, {i * 0.5f, 0}, {i * 0.5f + 0.5f, 1}, {0, 0}, {0, 0});
    toggles[i] = image->gameObject()->AddComponent<engine::Toggle>();
    toggles[i]->SetGroup(group);
    // The index is captured by value because i changes and then goes out of scope before the
    // handlers run.
    toggles[i]->onValueChanged += [&raised, i](bool) { ++raised[i]; };
  }
  toggles[0]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_EQ(raised[0], 0);
  host.Tap({800, 500});
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[0]->isOn());
  // Toggle 0 was set silently, so its single call comes from the group turning it off when toggle
  // 1 went on.
  EXPECT_EQ(raised[0], 1);
  EXPECT_EQ(raised[1], 1);
  // The one on stays on when tapped again: the group does not allow all off.
  host.Tap({800, 500});
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(raised[1], 1);
}

TEST(UiControls, SliderClampsRoundsAndSetsWithoutNotify) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  // Centred on x 600 and 1000 wide, the track runs from 100 to 1100; the pointer positions below
  // are offsets from 100.
  auto* track = uitest::MakeImage("slider", canvas->gameObject(), {0, 0}, {0, 0}, {600, 500}, {1000, 50});
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  // The fill starts with no width, so whatever width it has later comes from the slider.
  auto* fill = uitest::MakeRect("fill", track->gameObject(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
  slider->SetFillRect(fill);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  int raised = 0;
  float last = -1;
  slider->onValueChanged += [&](float v) {
    ++raised;
    last = v;
  };
  slider->SetValueWithoutNotify(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_EQ(raised, 0);
  // The fill follows the rounded value, not the 3.4 passed in: 3 of 10 on a 1000 wide track is
  // 300.
  EXPECT_NEAR(fill->width(), 300, 0.01);
  slider->SetValue(42);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_EQ(raised, 1);
  // Pressing at three quarters of the track and dragging to a quarter.
  host.PointerDown(0, {100 + 750, 500});
  host.Step();
  EXPECT_FLOAT_EQ(last, 8);  // 7.5 rounds to 8
  host.PointerMove(0, {100 + 250, 500});
  host.Step();
  host.PointerUp(0, {100 + 250, 500});
  host.Step();
  EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds away from zero
}

TEST(UiControls, ScrollRectClampsElasticReturnsAndNormalizedPositionRoundTrips) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* view = uitest::MakeImage("view", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  // The content hangs from the top edge of the view and is 5920 high. With 1920 visible, 4000 is
  // left to scroll.
  auto* content = uitest::MakeRect("content", view->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 5920});
  content->SetPivot({0.5f, 1});
  // Set after the pivot, because the anchored position is measured to the pivot; with the pivot on
  // the top edge, y 0 means scrolled to the top.
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  scroll->horizontal = false;
  int changes = 0;
  scroll->onValueChanged += [&](engine::Vector2) { ++changes; };
  host.Step();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
  scroll->SetVerticalNormalizedPosition(0.25f);
  // Normalized position counts from the bottom, 1 being the top, while y counts from the top: 0.25
  // leaves 0.75 of 4000, so y is 3000.
  EXPECT_NEAR(content->anchoredPosition().y, 0.75f * 4000, 0.01);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
  EXPECT_GT(changes, 0);
  // Back to the top edge, so that the downward drag has nothing left to scroll and must stretch.
  scroll->SetVerticalNormalizedPosition(1);
  // Dragging down past the top stretches, then springs back once released.
  host.PointerDown(0, {500, 900});
  host.Step();
  for (int i = 1; i <= 5; ++i) {
    host.PointerMove(0, {500, 900.0f - i * 100});
    host.Step();
  }
  EXPECT_LT(content->anchoredPosition().y, -50);
  EXPECT_GT(content->anchoredPosition().y, -400);  // rubber band: less than the finger moved
  host.PointerUp(0, {500, 400});
  // Many frames, since the spring back is gradual; the check allows 1 unit for what remains of it.
  host.Step(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1.0);
  // Clamped: never past the edge.
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  host.PointerDown(0, {500, 900});
  host.Step();
  for (int i = 1; i <= 5; ++i) {
    host.PointerMove(0, {500, 900.0f - i * 100});
    host.Step();
    // Checked after each move, so an overshoot of even one frame fails, not just a wrong resting
    // place.
    EXPECT_GE(content->anchoredPosition().y, -0.01);
  }
  host.PointerUp(0, {500, 400});
  host.Step();
  // A disabled axis does not move.
  scroll->vertical = false;
  host.PointerDown(0, {500, 400});
  host.Step();
  host.PointerMove(0, {500, 900});
  host.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01);
  host.PointerUp(0, {500, 900});
  host.Step();
}

TEST(UiControls, ScrollViewportClipsItsContentInTheDrawList) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* view = uitest::MakeImage("view", canvas->gameObject(), {0, 0}, {0, 0}, {500, 500}, {400, 400});
  view->gameObject()->AddComponent<engine::ScrollRect>();
  // Much larger than the view: centred on 500 it spans 0 to 1000, so its clip rectangle cannot be
  // mistaken for its own bounds.
  uitest::MakeImage("inside", view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
  host.Step();
  const auto& frame = engine::Renderer::Instance().lastFrame();
  ASSERT_EQ(frame.items.size(), 2u);
  EXPECT_TRUE(frame.items[0].clip);  // the viewport itself lies inside its own clip
  EXPECT_TRUE(frame.items[1].clip);
  // The view is 400 wide centred on 500, so its clip starts at 500 - 200 = 300 on both axes.
  EXPECT_EQ(frame.items[1].clipRect, (engine::Rect{300, 300, 400, 400}));
}

TEST(UiControls, DropdownOpensItsListAndPicksAnOption) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* box = uitest::MakeImage("dropdown", canvas->gameObject(), {0, 0}, {0, 0}, {540, 1500}, {400, 100});
  auto* dropdown = box->gameObject()->AddComponent<engine::Dropdown>();
  auto* captionRt = uitest::MakeStretched("caption", box->gameObject());
  auto* caption = captionRt->gameObject()->AddComponent<engine::Text>();
  // The caption covers the whole box; without this the taps would hit the text in front of the
  // box.
  caption->SetRaycastTarget(false);
  dropdown->SetCaptionText(caption);
  dropdown->AddOptions({"Easy", "Normal", "Hard"});
  // Starts at -1, which is no option's index, so a missing notification cannot pass for a choice.
  int raised = -1;
  dropdown->onValueChanged += [&](int v) { raised = v; };
  EXPECT_EQ(caption->text(), "Easy");
  host.Tap({540, 1500});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Items hang below the box, 100 units each: the third is centred 250 below its bottom edge.
  host.Tap({540, 1450 - 250});
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(caption->text(), "Hard");
  EXPECT_FALSE(dropdown->IsExpanded());
  host.Tap({540, 1500});
  host.Tap({100, 100});  // outside: the blocker closes it without a change
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValueWithoutNotify(0);
  // Had the silent set notified, raised would now be 0.
  EXPECT_EQ(raised, 2);
}

TEST(UiControls, DropdownWithNoRoomBelowOpensUpwards) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  // The box spans y 100 to 200. Three items of 100 need 300, and only 100 is free beneath it.
  auto* box = uitest::MakeImage("dropdown", canvas->gameObject(), {0, 0}, {0, 0}, {540, 150}, {400, 100});
  auto* dropdown = box->gameObject()->AddComponent<engine::Dropdown>();
  dropdown->AddOptions({"Easy", "Normal", "Hard"});
  host.Tap({540, 150});
  ASSERT_TRUE(dropdown->IsExpanded());
  // The list stands on the box's top edge (200), first item on top: the third is centred 50 above it.
  host.Tap({540, 250});
  EXPECT_EQ(dropdown->value(), 2);
  host.Tap({540, 150});
  // Items run down from the top of the list, centred at 450, 350 and 250, so this picks the first.
  host.Tap({540, 450});
  EXPECT_EQ(dropdown->value(), 0);
}

TEST(UiControls, InputFieldTakesKeysUpToItsLimit) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* box = uitest::MakeImage("field", canvas->gameObject(), {0, 0}, {0, 0}, {540, 960}, {600, 100});
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->characterLimit = 3;
  std::string ended;
  field->onEndEdit += [&](const std::string& t) { ended = t; };
  host.Tap({540, 960});
  ASSERT_TRUE(field->isFocused());
  for (auto k : {engine::KeyCode::C, engine::KeyCode::A, engine::KeyCode::T, engine::KeyCode::S}) host.PressKey(k);
  // The fourth key is dropped because the text already holds three characters.
  EXPECT_EQ(field->text(), "cat");
  host.PressKey(engine::KeyCode::Backspace);
  host.PressKey(engine::KeyCode::Return);
  // Return hands over the text as edited, after the Backspace, and also gives up focus.
  EXPECT_EQ(ended, "ca");
  EXPECT_FALSE(field->isFocused());
  field->SetText("\xE7\x8C\xAB\xE7\x8C\xAB\xE7\x8C\xAB\xE7\x8C\xAB");  // four CJK characters
  // The limit counts characters, not bytes: three are kept although they take nine bytes. It holds
  // for text set from code as well as for typed keys.
  EXPECT_EQ(field->text(), "\xE7\x8C\xAB\xE7\x8C\xAB\xE7\x8C\xAB");
}

}  // namespace
