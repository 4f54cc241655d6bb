#pragma once

#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider2D;
class Transform;

// The first thing a cast met.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;   // on the collider's surface
  Vector2 normal;  // of that surface, facing the cast
  float distance = 0.0f;
  float fraction = 0.0f;  // distance / the cast's length

  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const;
};

// Names of the 32 layers, shared by every engine in the process like project settings.
class LayerMask {
 public:
  static constexpr int Count = 32;
  static int NameToLayer(std::string_view name);  // -1 when no layer has that name
  static std::string LayerToName(int layer);      // empty when unnamed
  static void SetLayerName(int layer, std::string name);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

// Queries and settings of the current engine's trigger world.
class Physics2D {
 public:
  static constexpr int AllLayers = -1;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Layers that ignore each other make no trigger pairs (queries are filtered by their mask).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Whether queries see trigger colliders; true unless set.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  static Collider2D* OverlapPoint(Vector2 point, int layerMask = AllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = AllLayers);
  // A box of this size turned by angle degrees about its centre.
  static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = AllLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask = AllLayers);
  static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = AllLayers);
  // Sweeps the box from origin along direction up to distance; the nearest collider it meets.
  // A collider the box starts in is hit at distance 0.
  static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance = Infinity,
                              int layerMask = AllLayers);

  // Runs trigger detection now (the frame loop does it after LateUpdate).
  static void Simulate();
};

}  // namespace engine
