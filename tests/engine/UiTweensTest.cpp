/*
 * Runs the UI tween shortcuts on a headless host with frames of a tenth of a second, so a
 * one-second tween is halfway after five steps. A table pairs a call that starts each tween with a
 * reader for the values it changes, and one loop checks them at the middle and at the end. The
 * other tests cover tweens whose target is destroyed and tweens that ignore the time scale. The
 * host has to be made before the elements, since these are created in its scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::UiTweens;
using engine::Vector2;

namespace {

// Coarse frames keep the arithmetic simple: the number of steps divided by ten is the time in
// seconds.
platform::HeadlessHost::Options TenthFrames() {
  platform::HeadlessHost::Options o;
  o.deltaTime = 0.1f;
  return o;
}

// Every shortcut's object, fresh for each case so that no two tweens share a value.
struct Elements {
  Elements() {
    canvas = uitest::MakeCanvas();
    image = uitest::MakeImage("image", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    rect = image->rectTransform();
    auto* textRect = uitest::MakeRect("text", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    text = textRect->gameObject()->AddComponent<engine::Text>();
    group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
    sprite = GameObject::Create("sprite")->AddComponent<engine::SpriteRenderer>();
    auto* view = uitest::MakeImage("view", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // The content exceeds the 1080 x 1920 view by 2000 across and 4000 down, which is the distance
    // the scroll tweens have to cover.
    auto* content = uitest::MakeRect("content", view->gameObject(), {0, 1}, {0, 1}, {0, 0}, {3080, 5920});
    // With pivot and anchor both at the top left, a position of zero shows the start of the
    // content: horizontal 0 and vertical 1.
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
  }
  engine::Canvas* canvas;
  engine::Image* image;
  engine::RectTransform* rect;
  engine::Text* text;
  engine::CanvasGroup* group;
  engine::SpriteRenderer* sprite;
  engine::ScrollRect* scroll;
};

TEST(UiTweens, EveryShortcutPassesHalfwayAndEndsOnItsValue) {
  using Start = std::function<engine::Tween&(Elements&)>;
  using Read = std::function<std::vector<float>(Elements&)>;
  // One row of the table. The start function returns the tween by reference, so the loop can still
  // set its ease and callback, and the two vectors follow the order in which the reader lists its
  // values.
  struct Case {
    const char* name;
    Start start;
    Read read;
    std::vector<float> halfway;
    std::vector<float> end;
  };
  // Captured by reference in some of the readers below, so it has to live as long as the table.
  auto rgba = [](Color c) { return std::vector<float>{c.r, c.g, c.b, c.a}; };
  // The halfway values follow from the state Elements leaves behind: full alpha and fill, white
  // colours, position zero and a size of 100 x 100. Text alpha, for example, goes from 1 to 0.2
  // and passes (1 + 0.2) / 2 = 0.6. The material float was never set and starts from 0, hence 4 on
  // the way to 8; the reader's -1 would show that the property is missing.
  const std::vector<Case> cases = {
      {"image alpha",
       [](Elements& e) -> engine::Tween& { return UiTweens::Fade(*e.image, 0, 1); },
       [](Elements& e) { return std::vector<float>{e.image->alpha()}; },
       {0.5f},
       {0}},
      {"text alpha",
       [](Elements& e) -> engine::Tween& { return UiTweens::Fade(*e.text, 0.2f, 1); },
       [](Elements& e) { return std::vector<float>{e.text->color().a}; },
       {0.6f},
       {0.2f}},
      {"group alpha",
       [](Elements& e) -> engine::Tween& { return UiTweens::Fade(*e.group, 0, 1); },
       [](Elements& e) { return std::vector<float>{e.group->alpha}; },
       {0.5f},
       {0}},
      {"sprite alpha",
       [](Elements& e) -> engine::Tween& { return UiTweens::Fade(*e.sprite, 0, 1); },
       [](Elements& e) { return std::vector<float>{e.sprite->color.a}; },
       {0.5f},
       {0}},
      {"graphic colour",
       [](Elements& e) -> engine::Tween& { return UiTweens::ColorTo(*e.image, Color(0, 0.5f, 1, 0), 1); },
       [&](Elements& e) { return rgba(e.image->color()); },
       {0.5f, 0.75f, 1, 0.5f},
       {0, 0.5f, 1, 0}},
      {"sprite colour",
       [](Elements& e) -> engine::Tween& { return UiTweens::ColorTo(*e.sprite, Color(1, 0, 0, 1), 1); },
       [&](Elements& e) { return rgba(e.sprite->color); },
       {1, 0.5f, 0.5f, 1},
       {1, 0, 0, 1}},
      {"anchored position",
       [](Elements& e) -> engine::Tween& {
         return UiTweens::AnchorPos(*e.rect, {200, -100}, 1);
       },
       [](Elements& e) {
         return std::vector<float>{e.rect->anchoredPosition().x, e.rect->anchoredPosition().y};
       },
       {100, -50},
       {200, -100}},
      {"anchored x",
       [](Elements& e) -> engine::Tween& { return UiTweens::AnchorPosX(*e.rect, 300, 1); },
       [](Elements& e) {
         // Reads both axes, so a tween meant for x that also disturbed y would fail.
         return std::vector<float>{e.rect->anchoredPosition().x, e.rect->anchoredPosition().y};
       },
       {150, 0},
       {300, 0}},
      {"anchored y",
       [](Elements& e) -> engine::Tween& { return UiTweens::AnchorPosY(*e.rect, -300, 1); },
       [](Elements& e) {
         return std::vector<float>{e.rect->anchoredPosition().x, e.rect->anchoredPosition().y};
       },
       {0, -150},
       {0, -300}},
      {"size delta",
       [](Elements& e) -> engine::Tween& {
         // From 100 x 100, the middle is (100 + 300) / 2 = 200 by (100 + 500) / 2 = 300.
         return UiTweens::SizeDelta(*e.rect, {300, 500}, 1);
       },
       [](Elements& e) {
         return std::vector<float>{e.rect->rect().width, e.rect->rect().height};
       },
       {200, 300},
       {300, 500}},
      {"width",
       [](Elements& e) -> engine::Tween& { return UiTweens::SizeWidth(*e.rect, 50, 1); },
       [](Elements& e) {
         // The height is read as well, to show that a tween of the width leaves it at 100.
         return std::vector<float>{e.rect->rect().width, e.rect->rect().height};
       },
       {75, 100},
       {50, 100}},
      {"height",
       [](Elements& e) -> engine::Tween& { return UiTweens::SizeHeight(*e.rect, 300, 1); },
       [](Elements& e) {
         return std::vector<float>{e.rect->rect().width, e.rect->rect().height};
       },
       {100, 200},
       {100, 300}},
      {"fill amount",
       [](Elements& e) -> engine::Tween& { return UiTweens::FillAmount(*e.image, 0.2f, 1); },
       [](Elements& e) { return std::vector<float>{e.image->fillAmount()}; },
       {0.6f},
       {0.2f}},
      {"scroll horizontal",
       [](Elements& e) -> engine::Tween& { return UiTweens::HorizontalNormalizedPos(*e.scroll, 1, 1); },
       [](Elements& e) { return std::vector<float>{e.scroll->horizontalNormalizedPosition()}; },
       {0.5f},
       {1}},
      {"scroll vertical",
       [](Elements& e) -> engine::Tween& { return UiTweens::VerticalNormalizedPos(*e.scroll, 0, 1); },
       [](Elements& e) {
         // The content itself moves, not only the reported fraction.
         return std::vector<float>{e.scroll->verticalNormalizedPosition(), e.scroll->content()->anchoredPosition().y};
       },
       {0.5f, 2000},
       {0, 4000}},
      {"material float",
       [](Elements& e) -> engine::Tween& { return UiTweens::MaterialFloat(*e.image, "_Progress", 8, 1); },
       [](Elements& e) { return std::vector<float>{e.image->material().GetFloat("_Progress", -1)}; },
       {4},
       {8}},
  };
  for (const Case& c : cases) {
    // A new host and new elements for each case, so no value or running tween carries over from
    // the one before.
    platform::HeadlessHost host(TenthFrames());
    Elements e;
    // Runs a layout before the tween starts, so that sizes and scroll ranges are settled when it
    // works from them.
    host.Step();
    int completes = 0;
    // Linear, because only then does half the time mean half the distance.
    c.start(e).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    host.Step(5);
    std::vector<float> mid = c.read(e);
    // Eleven frames in all for a one-second tween: the extra one allows for rounding when tenths
    // are added up, and it also gives a second completion the chance to show.
    host.Step(6);
    std::vector<float> end = c.read(e);
    // Stops before the loop indexes the expected values with a size that does not match.
    ASSERT_EQ(mid.size(), c.halfway.size()) << c.name;
    for (size_t i = 0; i < mid.size(); ++i) {
      EXPECT_NEAR(mid[i], c.halfway[i], 1e-3f) << c.name << " halfway [" << i << "]";
      EXPECT_NEAR(end[i], c.end[i], 1e-3f) << c.name << " end [" << i << "]";
    }
    EXPECT_EQ(completes, 1) << c.name;
  }
}

TEST(UiTweens, ATweenDiesWithItsTarget) {
  platform::HeadlessHost host(TenthFrames());
  Elements e;
  int updates = 0;
  int completes = 0;
  // Keeps handles and not references, because the tweens are asked about after they have ended.
  engine::TweenHandle fade =
      UiTweens::Fade(*e.image, 0, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  // Aims at the rect of the same object as the fade, so one Destroy has to end tweens on two
  // different components. The id allows a second check by name.
  engine::TweenHandle move = UiTweens::AnchorPos(*e.rect, {100, 100}, 1).SetId("move");
  // Belongs to the canvas, which stays alive, so this tween has to finish as usual.
  engine::TweenHandle group = UiTweens::Fade(*e.group, 0, 1);
  host.Step(3);
  EXPECT_GT(updates, 0);
  // Destroy lands at the end of the frame; from then on the tweens are gone.
  GameObject::Destroy(e.image->gameObject());
  host.Step();
  // Taken after the frame of the destruction, since the fade may still have been updated during
  // it.
  const int updatesBefore = updates;
  // Fourteen frames add up to 1.4 seconds, longer than any of the tweens, so one that had survived
  // would have completed by now.
  host.Step(10);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(engine::Tweens::IsTweening("move"));
  EXPECT_EQ(updates, updatesBefore);
  // Ending with its target is not a completion, so the callback stays silent.
  EXPECT_EQ(completes, 0);
  // Tweens of other objects go on.
  EXPECT_NEAR(e.group->alpha, 0, 1e-4);
}

TEST(UiTweens, RealTimeTweensRunWhileTheGameIsPaused) {
  platform::HeadlessHost host(TenthFrames());
  Elements e;
  // SetUpdate(true) puts this tween on real time; the fill tween below stays on scaled time for
  // comparison.
  UiTweens::Fade(*e.group, 0, 1).SetEase(Ease::Linear).SetUpdate(true);
  UiTweens::FillAmount(*e.image, 0, 1).SetEase(Ease::Linear);
  engine::Time::SetTimeScale(0.0f);
  host.Step(5);
  EXPECT_NEAR(e.group->alpha, 0.5f, 1e-3);
  // With a time scale of zero the fill gets no time at all and stays at its starting value.
  EXPECT_NEAR(e.image->fillAmount(), 1.0f, 1e-6);
  engine::Time::SetTimeScale(1.0f);
  // The fill has made no progress yet and needs its whole second from here, plus a frame for
  // rounding; the group has only half of its own left.
  host.Step(11);
  EXPECT_NEAR(e.group->alpha, 0.0f, 1e-6);
  EXPECT_NEAR(e.image->fillAmount(), 0.0f, 1e-6);
}

}  // namespace
