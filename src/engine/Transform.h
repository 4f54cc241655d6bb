#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// 2D affine placement: x/y/z position, rotation about z in degrees, scale. World values are
// composed through the parent chain of the game object.
class Transform : public Component {
 public:
  Transform() = default;

  bool WantsUpdate() const override { return false; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;  // world rotation, degrees
  void SetRotation(float worldDegrees);
  Vector3 lossyScale() const;

  // Local point of this transform to world, and back.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Finds a descendant by a "/"-separated path of names.
  Transform* Find(const std::string& path) const;

 private:
  Vector3 localPosition_{0, 0, 0};
  float localRotation_ = 0.0f;
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
