#pragma once
// Copies of templates and live objects, destruction and the scene-wide searches, as game code uses them.
// A copy's Awake and OnEnable hooks have run when Instantiate returns, so the caller can use it at once.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "platform/object/World.h"

namespace truck {

// Copies original (and its children) into scene under parent. The copy is built inactive and takes the
// original's active flag only after its fields are set and `place` has run, so its hooks see it whole.
GameObject* CloneInto(World& world, const GameObject& original, Scene& scene, Transform* parent,
                      const std::function<void(Transform&)>& place = {});

GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// A copy of the component's object; returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(original.gameObject(), parent, false);
  if (!copy) return nullptr;
  const auto& from = original.gameObject().components();
  const auto& to = copy->components();
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i].get() == &original) return dynamic_cast<T*>(to[i].get());
  return copy->GetComponent<T>();
}

GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
void Destroy(GameObject* object, double delay = 0);
void Destroy(Component* component, double delay = 0);
void DontDestroyOnLoad(GameObject& object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current().FindObjectsOfType<T>(includeInactive);
}
GameObject* FindGameObject(std::string_view nameOrPath);
GameObject* FindGameObjectWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

}  // namespace truck
