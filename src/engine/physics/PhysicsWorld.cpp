/*
 * Finds the pairs of 2D colliders that overlap, tells their objects when a trigger contact begins,
 * lasts and ends, and answers point, shape and box-cast queries from the same collider list. Step
 * takes a snapshot of the bodies, sweeps it from left to right, stamps a contact for each
 * overlapping pair, then sends exits ahead of enters and stays. A contact whose stamp is old after
 * the sweep has ended. Handlers run in the middle of this and may disable or destroy colliders, so
 * slots are nulled rather than erased and events are checked again just before delivery. Physics2D
 * forwards to the current engine's world, while layer names are shared by the process.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Bits of Contact::entered. Side A is the collider with the lower instance id, so a bit keeps its
// meaning even when the two swap places in the sweep.
constexpr std::uint8_t kEnteredA = 1;
constexpr std::uint8_t kEnteredB = 2;

// A layer out of range counts as the nearest end (40 becomes 31, -3 becomes 0), which keeps array
// indexes and shifts within 32.
int ClampLayer(int layer) {
  return std::clamp(layer, 0, 31);
}

// Built on the first call, so it can also be used while other statics are still being initialised.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[2] = "Ignore Raycast";
    n[5] = "UI";
    return n;
  }();
  return names;
}

PhysicsWorld& CurrentWorld() {
  return Engine::Current().Get<PhysicsWorld>();
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  // All bits set: every layer collides with every other until told otherwise.
  std::fill(std::begin(collides_), std::end(collides_), 0xFFFFFFFFu);
  // The hook captures this, so the destructor has to remove it before the world goes.
  hook_ = engine_.AddHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveHook(hook_);
  for (Collider2D* c : colliders_) {
    // Register ignores a collider whose flag is set, so one that outlives this world needs it
    // cleared to join another.
    if (c) c->registered_ = false;
  }
}

size_t PhysicsWorld::colliderCount() const {
  // Null slots left by Unregister since the last step are not counted.
  return static_cast<size_t>(std::count_if(colliders_.begin(), colliders_.end(), [](Collider2D* c) { return c; }));
}

std::uint64_t PhysicsWorld::Key(int idA, int idB) {
  // The lower id takes the high half, so argument order does not matter: 7 and 3 give the same key
  // as 3 and 7. Going through 32 bits unsigned first stops a negative id from spreading its sign
  // over the other half.
  auto lo = static_cast<std::uint32_t>(std::min(idA, idB));
  auto hi = static_cast<std::uint32_t>(std::max(idA, idB));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// Decides for both detection and queries. A collider without a body takes part on its own; one
// with a body also needs that body to be simulated.
bool PhysicsWorld::Participates(const Collider2D& c) {
  if (!c.isActiveAndEnabled() || c.IsDestroying() || c.gameObject()->IsDestroying()) return false;
  const Rigidbody2D* body = c.attachedRigidbody();
  return !body || body->simulated;
}

void PhysicsWorld::Register(Collider2D* collider) {
  if (collider->registered_) return;
  collider->registered_ = true;
  colliders_.push_back(collider);
  // A collider registered by a handler during a step joins the sweep at the next one, since the
  // running step works on its snapshot. Queries see it at once.
  sweep_.push_back(collider);
}

void PhysicsWorld::Unregister(Collider2D* collider) {
  if (!collider->registered_) return;
  collider->registered_ = false;
  std::replace(colliders_.begin(), colliders_.end(), collider, static_cast<Collider2D*>(nullptr));
  std::replace(sweep_.begin(), sweep_.end(), collider, static_cast<Collider2D*>(nullptr));
  // Exits may unregister more colliders, so each nesting level has a buffer of its own.
  std::vector<Pending>& ended = Buffer(unregisterBuffers_, unregisterDepth_);
  ++unregisterDepth_;
  // Contacts leave the map before any handler runs, so a nested Unregister cannot report the same
  // exit twice and HasContact is already false inside the handlers. Contacts with a dead side are
  // cleared out here too, though Dispatch sends nothing for them.
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    Contact& c = it->second;
    if (c.a.Get() == collider || c.b.Get() == collider || !c.a || !c.b) {
      ended.push_back({ContactEvent::Exit, it->first, c.generation, c.a, c.b, c.entered});
      it = EraseContact(it);
    } else {
      ++it;
    }
  }
  // The map's order is unspecified; sorting by key makes the order of exits depend on the ids
  // alone.
  std::sort(ended.begin(), ended.end(), [](const Pending& x, const Pending& y) { return x.key < y.key; });
  for (const Pending& e : ended) Dispatch(e);
  ended.clear();
  --unregisterDepth_;
}

template <class T>
std::vector<T>& PhysicsWorld::Buffer(std::deque<std::vector<T>>& buffers, size_t depth) {
  if (buffers.size() <= depth) buffers.resize(depth + 1);
  return buffers[depth];
}

std::unordered_map<std::uint64_t, PhysicsWorld::Contact>::iterator PhysicsWorld::EraseContact(
    std::unordered_map<std::uint64_t, Contact>::iterator it) {
  // Taken first, because extracting the node makes its own iterator useless for stepping on.
  auto next = std::next(it);
  // The node is kept for a later contact, so contacts that come and go allocate nothing.
  auto node = contacts_.extract(it);
  // Drops the references and sets the generation to 0. Real generations start at 1, so a pending
  // event that still points at this node no longer matches it.
  node.mapped() = Contact{};
  spareContacts_.push_back(std::move(node));
  return next;
}

// Returns the pair's contact, reusing a spare node if there is one. When inserted comes back true
// the contact is blank and the caller must fill it in.
PhysicsWorld::Contact& PhysicsWorld::AddContact(std::uint64_t key, bool& inserted) {
  if (auto it = contacts_.find(key); it != contacts_.end()) {
    inserted = false;
    return it->second;
  }
  inserted = true;
  if (spareContacts_.empty()) return contacts_.try_emplace(key).first->second;
  auto node = std::move(spareContacts_.back());
  spareContacts_.pop_back();
  // A key can be changed only while its node is outside the map.
  node.key() = key;
  return contacts_.insert(std::move(node)).position->second;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  int a = ClampLayer(layer1), b = ClampLayer(layer2);
  // Both rows are written to keep the table symmetric, because Step looks only at the row of
  // whichever body comes first. Ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
  if (ignore) {
    collides_[a] &= ~(1u << b);
    collides_[b] &= ~(1u << a);
  } else {
    collides_[a] |= 1u << b;
    collides_[b] |= 1u << a;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  return !((collides_[ClampLayer(layer1)] >> ClampLayer(layer2)) & 1u);
}

bool PhysicsWorld::HasContact(const Collider2D& a, const Collider2D& b) const {
  // Answers from the last sweep, less the contacts ended since; moving a collider changes nothing
  // here until the next step.
  return contacts_.count(Key(a.GetInstanceID(), b.GetInstanceID())) > 0;
}

void PhysicsWorld::CollectBodies() {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
  sweep_.erase(std::remove(sweep_.begin(), sweep_.end(), nullptr), sweep_.end());
  bodies_.clear();
  idle_.clear();
  // Walking the last sweep order, not the order of registration, is what leaves the new list
  // nearly sorted.
  for (Collider2D* c : sweep_) {
    if (!Participates(*c)) {
      // Set aside but not dropped: it goes back behind the sorted ones and is looked at again next
      // step.
      idle_.push_back(c);
      continue;
    }
    // The shape is worked out once per step here, and the sweep then compares these copies.
    bodies_.push_back({c, c->gameObject(), c->attachedRigidbody(), c->WorldShape(), c->GetInstanceID(),
                       ClampLayer(c->gameObject()->layer()), c->isTrigger});
  }
  order_.resize(bodies_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  // Left edge, then id: a total order, so the result is the same however it is reached. Bodies
  // move little from one step to the next, which suits an insertion sort.
  auto before = [this](int x, int y) {
    const Body& a = bodies_[x];
    const Body& b = bodies_[y];
    return a.shape.min.x != b.shape.min.x ? a.shape.min.x < b.shape.min.x : a.id < b.id;
  };
  // Each index moves left past the bodies that should follow it. With left edges 1, 4, 3 only the
  // third moves, by one place.
  for (size_t i = 1; i < order_.size(); ++i) {
    const int moving = order_[i];
    size_t j = i;
    for (; j > 0 && before(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = moving;
  }
  sweep_.clear();
  for (int index : order_) sweep_.push_back(bodies_[index].collider);
  sweep_.insert(sweep_.end(), idle_.begin(), idle_.end());
}

void PhysicsWorld::Step() {
  // A handler may ask for a step while events_ and pending_ are being walked; a nested one would
  // clear them, so it does nothing.
  if (stepping_) return;
  stepping_ = true;
  // Raised before the sweep, so every stamp from earlier steps is out of date.
  ++step_;
  CollectBodies();
  pending_.clear();
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    const Body& a = bodies_[order_[i]];
    for (size_t j = i + 1; j < n; ++j) {
      const Body& b = bodies_[order_[j]];
      // Left edges only grow from here on, so no later body can reach a either. If a spans 0 to 2
      // and b starts at 3, the rest start at 3 or beyond.
      if (b.shape.min.x > a.shape.max.x) break;
      // The list is not sorted on y, so a miss here says nothing about later bodies and the loop
      // goes on.
      if (b.shape.min.y > a.shape.max.y || b.shape.max.y < a.shape.min.y) continue;
      if (!a.trigger && !b.trigger) continue;
      // The null check matters: two colliders without a body both hold null, yet they may pair.
      if (a.object == b.object || (a.rigidbody && a.rigidbody == b.rigidbody)) continue;
      if (!((collides_[a.layer] >> b.layer) & 1u)) continue;
      if (!ShapesOverlap(a.shape, b.shape)) continue;
      std::uint64_t key = Key(a.id, b.id);
      bool inserted = false;
      Contact& contact = AddContact(key, inserted);
      // The sides are fixed once, by id, and stay so for the contact's life; the sweep may meet
      // the pair either way round.
      if (inserted) {
        bool aFirst = a.id < b.id;
        contact.a = aFirst ? a.collider : b.collider;
        contact.b = aFirst ? b.collider : a.collider;
        contact.generation = nextGeneration_++;
        contact.entered = 0;
      }
      contact.lastStep = step_;
      // The pointer holds while more pairs are added, as a rehash of an unordered_map does not
      // move its elements.
      pending_.push_back(
          {inserted ? ContactEvent::Enter : ContactEvent::Stay, key, contact.generation, {}, {}, 0, &contact});
    }
  }
  std::vector<Pending>& events = events_;
  events.clear();
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    // Not stamped in this sweep: the shapes moved apart, or the pair was passed over, for instance
    // because a body stopped being simulated or the layers now ignore each other.
    if (it->second.lastStep != step_) {
      events.push_back(
          {ContactEvent::Exit, it->first, it->second.generation, it->second.a, it->second.b, it->second.entered});
      it = EraseContact(it);
    } else {
      ++it;
    }
  }
  std::sort(events.begin(), events.end(), [](const Pending& x, const Pending& y) { return x.key < y.key; });
  // Exits go first, so an object that moves from one area into another leaves before it enters.
  for (const Pending& e : events) Dispatch(e);
  events.clear();
  for (const Pending& e : pending_) Dispatch(e);
  stepping_ = false;
}

void PhysicsWorld::Dispatch(const Pending& event) {
  if (event.kind == ContactEvent::Exit) {
    Collider2D* a = event.a.Get();
    Collider2D* b = event.b.Get();
    if (!a || !b) return;
    // Only a side that heard the enter hears the exit. The handler called here may destroy either
    // collider, so both are checked again before the second side.
    if (event.entered & kEnteredA) Deliver(a, b, ContactEvent::Exit);
    if ((event.entered & kEnteredB) && event.a && event.b) Deliver(b, a, ContactEvent::Exit);
    return;
  }
  // The contact of this very event (its generation) still there, with both colliders alive.
  auto live = [&]() -> Contact* {
    Contact* c = event.contact;
    if (c->generation != event.generation) return nullptr;
    Collider2D* a = c->a.Get();
    Collider2D* b = c->b.Get();
    if (!a || !b || a->IsDestroying() || b->IsDestroying()) return nullptr;
    return c;
  };
  for (int side = 0; side < 2; ++side) {
    // Looked up afresh for each side, since the first side's handler may have ended the contact.
    Contact* contact = live();
    if (!contact) return;
    std::uint8_t bit = side == 0 ? kEnteredA : kEnteredB;
    Collider2D* self = side == 0 ? contact->a.Get() : contact->b.Get();
    Collider2D* other = side == 0 ? contact->b.Get() : contact->a.Get();
    if (event.kind == ContactEvent::Enter) {
      // This side's bit stays clear, so it will get no stay or exit for this contact either.
      if (self->gameObject()->IsDestroying()) continue;
      // Set before the call, so a handler that disables its own collider still gets its exit. If
      // side A does so, Unregister sees entered as 1 and sends the exit to A alone; side B then
      // finds the contact gone and hears nothing.
      contact->entered |= bit;
    } else if (!(contact->entered & bit)) {
      continue;
    }
    Deliver(self, other, event.kind);
  }
}

Component* PhysicsWorld::Alive(const GameObject& owner, const Target& target, size_t index) noexcept {
  // A component destroyed at once has left its object's list; one made since at the same
  // address has another id. Handlers rarely change the list, so the old place is looked at first.
  const auto& components = owner.components();
  // The pointer is compared with the list before it is followed, so a component that has been
  // freed is never read.
  if (index < components.size() && components[index].get() == target.component) {
    return target.component->GetInstanceID() == target.id ? target.component : nullptr;
  }
  return Moved(owner, target);
}

// Searches the whole list for a component that changed place: removing the first of three puts the
// third at index 1.
Component* PhysicsWorld::Moved(const GameObject& owner, const Target& target) noexcept {
  for (const auto& c : owner.components()) {
    if (c.get() == target.component) return c->GetInstanceID() == target.id ? c.get() : nullptr;
  }
  return nullptr;
}

void PhysicsWorld::Deliver(Collider2D* self, Collider2D* other, ContactEvent kind) {
  GameObject* object = self->gameObject();
  if (!object || object->IsDestroying()) return;
  Ref<Collider2D> otherRef(other);
  Ref<GameObject> objectRef(object);
  // A handler may set off another delivery, which stacks its list above this one; the list is
  // read by index, as the stack may move when it grows.
  const size_t base = targets_.size();
  // The list is fixed before the first call, so components added by a handler do not hear this
  // event.
  for (auto& c : object->components()) targets_.push_back({c.get(), c->GetInstanceID()});
  const size_t count = targets_.size() - base;
  for (size_t i = 0; i < count; ++i) {
    // Once the other collider is gone, the remaining components are not called.
    if (!otherRef) break;
    const GameObject* owner = objectRef.Get();
    if (!owner) break;
    Component* c = Alive(*owner, targets_[base + i], i);
    if (!c || c->IsDestroying()) continue;
    switch (kind) {
      case ContactEvent::Enter: c->OnTriggerEnter2D(other); break;
      case ContactEvent::Stay: c->OnTriggerStay2D(other); break;
      case ContactEvent::Exit: c->OnTriggerExit2D(other); break;
    }
  }
  // Cuts back to where this delivery began, leaving an outer delivery's entries as they were.
  targets_.resize(base);
}

bool PhysicsWorld::QueryAccepts(const Collider2D& c, int layerMask) const {
  if (!Participates(c)) return false;
  if (c.isTrigger && !queriesHitTriggers) return false;
  // Read as unsigned, the mask -1 has every bit set and accepts all layers; a mask of 32 accepts
  // layer 5 alone.
  return (static_cast<std::uint32_t>(layerMask) >> ClampLayer(c.gameObject()->layer())) & 1u;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, int layerMask, bool firstOnly) {
  std::vector<Collider2D*> out;
  // Colliders are tried in order of registration, so firstOnly gives the earliest registered
  // match, not the nearest. Shapes are read as they are now, not as of the last step.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c || !QueryAccepts(*c, layerMask)) continue;
    if (!c->WorldShape().Contains(point)) continue;
    out.push_back(c);
    if (firstOnly) break;
  }
  return out;
}

std::vector<Collider2D*> PhysicsWorld::Overlapping(const Shape2D& shape, int layerMask, bool firstOnly) {
  std::vector<Collider2D*> out;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c || !QueryAccepts(*c, layerMask)) continue;
    Shape2D s = c->WorldShape();
    // The bounds rule out most far colliders cheaply before the exact test.
    if (s.min.x > shape.max.x || s.max.x < shape.min.x || s.min.y > shape.max.y || s.max.y < shape.min.y) continue;
    if (!ShapesOverlap(shape, s)) continue;
    out.push_back(c);
    if (firstOnly) break;
  }
  return out;
}

RaycastHit2D PhysicsWorld::BoxCast(const Shape2D& box, Vector2 direction, float distance, int layerMask) {
  RaycastHit2D best;
  float len = direction.Length();
  // A direction too short to normalise, or a negative distance, gives an empty hit.
  if (len < 1e-9f || distance < 0.0f) return best;
  Vector2 dir = direction / len;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c || !QueryAccepts(*c, layerMask)) continue;
    Shape2D s = c->WorldShape();
    auto hit = CastBox(box, dir, distance, s);
    // On equal distances the collider registered first is kept.
    if (!hit || (best.collider && hit->distance >= best.distance)) continue;
    best.collider = c;
    best.distance = hit->distance;
    best.normal = hit->normal;
    // The target's point nearest to the box's centre at the moment of the hit.
    best.point = s.ClosestPoint(box.center + dir * hit->distance);
    // A hit at 3 of 12 gives 0.25. An endless or zero-length cast has no usable ratio and reports
    // 0.
    best.fraction = std::isinf(distance) || distance <= 0.0f ? 0.0f : hit->distance / distance;
  }
  return best;
}

Transform* RaycastHit2D::transform() const {
  return collider ? &collider->transform() : nullptr;
}

int LayerMask::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < Count; ++i) {
    // Unnamed layers are skipped, and the lowest index wins if two share a name.
    if (!names[i].empty() && names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer < 0 || layer >= Count ? std::string() : LayerNames()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  // An index out of range is ignored here, not clamped as in the collision table.
  if (layer >= 0 && layer < Count) LayerNames()[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto n : names) {
    int layer = NameToLayer(n);
    // With the initial names, Default and UI give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  CurrentWorld().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  return CurrentWorld().GetIgnoreLayerCollision(layer1, layer2);
}
bool Physics2D::queriesHitTriggers() {
  return CurrentWorld().queriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool value) {
  CurrentWorld().queriesHitTriggers = value;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  auto found = CurrentWorld().OverlapPoint(point, layerMask, true);
  return found.empty() ? nullptr : found.front();
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  return CurrentWorld().OverlapPoint(point, layerMask, false);
}
Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
  auto found = CurrentWorld().Overlapping(Shape2D::Box(center, size, angle), layerMask, true);
  return found.empty() ? nullptr : found.front();
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask) {
  return CurrentWorld().Overlapping(Shape2D::Box(center, size, angle), layerMask, false);
}
Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
  auto found = CurrentWorld().Overlapping(Shape2D::Circle(center, radius), layerMask, true);
  return found.empty() ? nullptr : found.front();
}
RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                int layerMask) {
  return CurrentWorld().BoxCast(Shape2D::Box(origin, size, angle), direction, distance, layerMask);
}
void Physics2D::Simulate() {
  // Called from a trigger handler during a step, this returns without doing anything.
  CurrentWorld().Step();
}

}  // namespace engine
