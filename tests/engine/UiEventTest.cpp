/*
 * Checks how pointer input finds its receiver: which object is hit, which events it gets and in
 * what circumstances a press becomes a click or a drag. A recording component logs the events
 * delivered to it, and tests place it on images whose anchors mark out parts of a 1080 by 1920
 * screen, then compare counts, pointer ids and deltas. Pointer changes are fed to the headless
 * host and dealt with when it steps, so changes made between two steps share a frame. Buttons
 * stand in where only the number of clicks matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::PointerEventData;
using engine::Vector2;

namespace {

// Writes every pointer event it gets.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  void OnPointerDown(PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(PointerEventData& e) override { Add("click", e); }
  void OnPointerEnter(PointerEventData& e) override { Add("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Add("exit", e); }
  void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
  void OnDrag(PointerEventData& e) override {
    Add("drag", e);
    deltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData& e) override { Add("end", e); }
  // Matches the short names passed to Add, such as "down" or "begin"; a misspelt kind gives 0
  // rather than an error.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : events) n += e == kind ? 1 : 0;
    return n;
  }
  std::vector<std::string> events;
  // Gets one entry per event, in step with events; a test that clears only events ends that
  // pairing.
  std::vector<int> pointers;
  // Filled by drag events alone, so its size is the number of drags, not of events.
  std::vector<Vector2> deltas;
  engine::Camera* pressCamera = nullptr;

 private:
  void Add(const std::string& kind, PointerEventData& e) {
    events.push_back(kind);
    pointers.push_back(e.pointerId);
    // Overwritten by each event, so it shows the camera of the latest one, whatever its kind.
    pressCamera = e.pressEventCamera;
  }
};

// The image gives the pointer something to hit and the Recorder on the same object handles the
// event. Anchors are fractions of the parent, so {0, 0} to {0.5f, 1} is its left half.
Recorder* MakeReceiver(engine::GameObject* parent, Vector2 anchorMin, Vector2 anchorMax) {
  auto* image = uitest::MakeImage("receiver", parent, anchorMin, anchorMax, {0, 0}, {0, 0});
  return image->gameObject()->AddComponent<Recorder>();
}

TEST(UiEvents, TwoPointersOnTheTwoHalvesEachReachTheirOwnReceiver) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* left = MakeReceiver(canvas->gameObject(), {0, 0}, {0.5f, 1});
  auto* right = MakeReceiver(canvas->gameObject(), {0.5f, 0}, {1, 1});
  host.Step();
  host.PointerDown(0, {200, 500});
  // Both presses come before one Step, so the two pointers are handled in the same frame and must
  // not be mixed up.
  host.PointerDown(1, {900, 500});
  host.Step();
  EXPECT_EQ(left->Count("down"), 1);
  EXPECT_EQ(right->Count("down"), 1);
  EXPECT_EQ(left->pointers.back(), 0);
  EXPECT_EQ(right->pointers.back(), 1);
  // Each finger lifts on its own; each press target gets its own up and click.
  host.PointerUp(1, {900, 500});
  host.Step();
  EXPECT_EQ(right->Count("click"), 1);
  // Pointer 0 is still held here; lifting pointer 1 must not release it.
  EXPECT_EQ(left->Count("up"), 0);
  host.PointerUp(0, {200, 500});
  host.Step();
  EXPECT_EQ(left->Count("click"), 1);
  EXPECT_EQ(right->Count("click"), 1);
}

TEST(UiEvents, ADragReportsDeltasInPixelsAndNoClick) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas(1.0f);
  host.SetScreenSize(540, 960);  // scale 0.5: deltas stay in screen pixels all the same
  auto* r = MakeReceiver(canvas->gameObject(), {0, 0}, {1, 1});
  host.Step();
  host.PointerDown(0, {100, 100});
  host.Step();
  host.PointerMove(0, {104, 100});  // under the threshold: no drag yet
  host.Step();
  EXPECT_EQ(r->Count("begin"), 0);
  host.PointerMove(0, {130, 90});
  host.Step();
  host.PointerMove(0, {150, 60});
  host.Step();
  host.PointerUp(0, {150, 60});
  host.Step();
  EXPECT_EQ(r->Count("begin"), 1);
  // The two moves past the threshold give two drags, the first in the same frame as the begin.
  // Asserted because the entries are indexed next.
  ASSERT_EQ(r->deltas.size(), 2u);
  // Measured from the previous position and not from the press: 130 - 104 = 26 and 90 - 100 = -10.
  // The 4 pixels moved under the threshold are not added.
  EXPECT_EQ(r->deltas[0], (Vector2{26, -10}));
  EXPECT_EQ(r->deltas[1], (Vector2{20, -30}));
  EXPECT_EQ(r->Count("end"), 1);
  // The release is over the same receiver, so it is the drag that rules out the click.
  EXPECT_EQ(r->Count("click"), 0);
}

TEST(UiEvents, AFullScreenBlockerStopsClicksBehindIt) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* button = uitest::MakeImage("button", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300})
                     ->gameObject()
                     ->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick += [&] { ++clicks; };
  host.Step();
  host.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // Added after the button, so it lies in front. Its colour is fully transparent, yet it still
  // takes the hit.
  auto* blocker =
      uitest::MakeImage("blocker", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color::Clear());
  host.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // The button covers only x 390 to 690 and y 810 to 1110, so at {10, 10} the blocker is the only
  // thing to be found.
  EXPECT_TRUE(engine::EventSystem::current().IsPointerOverUI({10, 10}));
  // The same blocker in a group that lets pointers through blocks nothing.
  blocker->gameObject()->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  host.Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(engine::EventSystem::current().IsPointerOverUI({10, 10}));
}

TEST(UiEvents, AClickNeedsTheReleaseOverThePressedObject) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* a = MakeReceiver(canvas->gameObject(), {0, 0}, {0.5f, 1});
  auto* b = MakeReceiver(canvas->gameObject(), {0.5f, 0}, {1, 1});
  host.Step();
  host.PointerDown(0, {200, 500});
  host.Step();
  // Moves 400 up but stays at x 205, inside the left half that ends at 540.
  host.PointerMove(0, {205, 900});
  host.Step();
  host.PointerUp(0, {205, 900});
  host.Step();
  EXPECT_EQ(a->Count("click"), 0);  // still over it, but the move became a drag
  // Emptied so that the counts below belong to the second gesture alone.
  b->events.clear();
  a->events.clear();
  // Released over the other half without moving first: an up for the pressed one, no click.
  host.PointerDown(-1, {200, 500});
  host.Step();
  // The position changes together with the release, with no held move before it, so this is not a
  // drag; the click fails because the object under the pointer differs.
  host.PointerUp(-1, {900, 500});
  host.Step();
  EXPECT_EQ(a->Count("up"), 1);
  EXPECT_EQ(a->Count("click"), 0);
  EXPECT_EQ(b->Count("click"), 0);
  EXPECT_EQ(b->Count("enter"), 1);  // the mouse moved over it
  // Press and release both over the right half: shows that the receiver does take clicks, so its
  // earlier 0 means something.
  host.Tap({900, 500});
  EXPECT_EQ(b->Count("click"), 1);
}

TEST(UiEvents, HigherCanvasesAndLaterSiblingsAreHitFirst) {
  platform::HeadlessHost host;
  // The canvas named low starts with the higher sort order, 5 against 1, so order decides and not
  // the name or the order of creation.
  auto* low = uitest::MakeCanvas(0, 5, "low");
  auto* high = uitest::MakeCanvas(0, 1, "high");
  auto* onLow = MakeReceiver(low->gameObject(), {0, 0}, {1, 1});
  auto* onHigh = MakeReceiver(high->gameObject(), {0, 0}, {0.5f, 1});
  // Covers the lower half of its parent, up to y 960. The tap at y 100 falls on both, the one at y
  // 1500 on the parent only.
  auto* child = MakeReceiver(onHigh->gameObject(), {0, 0}, {1, 0.5f});
  host.Step();
  host.Tap({100, 100});
  EXPECT_EQ(onLow->Count("click"), 1);  // sort order 5 is above 1
  low->SetSortingOrder(0);
  host.Tap({100, 100});
  EXPECT_EQ(child->Count("click"), 1);  // the child draws after its parent
  host.Tap({100, 1500});
  EXPECT_EQ(onHigh->Count("click"), 1);
  // One down in total: the earlier tap on the child stopped there and did not also go up to its
  // parent.
  EXPECT_EQ(onHigh->Count("down"), 1);
}

TEST(UiEvents, EventsBubbleToTheFirstHandlerUpTheHierarchy) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* parent = MakeReceiver(canvas->gameObject(), {0, 0}, {1, 1});
  // A plain picture on top with no handler of its own.
  uitest::MakeImage("icon", parent->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  host.Step();
  host.Tap({300, 300});
  EXPECT_EQ(parent->Count("click"), 1);
  // A lifted finger is over the UI for the frame it lifts in, not after.
  EXPECT_TRUE(engine::EventSystem::current().IsPointerOverGameObject(0));
  host.Step();
  EXPECT_FALSE(engine::EventSystem::current().IsPointerOverGameObject(0));
}

TEST(UiEvents, NonInteractableButtonsIgnoreTaps) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* image = uitest::MakeImage("b", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick += [&] { ++clicks; };
  // The two ways to disable a button are tried in turn: first its own flag, then, with that flag
  // back on, a group on the canvas above it.
  button->SetInteractable(false);
  host.Tap({300, 300});
  canvas->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false;
  button->SetInteractable(true);
  host.Tap({300, 300});
  EXPECT_EQ(clicks, 0);
  canvas->GetComponent<engine::CanvasGroup>()->interactable = true;
  // Pressed: the target graphic takes the pressed tint.
  host.PointerDown(0, {300, 300});
  host.Step();
  // Read while the pointer is still down, since the pressed tint belongs to the held state.
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  host.PointerUp(0, {300, 300});
  host.Step();
  EXPECT_EQ(clicks, 1);
}

TEST(UiEvents, CameraSpaceCanvasesReportThePressCamera) {
  platform::HeadlessHost host;
  auto* camGo = engine::GameObject::Create("cam");
  camGo->SetTag("MainCamera");
  auto* camera = camGo->AddComponent<engine::Camera>();
  // Away from the origin, so a conversion that left out the camera's position would miss the
  // receiver.
  camGo->transform().SetPosition({3, -2, -10});
  auto* canvas = uitest::MakeCanvas();
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  // Covers x 0 to 270 and y 0 to 480 on screen: the first tap is inside, the second far outside.
  auto* r = MakeReceiver(canvas->gameObject(), {0, 0}, {0.25f, 0.25f});
  host.Step();
  host.Tap({100, 100});
  EXPECT_EQ(r->Count("click"), 1);
  EXPECT_EQ(r->pressCamera, camera);
  host.Tap({1000, 1800});
  EXPECT_EQ(r->Count("click"), 1);
  // Screen to local goes through the camera.
  engine::Vector2 local;
  auto* rt = r->gameObject()->GetTransform<engine::RectTransform>();
  ASSERT_TRUE(rt->ScreenPointToLocal({0, 0}, local));
  // The receiver starts at the screen's lower left corner, so screen {0, 0} must come out as the
  // corner of its local rectangle.
  EXPECT_NEAR(local.x, rt->rect().x, 0.05);
  EXPECT_NEAR(local.y, rt->rect().y, 0.05);
}

}  // namespace
