/*
 * Drives the life of objects and components: registration, Awake, OnEnable, Start, the per-frame
 * hooks, OnDisable and OnDestroy. Changes of activity all pass through UpdateActive, which sorts
 * objects into those that came up and those that went down; Wake and CallDisable then run the
 * hooks. Destruction has two steps: Destroy marks and queues, FlushDestroyed runs the hooks, and
 * Compact alone frees memory. Hooks may call back into this code, so flags are set before a hook
 * runs and conditions are checked again after it. Objects in an unloaded scene are neither
 * registered nor active until ActivateScene.
 */
#include "platform/object/World.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/time/SequenceScheduler.h"

namespace truck {
namespace {

// Lists parents before their children. Callers work from this snapshot, so hooks may change the
// hierarchy meanwhile.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

bool CanRun(const Component* c) {
  return c->started() && c->enabled() && !c->destroyRequested() && c->gameObject().activeInHierarchy();
}

}  // namespace

World* World::current_ = nullptr;

World& World::Current() {
  return *current_;
}

World::World(SequenceScheduler& scheduler) : scheduler_(scheduler) {
  current_ = this;
  // persistent_ is still null during this call, which keeps CreateScene from making the persistent
  // scene the active one.
  persistent_ = &CreateScene("DontDestroyOnLoad", true);
  persistent_->persistent_ = true;
}

// The root lists are copied because DestroyNow erases from the originals.
World::~World() {
  // Scenes go in reverse order of creation, the persistent scene last; hooks still run for what woke.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    for (GameObject* root : std::vector<GameObject*>((*it)->roots_)) DestroyNow(*root);
  Compact();
  // Only now: the OnDestroy hooks above may still look things up.
  if (current_ == this) current_ = nullptr;
}

Scene& World::CreateScene(std::string name, bool loaded) {
  scenes_.push_back(std::make_unique<Scene>(nextSceneHandle_++, std::move(name)));
  Scene& s = *scenes_.back();
  s.loaded_ = loaded;
  if (loaded && !active_ && persistent_) active_ = &s;
  return s;
}

void World::SetActiveScene(Scene& scene) {
  // An unloaded or persistent scene is ignored without an error.
  if (scene.loaded_ && !scene.persistent_) active_ = &scene;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

Scene* World::FindLoadedScene(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->loaded_ && s->name_ == name) return s.get();
  return nullptr;
}

void World::ActivateScene(Scene& scene) {
  scene.loaded_ = true;
  if (!active_ || active_->persistent_) active_ = &scene;
  std::vector<GameObject*> objects;
  // Everything is registered before anything wakes, inactive objects included, so an Awake can
  // already find each component of the scene by type.
  for (GameObject* root : scene.roots_) CollectSubtree(*root, objects);
  for (GameObject* o : objects)
    for (auto& c : o->components_) Register(*c);
  std::vector<GameObject*> became, left;
  for (GameObject* root : std::vector<GameObject*>(scene.roots_)) UpdateActive(*root, became, left);
  Wake(became);
}

void World::UnloadScene(Scene& scene) {
  for (GameObject* root : std::vector<GameObject*>(scene.roots_)) DestroyNow(*root);
  Compact();
  if (active_ == &scene) active_ = nullptr;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
  // Keeps the scene allocated until the function returns, since the caller's reference points into
  // it.
  std::unique_ptr<Scene> gone = std::move(*it);
  scenes_.erase(it);
  // There is no break, so the most recently created loaded scene wins, leaving the persistent one
  // aside.
  if (!active_)
    for (const auto& s : scenes_)
      if (s->loaded_ && !s->persistent_) active_ = s.get();
}

GameObject& World::CreateGameObject(std::string name, Scene* scene, Transform* parent, bool active) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.activeSelf_ = active;
  // A parent overrides the scene argument, because a subtree lies in one scene.
  if (parent) scene = parent->gameObject().scene_;
  if (!scene) scene = active_ ? active_ : persistent_;
  o.scene_ = scene;
  if (scene->loaded_) Register(*o.transform_);
  // Linked before UpdateActive, which reads the parent's state to decide whether the new object is
  // active.
  if (parent) {
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
  } else {
    scene->roots_.push_back(&o);
  }
  std::vector<GameObject*> became, left;
  UpdateActive(o, became, left);
  Wake(became);
  return o;
}

void World::Register(Component& c) {
  // ActivateScene and OnAttached can both reach a component; a second entry would run its hooks
  // twice a frame.
  if (c.registered_) return;
  c.registered_ = true;
  all_.push_back(&c);
  if (c.hooks_.update) updaters_.push_back(&c);
  if (c.hooks_.lateUpdate) lateUpdaters_.push_back(&c);
  if (c.hooks_.fixedUpdate) fixedUpdaters_.push_back(&c);
}

// Awake and OnEnable run at once when the object is already active. Otherwise the component waits
// for Wake, or for ActivateScene if its scene is not loaded.
void World::OnAttached(Component& c) {
  GameObject& o = c.gameObject();
  if (!o.scene_ || !o.scene_->loaded_) return;
  Register(c);
  if (!o.activeInHierarchy_) return;
  c.awake_ = true;
  c.Awake();
  // Awake may have disabled the component, deactivated its object or asked for its destruction.
  if (c.enabled_ && o.activeInHierarchy_ && !c.destroyRequested()) CallEnable(c);
}

// Recomputes activeInHierarchy under root, collecting the objects that became active and those that
// stopped being active.
void World::UpdateActive(GameObject& root, std::vector<GameObject*>& became, std::vector<GameObject*>& left) {
  const Transform* parent = root.transform_->parent_;
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
  const bool now = root.scene_ && root.scene_->loaded_ && parentActive && root.activeSelf_;
  // The flag is written before the children are visited, since each child reads its parent's flag.
  // With the parent off, a child whose activeSelf_ is true still gets false; switching the parent
  // on puts the parent, then the child, into became.
  if (now != root.activeInHierarchy_) {
    root.activeInHierarchy_ = now;
    (now ? became : left).push_back(&root);
  } else if (!now) {
    return;  // an inactive object's children stay inactive
  }
  for (Transform* child : root.transform_->children_) UpdateActive(child->gameObject(), became, left);
}

void World::Wake(std::vector<GameObject*>& became) {
  // Every Awake of the objects that came up together runs before any of their OnEnables.
  for (GameObject* o : became)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // Checked for each component, as an earlier Awake may have deactivated or destroyed this
      // one. The loop goes by index because hooks can add components and move the vector's
      // storage.
      if (!c.awake_ && o->activeInHierarchy_ && !c.destroyRequested()) {
        c.awake_ = true;
        c.Awake();
      }
    }
  for (GameObject* o : became)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // enabledCalled_ skips a component that an Awake in the first loop has already brought to
      // OnEnable.
      if (c.awake_ && c.enabled_ && o->activeInHierarchy_ && !c.enabledCalled_ && !c.destroyRequested())
        CallEnable(c);
    }
}

void World::CallEnable(Component& c) {
  c.enabledCalled_ = true;
  c.OnEnable();
  QueueStart(c);
}

// Pairs each OnDisable with an earlier OnEnable, so callers may pass any component, whatever its
// state.
void World::CallDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void World::QueueStart(Component& c) {
  // Start runs once in a lifetime. Switching a component off and on before its Start must not
  // queue it twice either.
  if (c.started_ || c.pendingStart_) return;
  c.pendingStart_ = true;
  pendingStarts_.push_back(&c);
}

void World::OnActiveSelfChanged(GameObject& object) {
  std::vector<GameObject*> became, left;
  UpdateActive(object, became, left);
  // Everything that went down is disabled before anything that came up wakes.
  for (GameObject* o : left)
    for (std::size_t i = 0; i < o->components_.size(); ++i) CallDisable(*o->components_[i]);
  Wake(became);
}

void World::OnEnabledChanged(Component& c) {
  // Nothing to call yet: Wake reads enabled_ when the object becomes active.
  if (!c.awake_ || !c.gameObject().activeInHierarchy_) return;
  if (c.enabled_)
    CallEnable(c);
  else
    CallDisable(c);
}

void World::SetSceneRecursive(GameObject& object, Scene* scene) {
  object.scene_ = scene;
  for (Transform* child : object.transform_->children_) SetSceneRecursive(child->gameObject(), scene);
}

// Unlinks from the parent or, for a top-level object, from its scene's roots. The object is then
// in neither list, so the caller has to link it again or destroy it.
void World::RemoveRoot(GameObject& object) {
  if (Transform* p = object.transform_->parent_) {
    std::erase(p->children_, object.transform_);
    object.transform_->parent_ = nullptr;
  } else if (object.scene_) {
    std::erase(object.scene_->roots_, &object);
  }
}

void World::Reparent(Transform& child, Transform* parent, bool worldPositionStays) {
  if (parent == child.parent_) return;
  // Refuses a cycle, which would make every walk up or down the tree endless.
  if (parent && parent->IsChildOf(child)) {
    log::Error("cannot parent '{}' under its own descendant '{}'", child.gameObject().path(),
               parent->gameObject().path());
    return;
  }
  GameObject& o = child.gameObject();
  Scene* target = parent ? parent->gameObject().scene_ : o.scene_;
  // Reparenting neither registers nor unregisters components, so both scenes have to agree on
  // being loaded.
  if (target && o.scene_ && target->loaded_ != o.scene_->loaded_) {
    log::Error("cannot move '{}' between a loaded scene and a template", o.path());
    return;
  }
  // The world pose has to be read while the old parent is still linked.
  const glm::vec3 pos = child.position();
  const glm::quat rot = child.rotation();
  const glm::vec3 scale = child.lossyScale();
  RemoveRoot(o);
  if (parent) {
    child.parent_ = parent;
    parent->children_.push_back(&child);
  } else {
    target->roots_.push_back(&o);
  }
  SetSceneRecursive(o, target);
  if (worldPositionStays) {
    const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // Undoes the new parent's scale: a world scale of 6 under a parent of 2 becomes 3 locally. The
    // parent's scale must have no zero axis.
    child.localScale_ = scale / parentScale;
    child.SetPosition(pos);
    child.SetRotation(rot);
  }
  // Needed when the local values are kept: they did not change, but the matrix above them did.
  child.MarkDirty();
  // The new parent may be active where the old one was not, or the reverse.
  OnActiveSelfChanged(o);
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.transform_->parent_) {
    log::Error("DontDestroyOnLoad needs a top-level object; '{}' has a parent", object.path());
    return;
  }
  if (object.scene_ == persistent_) return;
  std::erase(object.scene_->roots_, &object);
  persistent_->roots_.push_back(&object);
  SetSceneRecursive(object, persistent_);
}

GameObject* World::Find(std::string_view nameOrPath) const {
  // A path starts at a top-level object: "Canvas/Panel" looks for Panel among the children of a
  // root Canvas and tries the next root of that name if this fails. A plain name matches at any
  // depth, first created first.
  const std::size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& s : scenes_) {
      if (!s->loaded_) continue;
      for (GameObject* root : s->roots_) {
        if (root->name_ != rootName) continue;
        if (Transform* t = root->transform_->Find(nameOrPath.substr(slash + 1));
            t && t->gameObject().activeInHierarchy_)
          return &t->gameObject();
      }
    }
    return nullptr;
  }
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyRequested() && o->name_ == nameOrPath) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyRequested() && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyRequested() && o->tag_ == tag) out.push_back(o.get());
  return out;
}

void World::RunStarts() {
  // Starts may create objects whose Starts then run in the same pass.
  while (!pendingStarts_.empty()) {
    // Swapped out so that components queued by a Start go into pendingStarts_ and not into the
    // list being walked.
    startsRunning_.swap(pendingStarts_);
    for (Component* c : startsRunning_) {
      // Cleared before the checks, so a component skipped for being disabled can be queued again
      // by its next OnEnable.
      c->pendingStart_ = false;
      if (c->started_ || c->destroyRequested() || !c->enabled_ || !c->gameObject().activeInHierarchy_)
        continue;
      c->started_ = true;
      c->Start();
    }
    startsRunning_.clear();
  }
}

// The size is read anew on each step, so a component registered by a hook is reached in this pass,
// but CanRun holds it back until RunStarts has started it. The other two passes work the same way.
void World::RunFixedUpdate() {
  for (std::size_t i = 0; i < fixedUpdaters_.size(); ++i)
    if (Component* c = fixedUpdaters_[i]; CanRun(c)) c->FixedUpdate();
}

void World::RunUpdate() {
  for (std::size_t i = 0; i < updaters_.size(); ++i)
    if (Component* c = updaters_[i]; CanRun(c)) c->Update();
}

void World::RunLateUpdate() {
  for (std::size_t i = 0; i < lateUpdaters_.size(); ++i)
    if (Component* c = lateUpdaters_[i]; CanRun(c)) c->LateUpdate();
}

void World::Destroy(GameObject& object, double delay) {
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(static_cast<Object&>(object)), delay});
    return;
  }
  if (object.destroyRequested()) return;
  // The whole subtree is marked now, so queries and frame hooks skip it at once, although
  // OnDisable and OnDestroy wait for the flush.
  MarkDestroyRequested(object);
  destroyQueue_.push_back(Ref<Object>(static_cast<Object&>(object)));
}

void World::MarkDestroyRequested(GameObject& object) {
  object.destroyRequested_ = true;
  for (auto& c : object.components_) c->destroyRequested_ = true;
  for (Transform* child : object.transform_->children_) MarkDestroyRequested(child->gameObject());
}

void World::Destroy(Component& component, double delay) {
  // The object and the hierarchy reach each other through the Transform, so it goes only with its
  // object.
  if (dynamic_cast<Transform*>(&component)) {
    log::Error("a Transform cannot be destroyed on its own ('{}')", component.gameObject().path());
    return;
  }
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(static_cast<Object&>(component)), delay});
    return;
  }
  if (component.destroyRequested()) return;
  component.destroyRequested_ = true;
  destroyQueue_.push_back(Ref<Object>(static_cast<Object&>(component)));
}

void World::AdvanceDelayedDestroys(double dt) {
  if (delayed_.empty()) return;
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    delayed_[i].remaining -= dt;
    // The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16, which
    // would otherwise cost one more frame.
    if (delayed_[i].remaining > 1e-6) continue;
    Object* target = delayed_[i].target.get();
    // Emptied so that the erase below drops the entry. Destroy without a delay adds nothing to
    // delayed_, so the loop's indices hold.
    delayed_[i].target.Reset();
    if (auto* o = dynamic_cast<GameObject*>(target))
      Destroy(*o);
    else if (auto* c = dynamic_cast<Component*>(target))
      Destroy(*c);
  }
  std::erase_if(delayed_, [](const Delayed& d) { return !d.target; });
}

void World::FlushDestroyed() {
  // OnDestroy hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> batch;
    // Hooks push into destroyQueue_ while the batch is walked; what they add makes the next round.
    batch.swap(destroyQueue_);
    for (Ref<Object>& r : batch) {
      Object* target = r.get();
      if (!target) continue;
      if (auto* o = dynamic_cast<GameObject*>(target))
        DestroyNow(*o);
      else if (auto* c = dynamic_cast<Component*>(target))
        DestroyNow(*c);
    }
  }
  Compact();
}

void World::Compact() {
  if (listsDirty_) {
    // An empty handle marks what DestroyNow has finished with. These pointers must leave the lists
    // before their owners are freed below.
    auto dead = [](Component* c) { return !c->handle()->target; };
    std::erase_if(all_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(pendingStarts_, dead);
    for (auto& o : objects_)
      if (!o->handle()->target) deadObjects_.push_back(std::move(o));
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    listsDirty_ = false;
  }
  deadComponents_.clear();
  deadObjects_.clear();
}

void World::DestroyNow(Component& c) {
  if (!c.handle()->target) return;
  CallDisable(c);
  if (c.awake_) c.OnDestroy();
  scheduler_.Release(c);
  c.Invalidate();
  listsDirty_ = true;
  auto& list = c.gameObject().components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Ownership moves to deadComponents_ instead of ending here, as the component's own hook may
    // still be on the call stack.
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::DestroyNow(GameObject& object) {
  if (!object.handle()->target) return;
  // UnloadScene and the destructor come here without Destroy, so the marks are set now.
  MarkDestroyRequested(object);
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // Disable first, parents before children, then the OnDestroy hooks.
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) CallDisable(*o->components_[i]);
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (Component& c = *o->components_[i]; c.awake_ && c.handle()->target) {
        // Cleared first, so that OnDestroy cannot run a second time for this component.
        c.awake_ = false;
        c.OnDestroy();
      }
  // After the hooks, which thus still see the hierarchy. Only the top is unlinked; the subtree
  // below stays joined and is freed by Compact.
  RemoveRoot(object);
  for (GameObject* o : subtree) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      scheduler_.Release(*c);
      c->Invalidate();
    }
    o->Invalidate();
  }
  listsDirty_ = true;
}

}  // namespace truck
