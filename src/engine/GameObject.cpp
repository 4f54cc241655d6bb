/*
 * Keeps the tree of game objects: ownership, active state, moves between parents and scenes,
 * look-ups and destruction. Ownership sits in the parent's child list or the scene's root list; a
 * move takes it out with Detach and pushes it into the new list, and the raw parent_ and scene_
 * pointers must be updated to match. Walks that run component callbacks first collect Ref handles
 * and test each before use, since a callback may delete what comes next. Destroy marks an object
 * and queues it in the engine, while DestroyImmediate runs the callbacks and frees it on the spot.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "engine/Engine.h"
#include "engine/HierarchyChanges.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Handle lists for the walks that call out as they go (activation, re-parenting), one pair per
// nesting level, kept between calls so that those walks allocate nothing once warmed up.
struct WalkLists {
  // A deque, because growing it at the end leaves references to existing elements valid: an outer
  // walk keeps using its own list while a nested walk adds a level.
  std::deque<std::vector<Ref<Component>>> components;
  std::deque<std::vector<Ref<GameObject>>> children;
  size_t depth = 0;
};

// One nesting level's lists for the length of a call; a private pair when no engine runs.
class WalkLevel {
 public:
  WalkLevel() {
    Engine* e = Engine::TryCurrent();
    lists_ = e ? &e->Get<WalkLists>() : &own_.emplace();
    depth_ = lists_->depth++;
    if (lists_->components.size() <= depth_) lists_->components.resize(depth_ + 1);
    if (lists_->children.size() <= depth_) lists_->children.resize(depth_ + 1);
  }
  // Clearing keeps the vectors' capacity for the next walk at this depth. Levels must end in the
  // reverse order of their start, which scoped locals ensure.
  ~WalkLevel() {
    components().clear();
    children().clear();
    --lists_->depth;
  }
  WalkLevel(const WalkLevel&) = delete;
  WalkLevel& operator=(const WalkLevel&) = delete;

  std::vector<Ref<Component>>& components() { return lists_->components[depth_]; }
  std::vector<Ref<GameObject>>& children() { return lists_->children[depth_]; }

 private:
  std::optional<WalkLists> own_;
  WalkLists* lists_ = nullptr;
  size_t depth_ = 0;
};

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

void NoteHierarchyChange() {
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* changes = e->Find<HierarchyChanges>()) ++changes->count;
  }
}

// Popping one by one fixes the order, which a vector's own destructor leaves open. The transform
// goes last because SetTransform puts it at index 0.
GameObject::~GameObject() {
  // Children first, then components in reverse order (the transform last).
  if (!children_.empty()) NoteHierarchyChange();
  while (!children_.empty()) children_.pop_back();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  return CreateWith<Transform>(name, parent);
}

GameObject* GameObject::Place(std::unique_ptr<GameObject> object, GameObject* parent) {
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(object));
    NoteHierarchyChange();
  } else {
    Scene& scene = Engine::Current().scenes().activeScene();
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(object));
  }
  return raw;
}

void GameObject::SetTransform(std::unique_ptr<Transform> t) {
  transform_ = t.get();
  t->gameObject_ = this;
  components_.insert(components_.begin(), std::move(t));
}

// The owner is set and the component stored before the sync, so whatever the sync triggers finds
// it in place.
void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  raw->SyncEnabledState();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_) {
    if (!g->activeSelf_) return false;
  }
  return true;
}

Scene* GameObject::scene() const {
  return scene_;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  NoteHierarchyChange();
  PropagateActive();
}

void GameObject::PropagateActive() {
  // Take handles first: callbacks may destroy or re-parent objects of this subtree.
  WalkLevel level;
  std::vector<Ref<Component>>& comps = level.components();
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    if (Component* c = r.Get()) c->SyncEnabledState();
  }
  std::vector<Ref<GameObject>>& kids = level.children();
  for (auto& c : children_) kids.emplace_back(c.get());
  for (auto& k : kids) {
    // A child that is switched off itself is inactive both before and after a change above it, so
    // its whole subtree can be skipped.
    if (GameObject* g = k.Get(); g && g->activeSelf_) g->PropagateActive();
  }
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index].get();
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  // The early return above rules out an empty list, so the upper bound is at least 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == current) return;
  auto self = std::move(list[current]);
  list.erase(list.begin() + current);
  // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
  // gives B C A D.
  list.insert(list.begin() + index, std::move(self));
  NoteHierarchyChange();
}

// Hands ownership to the caller but leaves parent_ and scene_ as they were, so the caller must set
// them. Null means the object was not in the list those two lead to.
std::unique_ptr<GameObject> GameObject::Detach() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      auto self = std::move(*it);
      list.erase(it);
      NoteHierarchyChange();
      return self;
    }
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Walking up from the new parent meets this object only if the move would close a loop.
  for (GameObject* g = newParent; g; g = g->parent_) {
    if (g == this) {
      Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  }
  // World values are read while the object still hangs under its old parent, so they can be
  // restored under the new one.
  Vector3 worldPos = transform_->position();
  float worldRot = transform_->rotation();
  Vector3 worldScale = transform_->lossyScale();
  bool wasActive = activeInHierarchy();
  auto self = Detach();
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    scene_ = newParent->scene_;
    newParent->children_.push_back(std::move(self));
    NoteHierarchyChange();
  } else {
    parent_ = nullptr;
    // A root made from an object of the persistent scene stays in that scene; others go to the
    // active scene.
    Scene& target =
        (scene_ == &Engine::Current().scenes().persistentScene()) ? *scene_ : Engine::Current().scenes().activeScene();
    scene_ = &target;
    target.roots_.push_back(std::move(self));
  }
  ForEachInTree([this](GameObject& g) { g.scene_ = scene_; });
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetRotation(worldRot);
    Vector3 parentScale = newParent ? newParent->transform().lossyScale() : Vector3{1, 1, 1};
    // Local scale is the wanted world scale divided by the parent's, per axis: 2 under a parent of
    // 4 needs 0.5. A zero parent axis gives 0 instead of a division by zero.
    transform_->SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f});
  }
  if (wasActive != activeInHierarchy()) PropagateActive();
  WalkLevel level;
  std::vector<Ref<Component>>& comps = level.components();
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    if (Component* c = r.Get()) c->OnTransformParentChanged();
  }
}

void GameObject::DestroyChildren() {
  for (int i = childCount() - 1; i >= 0; --i) Destroy(children_[i].get());
}

void GameObject::ForEachInTree(const std::function<void(GameObject&)>& fn) {
  fn(*this);
  // Indexing and re-reading the size keeps the loop valid if fn adds children and the vector
  // reallocates.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(fn);
}

void GameObject::ForEachObject(const std::function<void(GameObject&)>& fn) {
  auto& scenes = Engine::Current().scenes();
  for (Scene* s : {&scenes.activeScene(), &scenes.persistentScene()}) {
    for (size_t i = 0; i < s->roots_.size(); ++i) s->roots_[i]->ForEachInTree(fn);
  }
}

void GameObject::Destroy(Object* object) {
  // An object already marked is not queued again. Marking the whole subtree below extends this to
  // children and components: destroying a parent and then its child queues just the parent.
  if (!object || object->IsDestroying()) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying a transform is not allowed; destroy its game object");
    (void)t;
    return;
  }
  object->MarkDestroying();
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    g->ForEachInTree([](GameObject& o) {
      o.MarkDestroying();
      for (auto& c : o.components_) c->MarkDestroying();
    });
  }
  Engine::Current().QueueDestroy(object);
}

void GameObject::RemoveComponent(Component* component) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == component) {
      // Held in a local so that the component's destructor runs after its slot has left the list.
      auto owned = std::move(*it);
      components_.erase(it);
      return;
    }
  }
}

void GameObject::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) return;
    Ref<Component> ref(c);
    c->MarkDestroying();
    c->SyncEnabledState();
    // The sync may run callbacks that delete the component, so the handle is tested again before
    // each further step.
    if (ref && c->awoken_) c->OnDestroy();
    if (ref) c->gameObject_->RemoveComponent(c);
    return;
  }
  auto* g = static_cast<GameObject*>(object);
  Ref<GameObject> ref(g);
  std::vector<Ref<Component>> comps;
  g->ForEachInTree([&](GameObject& o) {
    o.MarkDestroying();
    for (auto& c : o.components_) {
      c->MarkDestroying();
      comps.emplace_back(c.get());
    }
  });
  // Two passes: the components still alive are all synced before the first OnDestroy runs, and
  // OnDestroy goes only to those that were awoken.
  for (auto& r : comps) {
    if (Component* c = r.Get()) c->SyncEnabledState();
  }
  for (auto& r : comps) {
    if (Component* c = r.Get(); c && c->awoken_) c->OnDestroy();
  }
  if (!ref) return;
  auto owned = g->Detach();
  owned.reset();
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  Scene& persistent = Engine::Current().scenes().persistentScene();
  if (root->scene_ == &persistent) return;
  auto self = root->Detach();
  if (!self) return;
  // Detach finds a root through scene_, so the scene may change only after it.
  root->scene_ = &persistent;
  root->ForEachInTree([&](GameObject& g) { g.scene_ = &persistent; });
  persistent.roots_.push_back(std::move(self));
}

GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    // The walk cannot stop early, so the found test keeps the first match: active scene before
    // persistent scene, parents before children.
    if (!found && g.activeInHierarchy() && g.name_ == name) found = &g;
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (!found && g.activeInHierarchy() && g.tag_ == tag) found = &g;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& g) {
    if (g.activeInHierarchy() && g.tag_ == tag) out.push_back(&g);
  });
  return out;
}

}  // namespace engine
