#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Shape2D.h"

namespace engine {

class Collider2D;
class Component;
class Engine;
class GameObject;

// The per-engine trigger world. It keeps the enabled colliders and the contacts of the last step,
// and after each frame's movement (FramePhase::Physics) finds the overlapping pairs through a
// sort-and-sweep on x and sends enter, stay and exit.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Step();

  void Register(Collider2D* collider);
  // Ends the collider's contacts: its partners get exit, and so does its own object unless that
  // object is being destroyed.
  void Unregister(Collider2D* collider);

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  bool queriesHitTriggers = true;

  std::vector<Collider2D*> OverlapPoint(Vector2 point, int layerMask, bool firstOnly);
  std::vector<Collider2D*> Overlapping(const Shape2D& shape, int layerMask, bool firstOnly);
  RaycastHit2D BoxCast(const Shape2D& box, Vector2 direction, float distance, int layerMask);

  bool HasContact(const Collider2D& a, const Collider2D& b) const;
  size_t contactCount() const { return contacts_.size(); }
  size_t colliderCount() const;

 private:
  enum class ContactEvent { Enter, Stay, Exit };

  struct Body {
    Collider2D* collider;
    const GameObject* object;
    const void* rigidbody;
    Shape2D shape;
    int id;
    int layer;
    bool trigger;
  };
  struct Contact {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    std::uint64_t generation;
    std::uint64_t lastStep;
    std::uint8_t entered;  // which sides heard the enter; each of them hears the exit
  };
  // Enter and stay find their colliders through their contact, which is live while its
  // generation matches (a contact's node stays allocated, in the map or among the spares, for the
  // world's life); only exits, whose contact is gone, carry the colliders.
  struct Pending {
    ContactEvent kind;
    std::uint64_t key;
    std::uint64_t generation;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    std::uint8_t entered;
    Contact* contact = nullptr;
  };
  // A component due a callback, as it was when the delivery began.
  struct Target {
    Component* component;
    int id;
  };

  static bool Participates(const Collider2D& c);
  static std::uint64_t Key(int idA, int idB);
  bool QueryAccepts(const Collider2D& c, int layerMask) const;
  void CollectBodies();
  void Dispatch(const Pending& event);
  void Deliver(Collider2D* self, Collider2D* other, ContactEvent kind);
  static Component* Alive(const GameObject& owner, const Target& target, size_t index) noexcept;
  static Component* Moved(const GameObject& owner, const Target& target) noexcept;
  template <class T>
  static std::vector<T>& Buffer(std::deque<std::vector<T>>& buffers, size_t depth);
  std::unordered_map<std::uint64_t, Contact>::iterator EraseContact(
      std::unordered_map<std::uint64_t, Contact>::iterator it);
  Contact& AddContact(std::uint64_t key, bool& inserted);

  Engine& engine_;
  int hook_ = 0;
  std::vector<Collider2D*> colliders_;  // null slots are compacted at the next step
  // The colliders in the last step's sweep order (new ones at the end), so the next step's sort
  // finds them almost in place.
  std::vector<Collider2D*> sweep_;
  std::vector<Collider2D*> idle_;
  std::vector<Body> bodies_;
  std::vector<int> order_;
  std::vector<Pending> pending_;
  std::unordered_map<std::uint64_t, Contact> contacts_;
  // Buffers kept between steps, so a steady step allocates nothing.
  std::vector<Pending> events_;
  std::vector<Target> targets_;  // components due the callbacks under way, innermost last
  std::vector<std::unordered_map<std::uint64_t, Contact>::node_type> spareContacts_;
  // A deque, so a deeper level's buffer never moves a shallower one in use.
  std::deque<std::vector<Pending>> unregisterBuffers_;
  size_t unregisterDepth_ = 0;
  std::uint32_t collides_[32];
  std::uint64_t step_ = 0;
  std::uint64_t nextGeneration_ = 1;
  bool stepping_ = false;
};

}  // namespace engine
