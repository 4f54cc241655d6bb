#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// A named node of a scene: a transform, owned components and owned children.
// Create objects with GameObject::Create; delete them with Destroy (end of frame).
class GameObject final : public Object {
 public:
  // A new active object under parent, or a root of the active scene when parent is null.
  static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
  // The same with a transform of another kind as its placement (a RectTransform under a canvas).
  template <class TransformT>
  static GameObject* CreateWith(const std::string& name, GameObject* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() const { return *transform_; }
  template <class T>
  T* GetTransform() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  Scene* scene() const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = CastTo<T>(c.get()); t && !c->IsDestroying()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = CastTo<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    }
    return out;
  }
  // A final component class has no kinds below it, so its exact type answers without a cast
  // through the class tree; these look-ups run for every element every frame.
  template <class T>
  static T* CastTo(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Destroys every child, last first.
  void DestroyChildren();

  // Deletes the object (or component) at the end of the frame.
  static void Destroy(Object* object);
  // Deletes it now; for tests and teardown, never from inside its own callbacks.
  static void DestroyImmediate(Object* object);
  // Keeps the root of this object across scene loads.
  static void DontDestroyOnLoad(GameObject* object);

  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend class Component;

  explicit GameObject(std::string name);
  static GameObject* Place(std::unique_ptr<GameObject> object, GameObject* parent);
  void Attach(std::unique_ptr<Component> component);
  void SetTransform(std::unique_ptr<Transform> t);
  void PropagateActive();
  void RemoveComponent(Component* component);
  std::unique_ptr<GameObject> Detach();
  void ForEachInTree(const std::function<void(GameObject&)>& fn);
  static void ForEachObject(const std::function<void(GameObject&)>& fn);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
      if (auto* t = CastTo<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    }
    for (auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  // The transform's exact class, recorded at creation.
  const std::type_info* transformType_ = nullptr;
  bool plainTransform_ = false;  // made with a plain Transform, which is no derived kind
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine

#include "engine/Transform.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <class TransformT>
GameObject* GameObject::CreateWith(const std::string& name, GameObject* parent) {
  std::unique_ptr<GameObject> object(new GameObject(name));
  object->SetTransform(std::make_unique<TransformT>());
  object->transformType_ = &typeid(TransformT);
  object->plainTransform_ = std::is_same_v<TransformT, Transform>;
  return Place(std::move(object), parent);
}

template <class T>
T* GameObject::GetTransform() const {
  if constexpr (std::is_base_of_v<T, Transform>) {
    return transform_;
  } else {
    // Canvases and layouts ask every frame whether a transform is a rect one: the kind recorded
    // at creation answers most asks without a cast.
    if (transformType_ == &typeid(T)) return static_cast<T*>(transform_);
    if (plainTransform_) return nullptr;
    return dynamic_cast<T*>(transform_);
  }
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachObject([&](GameObject& g) {
    if (found || (!includeInactive && !g.activeInHierarchy())) return;
    found = g.GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachObject([&](GameObject& g) {
    if (!includeInactive && !g.activeInHierarchy()) return;
    for (T* t : g.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
