/*
 * Owns its components and answers lookups over them and over the Transform tree. The tree itself
 * is held by the Transforms, so searches go through children() and parent() and step back to each
 * GameObject. Adding a component ends in Attach, which stores it and notifies the World. The World
 * is a friend because the scene and hierarchy state have no setters here.
 */
#pragma once
// A named object of a scene: tag, active flag, one Transform and its components. Objects are created
// and destroyed through the World (Instantiate, CreateGameObject, Destroy); they are never owned by game
// code.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace truck {

class Scene;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Exact, case-sensitive.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // The object's own switch; a child may have it on and still be inactive in the hierarchy.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  World& world() const { return *world_; }
  // The object path from its scene's top level, names separated by '/'.
  std::string path() const;

  template <class T>
  T* GetComponent() const {
    // Returns the first match in order of attachment. dynamic_cast lets T be a base class, and
    // components already marked for destruction are passed over.
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Without includeInactive, an inactive object hides its whole branch from the search.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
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
    // Begins at this object itself and ignores active flags, unlike the searches downwards.
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // HooksOf needs the concrete type, which is lost once the component is stored as a base
    // pointer, so the hooks are worked out here.
    Attach(std::move(owned), Component::HooksOf<T>());
    return ref;
  }
  // For the content loader: a component made by the registry.
  Component& AddComponent(std::unique_ptr<Component> component, Component::Hooks hooks);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component, Component::Hooks hooks);

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only once in a loaded scene
  // Not a second owner: it points to the Transform that the constructor puts first in components_.
  Transform* transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because the body needs GameObject to be complete, and Component.h only declares it.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace truck
