#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "platform/headless/HeadlessHost.h"

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

using Calls = std::vector<std::string>;

// Writes every trigger callback of its object as "kind:other@frame".
class Recorder : public engine::Component {
 public:
  explicit Recorder(Calls* out) : out_(out) {}
  void OnTriggerEnter2D(Collider2D* other) override { Note("enter", other); }
  void OnTriggerStay2D(Collider2D* other) override { Note("stay", other); }
  void OnTriggerExit2D(Collider2D* other) override {
    Note("exit", other);
    if (onExit) onExit(other);
  }
  std::function<void(Collider2D*)> onEnter;
  std::function<void(Collider2D*)> onExit;

 private:
  void Note(const char* kind, Collider2D* other) {
    out_->push_back(std::string(kind) + ":" + other->name() + "@" + std::to_string(engine::Time::frameCount()));
    if (std::string(kind) == "enter" && onEnter) onEnter(other);
  }
  Calls* out_;
};

// Moves its object in Update along a script of positions, one per frame.
class Script : public engine::Component {
 public:
  explicit Script(std::vector<float> xs) : xs_(std::move(xs)) {}
  void Update() override {
    auto frame = static_cast<size_t>(engine::Time::frameCount());
    if (frame <= xs_.size()) transform().SetPosition({xs_[frame - 1], 0, 0});
  }

 private:
  std::vector<float> xs_;
};

BoxCollider2D* AddBox(GameObject* g, Vector2 size, bool trigger) {
  auto* box = g->AddComponent<BoxCollider2D>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

GameObject* MakeBox(const std::string& name, Vector3 at, Calls* calls, bool trigger = true,
                    GameObject* parent = nullptr) {
  auto* g = GameObject::Create(name, parent);
  g->transform().SetPosition(at);
  AddBox(g, {1, 1}, trigger);
  if (calls) g->AddComponent<Recorder>(calls);
  return g;
}

TEST(PhysicsTriggers, OverlapForThreeFramesGivesEnterTwoStaysAndExit) {
  Calls mouth, food;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  MakeBox("mouth", {0, 0, 0}, &mouth);
  auto* note = MakeBox("note", {5, 0, 0}, &food, false);
  // Update moves the note in during frame 2 and out during frame 5; detection runs after
  // LateUpdate, so frames 2, 3 and 4 see the overlap. The first of them reports it as enter and
  // not as stay: stay means "still touching since the last step", which makes two stays.
  note->AddComponent<Script>(std::vector<float>{5, 0.5f, 0.2f, -0.3f, 5, 5});
  host.Step(6);
  EXPECT_EQ(mouth, (Calls{"enter:note@2", "stay:note@3", "stay:note@4", "exit:note@5"}));
  EXPECT_EQ(food, (Calls{"enter:mouth@2", "stay:mouth@3", "stay:mouth@4", "exit:mouth@5"}));
}

TEST(PhysicsTriggers, ObjectsMovedByTheirParentsAreDetected) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  MakeBox("mouth", {0, 0, 0}, &calls);
  auto* holder = GameObject::Create("holder");
  holder->transform().SetPosition({10, 0, 0});
  MakeBox("child", {0, 0, 0}, nullptr, false, holder)->transform().SetLocalPosition({0, 3, 0});
  host.Step();
  EXPECT_TRUE(calls.empty());
  holder->transform().SetPosition({0, -3, 0});
  host.Step();
  EXPECT_EQ(calls, (Calls{"enter:child@2"}));
}

TEST(PhysicsTriggers, PairsNeedATriggerAndCollidingLayers) {
  Calls solid, layered;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  MakeBox("a", {0, 0, 0}, &solid, false);
  MakeBox("b", {0.5f, 0, 0}, nullptr, false);
  auto* c = MakeBox("c", {20, 0, 0}, &layered);
  auto* d = MakeBox("d", {20.5f, 0, 0}, nullptr, false);
  c->SetLayer(8);
  d->SetLayer(9);
  engine::Physics2D::IgnoreLayerCollision(8, 9);
  host.Step(2);
  EXPECT_TRUE(solid.empty());
  EXPECT_TRUE(layered.empty());
  EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(9, 8));
  engine::Physics2D::IgnoreLayerCollision(8, 9, false);
  host.Step();
  EXPECT_EQ(layered, (Calls{"enter:d@3"}));
}

TEST(PhysicsTriggers, CollidersOfOneObjectOrOneBodyNeverPair) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* cat = MakeBox("cat", {0, 0, 0}, &calls);
  AddBox(cat, {2, 2}, true);
  cat->AddComponent<engine::Rigidbody2D>();
  MakeBox("tail", {0.2f, 0, 0}, nullptr, true, cat);
  host.Step(2);
  EXPECT_TRUE(calls.empty());
}

TEST(PhysicsTriggers, DisablingAColliderSendsExitToBothSides) {
  Calls mouth, food;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* m = MakeBox("mouth", {0, 0, 0}, &mouth);
  MakeBox("note", {0.5f, 0, 0}, &food);
  host.Step();
  m->GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_EQ(mouth, (Calls{"enter:note@1", "exit:note@1"}));
  EXPECT_EQ(food, (Calls{"enter:mouth@1", "exit:mouth@1"}));
  host.Step();
  m->GetComponent<BoxCollider2D>()->SetEnabled(true);
  host.Step();
  EXPECT_EQ(mouth.back(), "enter:note@3");
}

TEST(PhysicsTriggers, DestroyedPartnerSendsExitToTheSurvivorOnly) {
  Calls mouth, food;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  MakeBox("mouth", {0, 0, 0}, &mouth);
  auto* note = MakeBox("note", {0.5f, 0, 0}, &food);
  host.Step();
  GameObject::Destroy(note);
  host.Step();
  EXPECT_EQ(mouth, (Calls{"enter:note@1", "exit:note@2"}));
  EXPECT_EQ(food, (Calls{"enter:mouth@1"}));
  host.Step();
  EXPECT_EQ(mouth.size(), 2u);
}

TEST(PhysicsTriggers, DeactivatedAndNotSimulatedObjectsLeave) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  MakeBox("mouth", {0, 0, 0}, &calls);
  auto* a = MakeBox("a", {0.5f, 0, 0}, nullptr);
  auto* b = MakeBox("b", {-0.5f, 0, 0}, nullptr);
  auto* body = b->AddComponent<engine::Rigidbody2D>();
  host.Step();
  a->SetActive(false);
  body->simulated = false;
  host.Step();
  EXPECT_EQ(calls, (Calls{"enter:b@1", "enter:a@1", "exit:a@1", "exit:b@2"}));  // sweep order: by left edge
}

TEST(PhysicsTriggers, CallbackMayDestroyOrDisableObjects) {
  Calls mouth, food;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* m = MakeBox("mouth", {0, 0, 0}, &mouth);
  std::vector<GameObject*> notes;
  for (int i = 0; i < 3; ++i) notes.push_back(MakeBox("note" + std::to_string(i), {0.2f * i, 0, 0}, &food, false));
  m->GetComponent<Recorder>()->onEnter = [&](Collider2D* other) {
    if (other->name() == "note0") GameObject::Destroy(other->gameObject());
    if (other->name() == "note1") other->gameObject()->SetActive(false);
    if (other->name() == "note2") GameObject::Destroy(m);
  };
  host.Step(3);
  // Each note the mouth entered gets exactly one exit; the destroyed mouth itself hears nothing more.
  int enters = 0, exits = 0;
  for (auto& c : mouth) (c.rfind("enter", 0) == 0 ? enters : exits) += c.rfind("stay", 0) == 0 ? 0 : 1;
  EXPECT_EQ(enters, 3);
  EXPECT_EQ(exits, 1);  // note1 was deactivated; note0 and the mouth went away together
  EXPECT_EQ(GameObject::Find("mouth"), nullptr);
  EXPECT_EQ(food.size(), 0u);  // the note side is delivered after the mouth's, which ended each contact
}

TEST(PhysicsTriggers, RotatedBoxesUseTheirOrientedShape) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* diamond = MakeBox("diamond", {0, 0, 0}, &calls);
  diamond->transform().SetLocalRotation(45.0f);
  // Inside the diamond's bounding box (half width 0.707) but outside the diamond itself.
  auto* corner = GameObject::Create("corner");
  corner->transform().SetPosition({0.62f, 0.62f, 0});
  corner->AddComponent<CircleCollider2D>()->radius = 0.05f;
  host.Step();
  EXPECT_TRUE(calls.empty());
  corner->transform().SetPosition({0.3f, 0.3f, 0});
  host.Step();
  EXPECT_EQ(calls, (Calls{"enter:corner@2"}));
}

TEST(PhysicsTriggers, BoundsFollowPositionRotationAndScale) {
  platform::HeadlessHost host;
  auto* parent = GameObject::Create("parent");
  parent->transform().SetLocalScale({2, 3, 1});
  parent->transform().SetPosition({1, 1, 0});
  auto* g = GameObject::Create("box", parent);
  auto* box = AddBox(g, {1, 1}, true);
  box->offset = {0.5f, 0};
  auto b = box->bounds();
  EXPECT_FLOAT_EQ(b.center.x, 2.0f);
  EXPECT_FLOAT_EQ(b.size().x, 2.0f);
  EXPECT_FLOAT_EQ(b.max().y, 2.5f);
  g->transform().SetLocalRotation(90.0f);
  b = box->bounds();
  EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);  // turned inside the parent: its width runs along the parent's y
  EXPECT_NEAR(b.center.y, 2.5f, 1e-4f);
}

TEST(PhysicsTriggers, CallbacksFollowTheLeftEdgesOfEachStep) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* floor = GameObject::Create("floor");
  AddBox(floor, {20, 1}, true);
  floor->AddComponent<Recorder>(&calls);
  auto* a = MakeBox("a", {-1, 0, 0}, nullptr, false);
  MakeBox("b", {1, 0, 0}, nullptr, false);
  host.Step();
  a->transform().SetPosition({2, 0, 0});  // a and b change places
  host.Step();
  MakeBox("c", {-5, 0, 0}, nullptr, false);  // a newcomer goes in front of both
  host.Step();
  EXPECT_EQ(calls, (Calls{"enter:a@1", "enter:b@1", "stay:b@2", "stay:a@2", "enter:c@3", "stay:b@3", "stay:a@3"}));
}

void ExpectSameShape(const engine::Shape2D& a, const engine::Shape2D& b, const std::string& what) {
  auto same = [](Vector2 x, Vector2 y) { return x.x == y.x && x.y == y.y; };
  EXPECT_TRUE(same(a.center, b.center) && same(a.half, b.half) && same(a.axisX, b.axisX) && same(a.axisY, b.axisY) &&
              same(a.min, b.min) && same(a.max, b.max) && a.axisAligned == b.axisAligned)
      << what << ": centre " << a.center.x << "," << a.center.y << " against " << b.center.x << "," << b.center.y;
}

TEST(PhysicsShapes, AKeptShapeFollowsEveryChangeOfItsInputs) {
  platform::HeadlessHost host;
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* twin = GameObject::Create("twin", root);  // same local placement as mid
  auto* other = GameObject::Create("other");
  other->transform().SetLocalPosition({7, -2, 0});
  auto* g = GameObject::Create("box", mid);
  auto* box = AddBox(g, {2, 1}, true);
  // Deeper than the kept chain: always worked out afresh.
  GameObject* deepTop = GameObject::Create("deep0");
  GameObject* deep = deepTop;
  for (int i = 1; i < 12; ++i) {
    deep = GameObject::Create("deep" + std::to_string(i), deep);
    deep->transform().SetLocalPosition({0.5f, 0.25f, 0});
  }
  auto* deepBox = AddBox(deep, {1, 1}, true);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  const Case cases[] = {
      {"box moved",
       [&] {
         g->transform().SetLocalPosition({0.5f, 0.25f, 3});
       },
       true},
      {"only depth changed",
       [&] {
         g->transform().SetLocalPosition({0.5f, 0.25f, -9});
       },
       false},
      {"parent moved",
       [&] {
         mid->transform().SetLocalPosition({-1, 4, 0});
       },
       true},
      {"root turned", [&] { root->transform().SetLocalRotation(30); }, true},
      {"root scaled",
       [&] {
         root->transform().SetLocalScale({2, -0.5f, 1});
       },
       true},
      {"box turned back and forth",
       [&] {
         g->transform().SetLocalRotation(90);
         box->WorldShape();
         g->transform().SetLocalRotation(0);
       },
       false},
      {"offset changed",
       [&] {
         box->offset = {0.25f, -1};
       },
       true},
      {"size changed",
       [&] {
         box->size = {3, 0.5f};
       },
       true},
      {"moved to a twin parent",
       [&] {
         twin->transform().SetLocalPosition(mid->transform().localPosition());
         g->transform().SetParent(&twin->transform(), false);
       },
       false},
      {"moved to another parent", [&] { g->transform().SetParent(&other->transform(), false); }, true},
      {"made a root", [&] { g->transform().SetParent(nullptr, false); }, true},
      {"moved while a root",
       [&] {
         g->transform().SetLocalPosition({-3, 1, 0});
       },
       true},
      // Deeper than the last chain again: its first parent matches the one of two changes back,
      // its top does not.
      {"moved under a twin of its old parent",
       [&] {
         auto* top = GameObject::Create("top");
         top->transform().SetLocalPosition({0, 9, 0});
         auto* twinOfOther = GameObject::Create("twinOfOther", top);
         twinOfOther->transform().SetLocalPosition(other->transform().localPosition());
         g->transform().SetParent(&twinOfOther->transform(), false);
       },
       true},
  };
  for (const auto& c : cases) {
    const engine::Shape2D before = box->WorldShape();
    c.change();
    const engine::Shape2D kept = box->WorldShape();
    auto* fresh = AddBox(g, box->size, true);
    fresh->offset = box->offset;
    ExpectSameShape(kept, fresh->WorldShape(), c.what);
    EXPECT_EQ(kept.center.x != before.center.x || kept.center.y != before.center.y || kept.half.x != before.half.x ||
                  kept.min.y != before.min.y,
              c.moves)
        << c.what;
    GameObject::DestroyImmediate(fresh);
  }

  const engine::Shape2D deepBefore = deepBox->WorldShape();
  deepTop->transform().SetLocalPosition({10, 0, 0});
  EXPECT_FLOAT_EQ(deepBox->WorldShape().center.x - deepBefore.center.x, 10.0f);
}

// Records its callbacks under its own name.
class Named : public engine::Component {
 public:
  Named(std::string name, Calls* out) : name_(std::move(name)), out_(out) {}
  void OnTriggerEnter2D(Collider2D*) override {
    out_->push_back(name_ + ":enter");
    if (onEnter) onEnter();
  }
  void OnTriggerStay2D(Collider2D*) override { out_->push_back(name_ + ":stay"); }
  std::function<void()> onEnter;

 private:
  std::string name_;
  Calls* out_;
};

TEST(PhysicsTriggers, HandlersMayRemoveAndAddComponentsDuringADelivery) {
  Calls calls;  // outlives the host, whose teardown still sends exits
  platform::HeadlessHost host;
  auto* mouth = MakeBox("mouth", {0, 0, 0}, nullptr);
  auto* a = mouth->AddComponent<Named>("a", &calls);
  auto* b = mouth->AddComponent<Named>("b", &calls);
  mouth->AddComponent<Named>("c", &calls);
  auto* e = mouth->AddComponent<Named>("e", &calls);
  // b takes away one component before it and one after it, and adds one: the list shifts under
  // the delivery, which still reaches c, never the removed e, and not yet the new d.
  b->onEnter = [&] {
    GameObject::DestroyImmediate(a);
    GameObject::DestroyImmediate(e);
    mouth->AddComponent<Named>("d", &calls);
  };
  MakeBox("note", {0.5f, 0, 0}, nullptr, false);
  host.Step(2);
  EXPECT_EQ(calls, (Calls{"a:enter", "b:enter", "c:enter", "b:stay", "c:stay", "d:stay"}));

  // A handler that destroys its own object at once ends the delivery there.
  Calls gone;
  auto* cat = MakeBox("cat", {20, 0, 0}, nullptr);
  cat->AddComponent<Named>("first", &gone)->onEnter = [cat] { GameObject::DestroyImmediate(cat); };
  cat->AddComponent<Named>("second", &gone);
  MakeBox("food", {20.5f, 0, 0}, nullptr, false);
  host.Step();
  EXPECT_EQ(gone, (Calls{"first:enter"}));
  EXPECT_EQ(GameObject::Find("cat"), nullptr);
}

TEST(PhysicsQueries, OverlapPointAndBoxHonourTheLayerMask) {
  platform::HeadlessHost host;
  engine::LayerMask::SetLayerName(10, "BonusCoin");
  auto* coin = MakeBox("coin", {0, 0, 0}, nullptr);
  coin->SetLayer(10);
  MakeBox("plain", {3, 0, 0}, nullptr, false);
  int coins = engine::LayerMask::GetMask({"BonusCoin"});
  EXPECT_EQ(engine::Physics2D::OverlapPoint({0.4f, 0.4f})->name(), "coin");
  EXPECT_EQ(engine::Physics2D::OverlapPoint({0.6f, 0}), nullptr);
  EXPECT_EQ(engine::Physics2D::OverlapPoint({3, 0}, coins), nullptr);
  EXPECT_EQ(engine::Physics2D::OverlapBoxAll({1.5f, 0}, {3, 1}, 0).size(), 2u);
  EXPECT_EQ(engine::Physics2D::OverlapBox({1.5f, 0}, {3, 1}, 0, coins)->name(), "coin");
  EXPECT_EQ(engine::Physics2D::OverlapCircle({3, 0.9f}, 0.5f)->name(), "plain");
  engine::Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(engine::Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST(PhysicsQueries, BoxCastReturnsTheNearestHitWithItsDistance) {
  platform::HeadlessHost host;
  engine::LayerMask::SetLayerName(10, "BonusCoin");
  int coins = engine::LayerMask::GetMask({"BonusCoin"});
  auto* far = MakeBox("far", {0, 8, 0}, nullptr);
  auto* near = GameObject::Create("near");
  near->transform().SetPosition({0.8f, 4, 0});
  near->AddComponent<CircleCollider2D>()->radius = 0.5f;
  auto* aside = MakeBox("aside", {4, 4, 0}, nullptr);
  for (auto* g : {far, near, aside}) g->SetLayer(10);
  MakeBox("wall", {0, 1.5f, 0}, nullptr);  // default layer, filtered out

  struct Case {
    Vector2 direction;
    float distance;
    const char* hit;
    float at;
  };
  const Case cases[] = {
      {{0, 1}, 20, "near", 3.1f},   // the box's corner meets the circle, which lies 0.3 beyond its side
      {{0, 1}, 2.5f, nullptr, 0},   // stops short of it
      {{1, 1}, 20, "aside", 3.0f},  // diagonal: the box's corner meets the far box
      {{0, -1}, 20, nullptr, 0},
  };
  for (const auto& c : cases) {
    auto hit = engine::Physics2D::BoxCast({0, 0}, {1, 1}, 0, c.direction, c.distance, coins);
    if (!c.hit) {
      EXPECT_FALSE(hit) << c.direction.x << "," << c.direction.y;
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.at * (c.direction.x != 0 ? 1.41421356f : 1.0f), 1e-3f);
  }
  auto inside = engine::Physics2D::BoxCast({0, 8}, {0.5f, 0.5f}, 0, {0, 1}, 5, coins);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.collider->name(), "far");
  EXPECT_FLOAT_EQ(inside.distance, 0.0f);
}

}  // namespace
