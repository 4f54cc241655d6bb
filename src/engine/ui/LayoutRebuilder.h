#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
class Engine;
class LayoutGroup;
class RectTransform;

// Layout controllers (layout groups, content size fitters) that need to run again. They are
// rebuilt, parents first, before canvases draw; ForceRebuildLayoutImmediate does it at once.
class LayoutRebuilder {
 public:
  explicit LayoutRebuilder(Engine& engine);

  // The controllers on this element and on its parent must run again.
  static void MarkLayoutForRebuild(RectTransform& rect);
  // Runs every controller in the subtree of rect now (children first for sizes, then parents
  // place them), as a layout pass would.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // Runs the pending controllers; canvases call it before drawing and before raycasts.
  static void RebuildPending();

  void Mark(Component* controller);
  // Enabled layout groups are watched for children coming and going.
  void AddGroup(LayoutGroup* group);
  void RemoveGroup(LayoutGroup* group);

 private:
  std::vector<Ref<Component>> dirty_;
  std::vector<LayoutGroup*> groups_;
  const Component* applying_ = nullptr;
  bool rebuilding_ = false;
  // The hierarchy change count when the groups' children were last compared; a group's children
  // cannot differ from their signature until it moves on.
  std::uint64_t comparedAt_ = UINT64_MAX;
};

}  // namespace engine
