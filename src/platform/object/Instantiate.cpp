/*
 * Copies object trees and offers the free functions game code calls, which go to the current
 * World. CloneInto works in passes: CopyObject builds the tree under an inactive root and records
 * the pairings in a CloneMap, then the field values are copied through that map, then the caller
 * places the root, and only then does it get the original's active flag. The Instantiate overloads
 * differ in the scene they choose and the placement they pass in.
 */
#include "platform/object/Instantiate.h"

#include "platform/log/Log.h"
#include "platform/object/Registry.h"

namespace truck {
namespace {

// A component whose fields still have to be copied once the entire tree exists.
struct PendingCopy {
  const Component* from;
  Component* to;
  const ComponentType* type;
};

GameObject& CopyObject(World& world, const GameObject& from, Scene& scene, Transform* parent, bool active,
                       CloneMap& map, std::vector<PendingCopy>& copies) {
  GameObject& to = world.CreateGameObject(from.name(), &scene, parent, active);
  map.Add(&from, &to);
  // Transforms are mapped too, so that references to one inside the tree can be moved over to the
  // copy.
  map.Add(&from.transform(), &to.transform());
  to.SetTag(from.tag());
  to.SetLayer(from.layer());
  const Transform& ft = from.transform();
  to.transform().SetLocalPosition(ft.localPosition());
  to.transform().SetLocalRotation(ft.localRotation());
  to.transform().SetLocalScale(ft.localScale());
  for (const auto& c : from.components()) {
    // The new object already has a Transform, whose values were set above.
    if (dynamic_cast<const Transform*>(c.get()) || c->destroyRequested()) continue;
    const ComponentType* type = Registry::Instance().TypeOf(*c);
    if (!type || !type->create) {
      log::Error("cannot copy a component of an unregistered type on '{}'", from.path());
      continue;
    }
    Component& copy = to.AddComponent(type->create(), type->hooks);
    copy.SetEnabled(c->enabled());
    map.Add(c.get(), &copy);
    copies.push_back({c.get(), &copy, type});
  }
  // Children take their own active flags at once; the inactive root holds the whole branch back.
  for (const Transform* child : ft.children())
    CopyObject(world, child->gameObject(), scene, &to.transform(), child->gameObject().activeSelf(), map,
               copies);
  return to;
}

}  // namespace

GameObject* CloneInto(World& world, const GameObject& original, Scene& scene, Transform* parent,
                      const std::function<void(Transform&)>& place) {
  CloneMap map;
  std::vector<PendingCopy> copies;
  // Created inactive so that no component wakes before its fields are filled in.
  GameObject& root = CopyObject(world, original, scene, parent, false, map, copies);
  // Runs after the whole tree is built, because a field may refer to an object copied later.
  for (const PendingCopy& p : copies)
    for (const FieldInfo* f : p.type->AllFields())
      f->Copy(static_cast<const void*>(p.from), static_cast<void*>(p.to), map);
  // Placed before activation, so Awake already sees the final position.
  if (place) place(root.transform());
  root.SetActive(original.activeSelf());
  return &root;
}

GameObject* Instantiate(const GameObject& original) {
  World& w = World::Current();
  Scene* scene = w.activeScene() ? w.activeScene() : &w.persistentScene();
  return CloneInto(w, original, *scene, nullptr);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  World& w = World::Current();
  if (!parent) return Instantiate(original);
  Scene& scene = *parent->gameObject().scene();
  if (!worldPositionStays) return CloneInto(w, original, scene, parent);
  // Only position and rotation are kept in world space; the scale is copied as the local one.
  const glm::vec3 p = original.transform().position();
  const glm::quat r = original.transform().rotation();
  return CloneInto(w, original, scene, parent, [&](Transform& t) {
    t.SetPosition(p);
    t.SetRotation(r);
  });
}

// position and rotation are in world space even when a parent is given. With neither a parent nor
// an active scene, the copy goes to the persistent scene.
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  World& w = World::Current();
  Scene* scene = parent ? parent->gameObject().scene() : w.activeScene();
  if (!scene) scene = &w.persistentScene();
  return CloneInto(w, original, *scene, parent, [&](Transform& t) {
    t.SetPosition(position);
    t.SetRotation(rotation);
  });
}

GameObject& CreateGameObject(std::string name, Transform* parent) {
  return World::Current().CreateGameObject(std::move(name), nullptr, parent);
}

void Destroy(GameObject* object, double delay) {
  if (object) World::Current().Destroy(*object, delay);
}

void Destroy(Component* component, double delay) {
  if (component) World::Current().Destroy(*component, delay);
}

void DontDestroyOnLoad(GameObject& object) {
  World::Current().DontDestroyOnLoad(object);
}

GameObject* FindGameObject(std::string_view nameOrPath) {
  return World::Current().Find(nameOrPath);
}
GameObject* FindGameObjectWithTag(std::string_view tag) {
  return World::Current().FindWithTag(tag);
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}

}  // namespace truck
