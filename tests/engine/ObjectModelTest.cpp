/*
 * Drives the object model one frame at a time through a headless host and checks which component
 * callbacks ran, in what order and how often. Each test creates its host before its first object
 * and, where frames matter, calls Step and compares what was recorded with values written out by
 * hand. Waking, enabling and disabling take effect inside the call that causes them, while Start,
 * updates and the removal of objects passed to Destroy wait for a Step. The last two tests cover
 * claiming and creating singletons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "platform/headless/HeadlessHost.h"

using engine::GameObject;

namespace {

// Records every lifecycle call in one shared journal.
struct Journal {
  std::vector<std::string> calls;
};

class Probe : public engine::Component {
 public:
  // The journal is borrowed, not owned. Inside the initializer's parentheses id means the
  // parameter, which hides the field of the same name, so the argument is moved into the field.
  explicit Probe(Journal* j, std::string id = "p") : journal(j), id(std::move(id)) {}
  void Awake() override { journal->calls.push_back(id + ".Awake"); }
  void OnEnable() override { journal->calls.push_back(id + ".OnEnable"); }
  void Start() override { journal->calls.push_back(id + ".Start"); }
  // Updates are counted, not journalled, so the expected call lists don't grow with the number of
  // frames stepped.
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { journal->calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { journal->calls.push_back(id + ".OnDestroy"); }
  Journal* journal;
  std::string id;
  int updates = 0;
  int lateUpdates = 0;
};

using Calls = std::vector<std::string>;

TEST(ObjectModel, LifecycleRunsInOrderAroundTheFirstUpdate) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>(&j);
  // Both calls have arrived by the time AddComponent returns, before a frame has run.
  EXPECT_EQ(j.calls, (Calls{"p.Awake", "p.OnEnable"}));
  host.Step();
  EXPECT_EQ(j.calls, (Calls{"p.Awake", "p.OnEnable", "p.Start"}));
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(p->lateUpdates, 1);
  host.Step(2);
  EXPECT_EQ(p->updates, 3);
}

TEST(ObjectModel, InactiveObjectWakesOnlyWhenActivated) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent);
  auto* p = child->AddComponent<Probe>(&j);
  host.Step();
  EXPECT_TRUE(j.calls.empty());
  // activeSelf reads the object's own flag, which nobody cleared; activeInHierarchy also needs the
  // parent to be active.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // Activating the parent wakes the child's component inside SetActive itself, so the calls are
  // there before the next Step.
  EXPECT_EQ(j.calls, (Calls{"p.Awake", "p.OnEnable"}));
  host.Step();
  EXPECT_EQ(p->updates, 1);
  parent->SetActive(false);
  EXPECT_EQ(j.calls.back(), "p.OnDisable");
  host.Step();
  EXPECT_EQ(p->updates, 1);
}

TEST(ObjectModel, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNull) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* go = GameObject::Create("a");
  auto* child = GameObject::Create("b", go);
  // The probe sits on the child, so the journal shows that destroying the parent takes its
  // children along.
  child->AddComponent<Probe>(&j, "c");
  engine::Ref<GameObject> ref(go);
  engine::Ref<GameObject> childRef(child);
  GameObject::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  host.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // There is no c.Start: an object passed to Destroy before its first frame goes without starting,
  // and is disabled before it is destroyed.
  EXPECT_EQ(j.calls, (Calls{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
}

TEST(ObjectModel, ComponentThatNeverWokeGetsNoOnDestroy) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Probe>(&j);
  GameObject::Destroy(go);
  host.Step();
  EXPECT_TRUE(j.calls.empty());
}

TEST(ObjectModel, DisabledComponentSkipsUpdatesAndStartWaits) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>(&j);
  p->SetEnabled(false);
  host.Step(3);
  EXPECT_EQ(p->updates, 0);
  // OnDisable was sent at once by SetEnabled, and three frames then passed without a Start.
  EXPECT_EQ(j.calls, (Calls{"p.Awake", "p.OnEnable", "p.OnDisable"}));
  p->SetEnabled(true);
  host.Step();
  EXPECT_EQ(p->updates, 1);
  // The skipped Start is not lost. It follows the second OnEnable, in the first frame the
  // component is enabled.
  EXPECT_EQ(j.calls.back(), "p.Start");
}

// A part that says it wants no updates, and one that logs its updates by name.
class Still : public engine::Component {
 public:
  // Update below still counts, so a call made in spite of this answer would show up in the test.
  bool WantsUpdate() const override { return false; }
  void Start() override { started = true; }
  void Update() override { ++updates; }
  bool started = false;
  int updates = 0;
};

// Writes only from Update, unlike Probe, so disabling or destroying it adds nothing to the
// borrowed list.
class Named : public engine::Component {
 public:
  Named(std::vector<std::string>* order, std::string id) : order_(order), id_(std::move(id)) {}
  void Update() override { order_->push_back(id_); }

 private:
  std::vector<std::string>* order_;
  std::string id_;
};

TEST(ObjectModel, OnlyPartsThatWantUpdatesAreUpdatedInWakeOrderAndDestroyedOnesDropOut) {
  platform::HeadlessHost host;
  std::vector<std::string> order;
  auto* go = GameObject::Create("a");
  auto* still = go->AddComponent<Still>();
  go->AddComponent<Named>(&order, "first");
  auto* second = GameObject::Create("b");
  second->AddComponent<Named>(&order, "second");
  // Added to the first object after the second object got its part. Updates grouped by object
  // would give first, third, second; the expected order follows waking instead.
  go->AddComponent<Named>(&order, "third");
  host.Step(2);
  EXPECT_TRUE(still->started) << "a part without updates still starts";
  EXPECT_EQ(still->updates, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "first", "second", "third"}));
  order.clear();
  GameObject::Destroy(second);
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"})) << "destroyed at the end of the frame";
  order.clear();
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
  order.clear();
  // A part that wakes after others have dropped out joins at the end and does not take the free
  // place.
  GameObject::Create("c")->AddComponent<Named>(&order, "late");
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "late"}));
}

TEST(ObjectModel, PartsWaitingToBeEnabledStartInWakeOrderOnceEnabled) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* go = GameObject::Create("a");
  auto* x = go->AddComponent<Probe>(&j, "x");
  auto* y = go->AddComponent<Probe>(&j, "y");
  x->SetEnabled(false);
  y->SetEnabled(false);
  host.Step(5);
  // Drops the Awake, OnEnable and OnDisable entries from the setup, leaving only what re-enabling
  // causes.
  j.calls.clear();
  // Enabled in the reverse of wake order on purpose: OnEnable follows these calls, y then x, while
  // Start keeps the order of waking, x then y.
  y->SetEnabled(true);
  x->SetEnabled(true);
  host.Step();
  EXPECT_EQ(j.calls, (Calls{"y.OnEnable", "x.OnEnable", "x.Start", "y.Start"}));
  EXPECT_EQ(x->updates, 1);
  EXPECT_EQ(y->updates, 1);
}

TEST(ObjectModel, WorldPlacementComposesThroughParents) {
  platform::HeadlessHost host;
  auto* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  auto* child = GameObject::Create("child", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2) and
  // moves by (10, 0) to (10, 2).
  auto world = child->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 2, 1e-4);
  // Sets a world position, so the parent's placement has to be undone: (-10, 0) from the parent
  // turns back to (0, 10) and halves to a local (0, 5).
  child->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child->transform().position().x, 0, 1e-4);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-4);
  // Re-parenting keeps the world placement unless told otherwise.
  child->SetParent(nullptr);
  EXPECT_NEAR(child->transform().localPosition().x, 0, 1e-4);
  // With no parent left to double it, the child's own scale must become 2 to keep its world size.
  EXPECT_FLOAT_EQ(child->transform().localScale().x, 2);
}

TEST(ObjectModel, SiblingOrderAndFind) {
  platform::HeadlessHost host;
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", root);
  auto* c = GameObject::Create("c", root);
  // The order runs from a, b, c to c, a, b here, then to c, b, a when a goes last, and to b, c, a
  // when b takes index 0.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), c);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->GetChild(2), a);
  b->SetSiblingIndex(0);
  EXPECT_EQ(b->GetSiblingIndex(), 0);
  b->SetTag("Health");
  EXPECT_EQ(GameObject::FindWithTag("Health"), b);
  EXPECT_EQ(GameObject::Find("c"), c);
  EXPECT_EQ(root->transform().Find("c"), &c->transform());
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
}

TEST(ObjectModel, FindObjectsOfTypeSeesInactiveOnlyWhenAsked) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  GameObject::Create("on")->AddComponent<Probe>(&j);
  auto* off = GameObject::Create("off");
  off->AddComponent<Probe>(&j);
  // Deactivated after its probe woke, so the plain search skips it for its present state, not for
  // never having been active.
  off->SetActive(false);
  EXPECT_EQ(GameObject::FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(GameObject::FindObjectsOfType<Probe>(true).size(), 2u);
}

TEST(ObjectModel, DestroyChildrenGoesLastFirst) {
  Journal j;  // outlives the host, whose teardown still calls the probes
  platform::HeadlessHost host;
  auto* root = GameObject::Create("root");
  // Each id serves as both object name and probe id, so the journal tells which child a call came
  // from.
  for (std::string id : {"1", "2", "3"}) GameObject::Create(id, root)->AddComponent<Probe>(&j, id);
  j.calls.clear();
  root->DestroyChildren();
  host.Step();
  EXPECT_EQ(root->childCount(), 0);
  // Each child is finished, OnDisable and then OnDestroy, before the one ahead of it begins.
  EXPECT_EQ(j.calls, (Calls{"3.OnDisable", "3.OnDestroy", "2.OnDisable", "2.OnDestroy", "1.OnDisable", "1.OnDestroy"}));
}

// A hand-written singleton as the game writes them: first wins, later copy removes itself.
class Manager : public engine::Component {
 public:
  // Static, so all copies compete for one slot whichever scene made them. As a Ref it reads null
  // once its object has been destroyed.
  static inline engine::Ref<Manager> instance;
  void Awake() override { engine::ClaimSingleton(instance, this, true, true); }
};

TEST(Singletons, FirstWinsSurvivesLoadsAndLaterCopyDestroysItself) {
  platform::HeadlessHost host;
  // Each callback builds its scene's objects. Both scenes make a Manager, so loading the second
  // brings a rival while the first still holds the slot.
  engine::SceneManager::Register("TestA", [](engine::Scene&) { GameObject::Create("a")->AddComponent<Manager>(); });
  engine::SceneManager::Register("TestB", [](engine::Scene&) { GameObject::Create("b")->AddComponent<Manager>(); });
  ASSERT_TRUE(host.LoadScene("TestA"));
  Manager* first = Manager::instance.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(host.LoadScene("TestB"));
  // Destroy takes effect at the end of a frame, so a step runs before the managers are counted.
  host.Step();
  EXPECT_EQ(Manager::instance.Get(), first);
  EXPECT_EQ(GameObject::FindObjectsOfType<Manager>().size(), 1u);
}

class Lazy : public engine::Component {};

TEST(Singletons, FindOrCreateNamesTheObjectAfterTheType) {
  platform::HeadlessHost host;
  engine::Ref<Lazy> slot;
  Lazy* made = engine::FindOrCreate(slot);
  ASSERT_NE(made, nullptr);
  // The name holds the bare type name, without the unnamed namespace that Lazy is declared in.
  EXPECT_EQ(made->gameObject()->name(), "[@Lazy]");
  EXPECT_EQ(engine::FindOrCreate(slot), made);
}

}  // namespace
