#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/anim/SkeletonData.h"

namespace engine {

// One bone of a posed skeleton: its local values (set by animations or by hand) and, after
// Skeleton::UpdateWorldTransform, its placement in skeleton space (x right, y up).
struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

  // Skeleton-space affine placement: point' = [a b; c d] * point + (worldX, worldY).
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float worldX = 0.0f;
  float worldY = 0.0f;

  Vector2 localPosition() const { return {x, y}; }
  Vector2 worldPosition() const { return {worldX, worldY}; }
  float worldRotation() const;  // degrees of the bone's x axis in skeleton space
  Vector2 LocalToWorld(Vector2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
  }
  Vector2 WorldToLocal(Vector2 world) const;
  void SetToSetupPose();

  // A local position placed by hand that the setup pose keeps from then on, so it outlives the
  // return to the setup pose before each frame's animations (which add their moves to it).
  void HoldPosition(Vector2 local) {
    held_ = true;
    heldPosition_ = local;
    x = local.x;
    y = local.y;
  }

 private:
  bool held_ = false;
  Vector2 heldPosition_;
};

struct Slot {
  const SlotData* data = nullptr;
  Color color = Color::White();
  const AttachmentData* attachment = nullptr;  // null shows nothing
};

// A textured quad of one slot, corners bottom-left, bottom-right, top-right, top-left.
struct AttachmentQuad {
  std::string_view texture;  // points into the skeleton data
  Vector2 corners[4];
  Vector2 uvs[4];
  Color color;
  int slot = 0;
};

// A posed instance of skeleton data: bones, slots with their attachments, the skin, the draw
// order, an x-flip and a tint. Game code poses it through an AnimationState.
class Skeleton {
 public:
  explicit Skeleton(SkeletonDataPtr data);

  const SkeletonData& data() const { return *data_; }
  const SkeletonDataPtr& dataPtr() const { return data_; }

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // Slot indices back to front.
  std::vector<int>& drawOrder() { return drawOrder_; }

  Bone* FindBone(std::string_view name);
  const Bone* FindBone(std::string_view name) const;
  Slot* FindSlot(std::string_view name);

  // Switches the skin and puts the slots back to their setup attachments and colours; the bones
  // and any running animation are left alone. False (and logged) when the skin does not exist.
  bool SetSkin(std::string_view skinName);
  const SkinData* skin() const { return skin_; }
  bool HasSkin(std::string_view skinName) const { return data_->FindSkin(skinName) != nullptr; }
  std::vector<std::string> SkinNames() const { return data_->SkinNames(); }

  // The named attachment of a slot in the current skin, else in the default skin.
  const AttachmentData* GetAttachment(int slot, std::string_view attachmentName) const;
  // Shows that attachment in the slot; an empty name hides the slot. False when it is unknown.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();

  // Root placement in skeleton space; a negative scaleX mirrors the figure in x.
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  bool flipX() const { return scaleX < 0.0f; }
  void SetFlipX(bool flip) { scaleX = flip ? -std::fabs(scaleX) : std::fabs(scaleX); }
  // Tints every slot.
  Color color = Color::White();

  // Quads of the visible attachments in draw order, in skeleton space (after UpdateWorldTransform).
  void BuildQuads(std::vector<AttachmentQuad>& out) const;

 private:
  SkeletonDataPtr data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  const SkinData* skin_ = nullptr;
};

}  // namespace engine
