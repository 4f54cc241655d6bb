/*
 * Turns shared skeleton data into a posed figure and then into textured quads. Bones and slots
 * start from the setup pose, are changed from outside, and UpdateWorldTransform then combines each
 * bone with its parent. BuildQuads reads those results, so it must run after UpdateWorldTransform
 * or it uses the previous placement. Bones, slots and the skin point into the data that data_
 * holds.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

float Bone::worldRotation() const {
  return std::atan2(c, a) * mathf::Rad2Deg;
}

// Subtracts the bone's origin, then applies the inverse of the 2x2 matrix. With a = 2, d = 1, b =
// c = 0 and a point 4 to the right of the origin, det is 2 and the result is (2, 0). A bone scaled
// to nothing has no inverse and gives (0, 0).
Vector2 Bone::WorldToLocal(Vector2 world) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {};
  float inv = 1.0f / det;
  float px = world.x - worldX, py = world.y - worldY;
  return {(d * px - b * py) * inv, (a * py - c * px) * inv};
}

// Only the position can be held; rotation and scale go back to the data's values.
void Bone::SetToSetupPose() {
  x = held_ ? heldPosition_.x : data->x;
  y = held_ ? heldPosition_.y : data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

// Null data becomes an empty SkeletonData, so data_ can be dereferenced everywhere. The data
// pointers of bones and slots must be filled in before SetToSetupPose, which reads through them.
Skeleton::Skeleton(SkeletonDataPtr data) : data_(data ? std::move(data) : std::make_shared<SkeletonData>()) {
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  int i = data_->FindBoneIndex(name);
  return i < 0 ? nullptr : &bones_[i];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
  int i = data_->FindBoneIndex(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int i = data_->FindSlotIndex(name);
  return i < 0 ? nullptr : &slots_[i];
}

// An unknown name leaves the current skin and slots as they were.
bool Skeleton::SetSkin(std::string_view skinName) {
  const SkinData* s = data_->FindSkin(skinName);
  if (!s) {
    Log::Error("Skeleton '" + data_->name + "' has no skin '" + std::string(skinName) + "'");
    return false;
  }
  skin_ = s;
  SetSlotsToSetupPose();
  return true;
}

const AttachmentData* Skeleton::GetAttachment(int slot, std::string_view attachmentName) const {
  if (attachmentName.empty() || slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
  if (skin_) {
    if (const AttachmentData* a = skin_->Find(slot, attachmentName)) return a;
  }
  if (data_->defaultSkin >= 0) return data_->skins[data_->defaultSkin].Find(slot, attachmentName);
  return nullptr;
}

// An unknown slot or attachment returns false and keeps what the slot was showing.
bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  int i = data_->FindSlotIndex(slotName);
  if (i < 0) return false;
  if (attachmentName.empty()) {
    slots_[i].attachment = nullptr;
    return true;
  }
  const AttachmentData* a = GetAttachment(i, attachmentName);
  if (!a) return false;
  slots_[i].attachment = a;
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
}

// Also undoes changes to the draw order, which becomes 0, 1, 2 and so on. Attachments are looked
// up again by name, so a new skin takes effect here.
void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.color = s.data->color;
    s.attachment = GetAttachment(static_cast<int>(i), s.data->attachment);
    drawOrder_[i] = static_cast<int>(i);
  }
}

// One pass is enough only because a parent comes before its children in bones_; ReadBones ensures
// that order.
void Skeleton::UpdateWorldTransform() {
  for (Bone& bone : bones_) {
    float r = bone.rotation * mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Local matrix: rotation times scale.
    float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
    float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    // A root has no parent matrix, so the skeleton's own position and scale take its place. With x
    // = 5, scaleX = -1 and bone.x = 10, worldX is -5.
    if (bone.parent < 0) {
      bone.a = scaleX * la;
      bone.b = scaleX * lb;
      bone.c = scaleY * lc;
      bone.d = scaleY * ld;
      bone.worldX = x + scaleX * bone.x;
      bone.worldY = y + scaleY * bone.y;
      continue;
    }
    const Bone& p = bones_[bone.parent];
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
  }
}

void Skeleton::BuildQuads(std::vector<AttachmentQuad>& out) const {
  out.clear();
  for (int slotIndex : drawOrder_) {
    const Slot& slot = slots_[slotIndex];
    const AttachmentData* att = slot.attachment;
    if (!att) continue;
    const Bone& bone = bones_[slot.data->bone];
    float r = att->rotation * mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Corners are measured from the attachment's centre: width 20 at scale 1 spans -10 to 10.
    float hw = att->width * 0.5f * att->scaleX, hh = att->height * 0.5f * att->scaleY;
    const Vector2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    AttachmentQuad q;
    q.texture = att->texture;
    q.slot = slotIndex;
    q.color = color * slot.color;
    for (int i = 0; i < 4; ++i) {
      Vector2 p{local[i].x * cs - local[i].y * sn + att->x, local[i].x * sn + local[i].y * cs + att->y};
      q.corners[i] = bone.LocalToWorld(p);
    }
    // The bottom corners take v = 1 and the top ones v = 0, as v grows downwards.
    q.uvs[0] = {0, 1};
    q.uvs[1] = {1, 1};
    q.uvs[2] = {1, 0};
    q.uvs[3] = {0, 0};
    out.push_back(q);
  }
}

}  // namespace engine
