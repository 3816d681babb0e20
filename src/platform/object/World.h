#pragma once
// Owns every scene, object and component, and runs their hooks in creation order. One world per engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace truck {

class SequenceScheduler;

class World {
 public:
  explicit World(SequenceScheduler& scheduler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Scenes. A scene made unloaded holds templates or a load waiting for activation.
  Scene& CreateScene(std::string name, bool loaded);
  Scene& persistentScene() { return *persistent_; }
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene& scene);
  std::vector<Scene*> loadedScenes() const;
  Scene* FindLoadedScene(std::string_view name) const;
  // Brings a built scene into the frame: registers its components and wakes its active objects.
  void ActivateScene(Scene& scene);
  // Destroys a scene and everything in it now (OnDisable / OnDestroy run).
  void UnloadScene(Scene& scene);

  // Objects. Without a scene or parent an object goes to the active scene.
  GameObject& CreateGameObject(std::string name, Scene* scene = nullptr, Transform* parent = nullptr,
                               bool active = true);
  void Destroy(GameObject& object, double delay = 0);
  void Destroy(Component& component, double delay = 0);
  void DontDestroyOnLoad(GameObject& object);

  // Queries across loaded scenes. Active objects only unless includeInactive.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : all_)
      if (Visible(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : all_)
      if (Visible(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // By name, or by a path of names from a scene's top level ("Canvas/Panel/Button"); active only.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  // The frame's passes, called by the engine in the order of the frame loop.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void AdvanceDelayedDestroys(double dt);
  void FlushDestroyed();

  SequenceScheduler& scheduler() const { return scheduler_; }
  // The world of the running engine, for the free functions game code calls (Instantiate, Destroy, ...).
  static World& Current();
  static bool HasCurrent() { return current_ != nullptr; }
  std::size_t objectCount() const { return objects_.size(); }
  std::size_t componentCount() const { return all_.size(); }

  // Called by GameObject, Component and Transform.
  void OnAttached(Component& component);
  void OnActiveSelfChanged(GameObject& object);
  void OnEnabledChanged(Component& component);
  void Reparent(Transform& child, Transform* parent, bool worldPositionStays);

 private:
  struct Delayed {
    Ref<Object> target;
    double remaining;
  };

  bool Visible(const Component& c, bool includeInactive) const {
    return !c.destroyRequested() && (includeInactive || c.gameObject().activeInHierarchy());
  }
  void Register(Component& c);
  void Wake(std::vector<GameObject*>& became);
  void UpdateActive(GameObject& root, std::vector<GameObject*>& became, std::vector<GameObject*>& left);
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void QueueStart(Component& c);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void MarkDestroyRequested(GameObject& object);
  void RemoveRoot(GameObject& object);
  // Drops destroyed objects and components from the lists, then frees them.
  void Compact();
  void SetSceneRecursive(GameObject& object, Scene* scene);

  static World* current_;
  SequenceScheduler& scheduler_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistent_ = nullptr;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Registered components, in creation order, and those among them with per-frame hooks.
  std::vector<Component*> all_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> startsRunning_;

  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Delayed> delayed_;
  // What was destroyed this frame stays allocated until the flush ends, so hooks that run during the
  // flush never meet freed memory.
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  bool listsDirty_ = false;
};

}  // namespace truck
