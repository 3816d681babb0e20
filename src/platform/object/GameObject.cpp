/*
 * Sets up an object with its Transform and passes later changes, such as activation and new
 * components, on to the World.
 */
#include "platform/object/GameObject.h"

#include "platform/object/Scene.h"
#include "platform/object/World.h"

namespace truck {

// The Transform does not go through Attach, so its back pointer is set by hand and OnAttached is
// not called; it is the first component.
GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->OnActiveSelfChanged(*this);
}

// Walks upwards, prepending: "Wheel", "Axle/Wheel", "Truck/Axle/Wheel".
std::string GameObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, Component::Hooks hooks) {
  Component& ref = *component;
  Attach(std::move(component), hooks);
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component, Component::Hooks hooks) {
  Component& c = *component;
  // The back pointer and hooks are set before the World is told, since gameObject() dereferences
  // the pointer unchecked.
  c.gameObject_ = this;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  world_->OnAttached(c);
}

}  // namespace truck
