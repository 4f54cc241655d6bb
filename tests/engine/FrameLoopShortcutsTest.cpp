#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::GameObject;

namespace {

// Counts its starts and the frame of the first.
class Starter : public engine::Component {
 public:
  void Start() override {
    ++starts;
    startFrame = engine::Time::frameCount();
  }
  int starts = 0;
  std::int64_t startFrame = -1;
};

// Runs a piece of work once, from the frame call it is told to.
class Trigger : public engine::Component {
 public:
  enum class When { Start, Update, LateUpdate };
  When when = When::Update;
  std::function<void()> work;
  void Start() override { Fire(When::Start); }
  void Update() override { Fire(When::Update); }
  void LateUpdate() override { Fire(When::LateUpdate); }

 private:
  void Fire(When w) {
    if (w != when || !work) return;
    auto run = std::move(work);
    work = nullptr;
    run();
  }
};

// A part waiting to start is started on the frame after it becomes active and enabled, however it
// becomes so and whichever frame call does it, and only once; idle frames before do not start it.
TEST(FrameLoopShortcuts, AWaitingPartStartsOnceOnTheFrameAfterItIsEnabled) {
  struct Case {
    const char* name;
    Trigger::When when;
    bool byParent;  // the parent is activated, rather than the part enabled
  };
  const Case cases[] = {
      {"enabled from a Start", Trigger::When::Start, false},
      {"enabled from an Update", Trigger::When::Update, false},
      {"enabled from a LateUpdate", Trigger::When::LateUpdate, false},
      {"parent activated from a Start", Trigger::When::Start, true},
      {"parent activated from an Update", Trigger::When::Update, true},
      {"parent activated from a LateUpdate", Trigger::When::LateUpdate, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessHost host;
    auto* parent = GameObject::Create("parent");
    auto* waiting = GameObject::Create("waiting", parent)->AddComponent<Starter>();
    waiting->SetEnabled(false);
    parent->SetActive(false);
    if (!c.byParent) parent->SetActive(true);
    host.Step(10);
    ASSERT_EQ(waiting->starts, 0);
    auto* trigger = GameObject::Create("trigger")->AddComponent<Trigger>();
    trigger->when = c.when;
    trigger->work = [&] {
      if (c.byParent) {
        waiting->SetEnabled(true);
        parent->SetActive(true);
      } else {
        waiting->SetEnabled(true);
      }
    };
    const std::int64_t created = engine::Time::frameCount();
    host.Step(3);
    EXPECT_EQ(waiting->starts, 1);
    // The trigger starts on the next frame; a Start run there enables the part for the frame after.
    const std::int64_t fired = created + 1;
    EXPECT_EQ(waiting->startFrame, fired + 1);
    waiting->SetEnabled(false);
    waiting->SetEnabled(true);
    host.Step(2);
    EXPECT_EQ(waiting->starts, 1) << "enabled again, it does not start again";
  }
}

// A part added while the frame's starts run waits for the next frame's.
TEST(FrameLoopShortcuts, APartAddedByAStartStartsTheFrameAfter) {
  platform::HeadlessHost host;
  host.Step(5);
  Starter* added = nullptr;
  auto* trigger = GameObject::Create("trigger")->AddComponent<Trigger>();
  trigger->when = Trigger::When::Start;
  trigger->work = [&] { added = GameObject::Create("added")->AddComponent<Starter>(); };
  host.Step();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->starts, 0);
  host.Step();
  EXPECT_EQ(added->starts, 1);
}

// Look-ups of a final part type and of the transform's kind answer as a cast would.
TEST(FrameLoopShortcuts, LookUpsByExactTypeAnswerAsACastWould) {
  platform::HeadlessHost host;
  auto* plain = GameObject::Create("plain");
  auto* rect = GameObject::CreateWith<engine::RectTransform>("rect", plain);
  EXPECT_EQ(plain->GetTransform<engine::RectTransform>(), nullptr);
  EXPECT_EQ(plain->GetTransform<engine::Transform>(), &plain->transform());
  EXPECT_EQ(rect->GetTransform<engine::RectTransform>(), &rect->transform());
  EXPECT_EQ(rect->GetTransform<engine::Component>(), &rect->transform());

  // CanvasGroup and SpriteRenderer are final: found by their exact type, never on others.
  EXPECT_EQ(rect->GetComponent<engine::CanvasGroup>(), nullptr);
  auto* first = rect->AddComponent<engine::CanvasGroup>();
  auto* second = rect->AddComponent<engine::CanvasGroup>();
  rect->AddComponent<Starter>();
  EXPECT_EQ(rect->GetComponent<engine::CanvasGroup>(), first);
  EXPECT_EQ(rect->GetComponents<engine::CanvasGroup>(), (std::vector<engine::CanvasGroup*>{first, second}));
  EXPECT_EQ(plain->GetComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_EQ(plain->GetComponentInChildren<engine::CanvasGroup>(), first);
  auto* sprite = plain->AddComponent<engine::SpriteRenderer>();
  EXPECT_EQ(plain->GetComponent<engine::SpriteRenderer>(), sprite);
  EXPECT_EQ(rect->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_EQ(rect->GetComponentInParent<engine::SpriteRenderer>(), sprite);
  GameObject::Destroy(first);
  EXPECT_EQ(rect->GetComponent<engine::CanvasGroup>(), second) << "a part being destroyed is passed over";

  // The groups' combined state reads through the exact-type look-up.
  second->interactable = false;
  second->alpha = 0.5f;
  auto* leaf = GameObject::CreateWith<engine::RectTransform>("leaf", rect);
  EXPECT_FALSE(engine::CanvasGroup::IsInteractable(leaf));
  EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(leaf), 0.5f);
  second->SetEnabled(false);
  EXPECT_TRUE(engine::CanvasGroup::IsInteractable(leaf));
}

// The scaler keeps its last answer; any setting changed in place, or another screen, computes anew.
TEST(FrameLoopShortcuts, ScalerAnswersAnewWhenASettingOrTheScreenChanges) {
  using Scaler = engine::CanvasScaler;
  platform::HeadlessHost host;
  auto* scaler = GameObject::Create("scaler")->AddComponent<Scaler>();
  const engine::Vector2 screen{1080, 2400};
  ASSERT_FLOAT_EQ(scaler->ComputeScale(screen), 1.0f);
  struct Case {
    const char* name;
    std::function<void(Scaler&)> change;
    engine::Vector2 screen;
    float expected;
  };
  const Case cases[] = {
      {"match the height", [](Scaler& s) { s.matchWidthOrHeight = 1.0f; }, screen, 1.25f},
      {"another screen", [](Scaler&) {}, {1080, 1920}, 1.0f},
      {"another reference",
       [](Scaler& s) {
         s.referenceResolution = {540, 960};
       },
       {1080, 1920},
       2.0f},
      {"expand", [](Scaler& s) { s.screenMatchMode = Scaler::ScreenMatchMode::Expand; }, {1080, 2400}, 2.0f},
      {"shrink", [](Scaler& s) { s.screenMatchMode = Scaler::ScreenMatchMode::Shrink; }, {1080, 2400}, 2.5f},
      {"constant size", [](Scaler& s) { s.uiScaleMode = Scaler::ScaleMode::ConstantPixelSize; }, screen, 1.0f},
      {"its factor", [](Scaler& s) { s.scaleFactor = 3.0f; }, screen, 3.0f},
  };
  for (const Case& c : cases) {
    c.change(*scaler);
    EXPECT_FLOAT_EQ(scaler->ComputeScale(c.screen), c.expected) << c.name;
    EXPECT_FLOAT_EQ(scaler->ComputeScale(c.screen), c.expected) << c.name << ", asked again";
  }
}

// A layout group looks at its children only after the hierarchy changed; every kind of change,
// made after idle frames, still lays the children out again.
TEST(FrameLoopShortcuts, ALayoutGroupFollowsEveryKindOfChangeToItsChildren) {
  using engine::RectTransform;
  struct Case {
    const char* name;
    std::function<void(RectTransform* box, RectTransform* canvas, std::vector<RectTransform*>& kids)> change;
  };
  const Case cases[] = {
      {"a child hidden", [](RectTransform*, RectTransform*, auto& kids) { kids[0]->gameObject()->SetActive(false); }},
      {"a child added",
       [](RectTransform* box, RectTransform*, auto& kids) {
         kids.push_back(uitest::MakeRect("new", box->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 100}));
       }},
      {"a child moved last", [](RectTransform*, RectTransform*, auto& kids) { kids[0]->SetSiblingIndex(2); }},
      {"a child taken out", [](RectTransform*, RectTransform* canvas,
                               auto& kids) { kids[1]->gameObject()->SetParent(canvas->gameObject()); }},
      {"a child destroyed",
       [](RectTransform*, RectTransform*, auto& kids) { GameObject::Destroy(kids[1]->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessHost host;
    auto* canvas = uitest::MakeCanvas();
    auto* box = uitest::MakeRect("box", canvas->gameObject(), {0, 1}, {0, 1}, {0, 0}, {500, 1000});
    box->SetPivot({0, 1});
    box->SetAnchoredPosition({0, 0});
    auto* group = box->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetPadding({10, 20, 30, 0});
    group->SetSpacing(5);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
      kids.push_back(uitest::MakeRect("k", box->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 100}));
    }
    host.Step(5);
    c.change(box, canvas->rectTransform(), kids);
    host.Step(2);
    const float top = box->worldRect().yMax();
    int placed = 0;
    for (const auto& child : box->gameObject()->children()) {
      if (!child->activeSelf()) continue;
      auto* rt = child->GetTransform<RectTransform>();
      EXPECT_NEAR(top - rt->worldRect().yMax(), 30 + placed * 105, 0.01) << child->name() << " at " << placed;
      ++placed;
    }
    EXPECT_GT(placed, 0);
  }
}

}  // namespace
