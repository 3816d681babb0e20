#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/time/Clock.h"

namespace truck {

using bt::ToBt;
using bt::ToGlm;

namespace {

// Contact points further apart than this are speculative, not touching.
constexpr float kContactSlop = 0.005f;
constexpr float kMaxRayLength = 100000.0f;

Collider* ColliderOf(const btCollisionObject* o, int child) {
  switch (o->getUserIndex()) {
    case bt::kColliderObject:
      return static_cast<Collider*>(o->getUserPointer());
    case bt::kBodyObject: {
      const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
      return rb->ShapeCollider(child);
    }
    default:
      return nullptr;
  }
}

struct SideInfo {
  const Rigidbody* body = nullptr;
  int layer = 0;
  bool moving = false, dynamic = false, trigger = false, empty = false;
};

SideInfo InfoOf(const btCollisionObject* o) {
  SideInfo s;
  switch (o->getUserIndex()) {
    case bt::kColliderObject: {
      const auto* c = static_cast<const Collider*>(o->getUserPointer());
      s.body = c->attachedRigidbody();
      s.layer = c->gameObject().layer();
      s.moving = s.body != nullptr;
      s.dynamic = s.body && !s.body->isKinematic();
      s.trigger = c->isTrigger();
      break;
    }
    case bt::kBodyObject: {
      const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
      s.body = rb;
      s.layer = rb->gameObject().layer();
      s.moving = true;
      s.dynamic = !rb->isKinematic();
      s.empty = rb->ShapeCollider(0) == nullptr;
      break;
    }
    default:
      s.moving = !o->isStaticObject();
      s.dynamic = !o->isStaticOrKinematicObject();
      break;
  }
  return s;
}

void DeliverToObject(GameObject& o, int kind, bool trigger, Collider& other, const Collision* collision) {
  if (!o.activeInHierarchy()) return;
  // By index: a hook may add components.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->enabled() || c->destroyRequested()) continue;
    if (trigger) {
      if (kind == 0)
        c->OnTriggerEnter(other);
      else if (kind == 1)
        c->OnTriggerStay(other);
      else
        c->OnTriggerExit(other);
    } else if (kind == 0) {
      c->OnCollisionEnter(*collision);
    } else if (kind == 2) {
      c->OnCollisionExit(*collision);
    }
    if (!o.activeInHierarchy()) return;
  }
}

// A new contact reports the velocities the bodies met with, not what the solver left of them.
glm::vec3 PointVelocity(const Collider& c, const glm::vec3& p, bool beforeStep) {
  const Rigidbody* rb = c.attachedRigidbody();
  if (!rb) return glm::vec3(0.0f);
  if (!beforeStep) return rb->GetPointVelocity(p);
  return rb->StepPointVelocity(p);
}

}  // namespace

// Pairs the engine's layers, bodies and triggers allow; Bullet's own group masks are not used for pairs.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const SideInfo a = InfoOf(o0), b = InfoOf(o1);
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    const bool anyDynamic = a.dynamic || b.dynamic;
    const bool triggerWithMover = (a.trigger || b.trigger) && (a.moving || b.moving);
    if (!anyDynamic && !triggerWithMover) return false;
    if (!world_.LayersCollide(a.layer, b.layer)) return false;
    // Joined bodies may opt out of colliding with each other.
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }

 private:
  const PhysicsWorld& world_;
};

struct PhysicsWorld::Pair {
  Collider* a = nullptr;  // the one created first
  Collider* b = nullptr;
  std::uint64_t ida = 0, idb = 0;
  bool trigger = false;
  int kind = 0;  // events: 0 enter, 1 stay, 2 exit
  int count = 0;
  std::array<ContactPoint, 4> points{};  // as seen from a
  Ref<Collider> refA, refB;              // events only: a hook may unload what they point to

  bool operator<(const Pair& o) const {
    if (ida != o.ida) return ida < o.ida;
    if (idb != o.idb) return idb < o.idb;
    return trigger < o.trigger;
  }
  bool SameKey(const Pair& o) const { return ida == o.ida && idb == o.idb && trigger == o.trigger; }
};

struct PhysicsWorld::PreStep {
  int id = 0;
  std::function<void(float)> fn;
};

Transform& RaycastHit::transform() const {
  return collider->transform();
}
GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  filter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // Static objects are re-boxed when moved; no need to re-box every object every step.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(btVector3(0, -9.81f, 0));
  for (auto& m : matrix_) m = ~std::uint32_t{0};
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the engine drops its systems; whatever is left is let go here.
  for (Joint* j : joints_) {
    j->Unform();
    j->physics_ = nullptr;
  }
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) Remove(*rb);
  for (Collider* c : std::vector<Collider*>(colliders_)) Remove(*c);
}

void PhysicsWorld::AddAction(btActionInterface* action) {
  world_->addAction(action);
}
void PhysicsWorld::RemoveAction(btActionInterface* action) {
  world_->removeAction(action);
}

int PhysicsWorld::AddPreStep(std::function<void(float)> fn) {
  auto p = std::make_unique<PreStep>();
  p->id = nextPreStep_++;
  p->fn = std::move(fn);
  const int id = p->id;
  preSteps_.push_back(std::move(p));
  return id;
}

void PhysicsWorld::RemovePreStep(int id) {
  for (auto& p : preSteps_)
    if (p && p->id == id) {
      if (runningPreSteps_) {
        p->id = 0;  // freed once the pass is over
        preStepsDirty_ = true;
      } else {
        p.reset();
        std::erase(preSteps_, nullptr);
      }
      return;
    }
}

glm::vec3 PhysicsWorld::gravity() const {
  return ToGlm(world_->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  world_->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) {
    if (!rb->useGravity_) rb->body_->setGravity(btVector3(0, 0, 0));
    rb->body_->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::Error("IgnoreLayerCollision: layers are 0..31, got {} and {}", a, b);
    return;
  }
  const std::uint32_t bitA = std::uint32_t{1} << a, bitB = std::uint32_t{1} << b;
  if (ignore) {
    matrix_[a] &= ~bitB;
    matrix_[b] &= ~bitA;
  } else {
    matrix_[a] |= bitB;
    matrix_[b] |= bitA;
  }
  RefreshPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return !LayersCollide(a, b);
}

void PhysicsWorld::RefreshPairs() {
  // Bullet keeps pairs it has found; re-adding every object makes the filter judge them all again.
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  std::vector<btCollisionObject*> all(objects.size());
  for (int i = 0; i < objects.size(); ++i) all[static_cast<std::size_t>(i)] = objects[i];
  for (btCollisionObject* o : all) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    const int group = proxy ? proxy->m_collisionFilterGroup : int(btBroadphaseProxy::DefaultFilter);
    const int mask = proxy ? proxy->m_collisionFilterMask : int(btBroadphaseProxy::AllFilter);
    if (btRigidBody* body = btRigidBody::upcast(o)) {
      world_->removeRigidBody(body);
      world_->addRigidBody(body, group, mask);
      if (!body->isStaticOrKinematicObject()) body->activate(true);
    } else {
      world_->removeCollisionObject(o);
      world_->addCollisionObject(o, group, mask);
    }
  }
}

// ---- colliders ----

void PhysicsWorld::Add(Collider& c) {
  if (c.physics_) return;
  c.physics_ = this;
  colliders_.push_back(&c);
  const glm::vec3 scale = c.transform().lossyScale();
  c.shape_ = c.MakeShape(scale);
  c.builtScale_ = scale;
  Attach(c);
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.physics_ != this) return;
  EndPairsOf(c);
  Detach(c);
  c.shape_.reset();
  std::erase(colliders_, &c);
  c.physics_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c.physics_ != this) return;
  Detach(c);
  const glm::vec3 scale = c.transform().lossyScale();
  c.shape_ = c.MakeShape(scale);
  c.builtScale_ = scale;
  Attach(c);
}

namespace {
Rigidbody* NearestBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
          rb && rb->body() && rb->isActiveAndEnabled() && !rb->destroyRequested() && rb->inWorld())
        return rb;
  return nullptr;
}

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  const glm::quat rot = t.rotation();
  return bt::Pose(t.TransformPoint(c.center()), rot);
}
}  // namespace

void PhysicsWorld::Attach(Collider& c) {
  Rigidbody* rb = NearestBody(c);
  c.body_ = rb;
  if (c.isTrigger_ || !rb) {
    AddOwnObject(c, rb);
    if (rb) rb->triggers_.push_back(&c);
    return;
  }
  rb->solids_.push_back(&c);
  std::sort(rb->solids_.begin(), rb->solids_.end(),
            [](const Collider* x, const Collider* y) { return x->instanceId() < y->instanceId(); });
  RebuildBody(*rb);
}

void PhysicsWorld::Detach(Collider& c) {
  if (c.object_) {
    RemoveOwnObject(c);
    if (c.body_) std::erase(c.body_->triggers_, &c);
  } else if (c.body_) {
    Rigidbody& rb = *c.body_;
    std::erase(rb.solids_, &c);
    c.body_ = nullptr;
    c.bodyChild_ = -1;
    if (!rb.tearingDown_) RebuildBody(rb);
  }
  c.body_ = nullptr;
  c.bodyChild_ = -1;
}

void PhysicsWorld::AddOwnObject(Collider& c, Rigidbody* rb) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape_.get());
  o->setUserPointer(&c);
  o->setUserIndex(bt::kColliderObject);
  o->setWorldTransform(ColliderPose(c));
  int flags = o->getCollisionFlags();
  if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group, mask;
  if (rb) {
    // Rides on a body: moved every step, so it must stay awake to meet sleeping bodies.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  if (c.isTrigger_) {
    // Bullet's own default-filtered rays (a vehicle's wheels) pass through triggers.
    group = btBroadphaseProxy::SensorTrigger;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::DefaultFilter;
  } else {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  world_->addCollisionObject(o.get(), group, mask);
  c.object_ = std::move(o);
  c.syncedVersion_ = c.transform().version();
  c.syncIndex_ = static_cast<int>(owners_.size());
  owners_.push_back(&c);
}

void PhysicsWorld::RemoveOwnObject(Collider& c) {
  world_->removeCollisionObject(c.object_.get());
  c.object_.reset();
  // Swap-remove keeps removal cheap; the order of this list does not matter.
  const auto i = static_cast<std::size_t>(c.syncIndex_);
  owners_[i] = owners_.back();
  owners_[i]->syncIndex_ = static_cast<int>(i);
  owners_.pop_back();
  c.syncIndex_ = -1;
}

void PhysicsWorld::SyncOwnObject(Collider& c) {
  Transform& t = c.transform();
  c.syncedVersion_ = t.version();
  const glm::vec3 scale = t.lossyScale();
  if (scale != c.builtScale_) {
    ColliderChanged(c);
    return;
  }
  c.object_->setWorldTransform(ColliderPose(c));
  world_->updateSingleAabb(c.object_.get());
}

// ---- bodies ----

namespace {
float BulletDamping(float drag, double dt) {
  // Bullet damps as v *= (1 - d)^dt; this gives v *= 1 / (1 + drag * dt) per fixed step.
  if (drag <= 0) return 0;
  const double perStep = 1.0 / (1.0 + drag * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}
}  // namespace

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.physics_) return;
  rb.physics_ = this;
  if (!rb.body_) {
    rb.empty_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.empty_.get());
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(bt::kBodyObject);
  }
  rb.bodyIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  // Colliders below that are already in the world join this body when it is the nearest one.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->physics_ == this && c->body_ != &rb && NearestBody(*c) == &rb) {
      Detach(*c);
      Attach(*c);
    }
  RebuildBody(rb);
  for (Joint* j : joints_) j->Form();
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  if (rb.physics_ != this) return;
  for (Joint* j : joints_)
    if (j->Involves(rb)) j->Unform();
  if (rb.inDynamicsWorld_) world_->removeRigidBody(rb.body_.get());
  rb.inDynamicsWorld_ = false;
  const auto i = static_cast<std::size_t>(rb.bodyIndex_);
  bodies_[i] = bodies_.back();
  bodies_[i]->bodyIndex_ = static_cast<int>(i);
  bodies_.pop_back();
  rb.bodyIndex_ = -1;
  rb.physics_ = nullptr;  // from here on the colliders no longer find this body
  rb.tearingDown_ = true;
  std::vector<Collider*> members = rb.solids_;
  members.insert(members.end(), rb.triggers_.begin(), rb.triggers_.end());
  std::sort(members.begin(), members.end(),
            [](const Collider* x, const Collider* y) { return x->instanceId() < y->instanceId(); });
  for (Collider* c : members) {
    Detach(*c);
    // Colliders going away with the body are not re-homed; their own removal follows.
    if (c->isActiveAndEnabled() && !c->destroyRequested()) Attach(*c);
  }
  rb.tearingDown_ = false;
  rb.solids_.clear();
  rb.triggers_.clear();
  rb.body_->setCollisionShape(rb.empty_.get());
  rb.compound_.reset();
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  if (rb.physics_ == this) RebuildBody(rb);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
  btRigidBody& body = *rb.body_;
  // A body made asleep stays asleep through rebuilds until something has woken it.
  const bool keepAsleep = rb.startAsleep_ && (!rb.startedAsleep_ || !body.isActive());
  if (rb.inDynamicsWorld_) world_->removeRigidBody(&body);
  rb.inDynamicsWorld_ = false;

  Transform& t = rb.transform();
  const glm::quat rot = t.rotation();
  rb.comOffset_ = rb.centerOfMass_ * t.lossyScale();
  const btTransform pose = bt::Pose(t.TransformPoint(rb.centerOfMass_), rot);
  rb.syncedVersion_ = t.version();

  btCollisionShape* shape = rb.empty_.get();
  std::unique_ptr<btCompoundShape> compound;
  if (rb.solids_.size() == 1 && &rb.solids_[0]->gameObject() == &rb.gameObject() &&
      rb.solids_[0]->center() == glm::vec3(0.0f) && rb.comOffset_ == glm::vec3(0.0f)) {
    shape = rb.solids_[0]->shape_.get();
    rb.solids_[0]->bodyChild_ = 0;
  } else if (!rb.solids_.empty()) {
    compound = std::make_unique<btCompoundShape>(rb.solids_.size() > 8, static_cast<int>(rb.solids_.size()));
    const btTransform inv = pose.inverse();
    for (std::size_t i = 0; i < rb.solids_.size(); ++i) {
      compound->addChildShape(inv * ColliderPose(*rb.solids_[i]), rb.solids_[i]->shape_.get());
      rb.solids_[i]->bodyChild_ = static_cast<int>(i);
    }
    shape = compound.get();
  }
  body.setCollisionShape(shape);
  rb.compound_ = std::move(compound);

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.solids_.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);

  if (rb.isKinematic_) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(rb.mass_, 1e-6f);
    btVector3 inertia(mass, mass, mass);
    if (!rb.solids_.empty()) shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.forceActivationState(rb.canSleep_ ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.setDeactivationTime(0);
  }
  body.updateInertiaTensor();
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!rb.useGravity_) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.setGravity(rb.useGravity_ && !rb.isKinematic_ ? world_->getGravity() : btVector3(0, 0, 0));
  body.setDamping(BulletDamping(rb.drag_, Clock::kFixedDeltaTime),
                  BulletDamping(rb.angularDrag_, Clock::kFixedDeltaTime));
  const int k = rb.constraints_;
  body.setLinearFactor(
      btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(
      btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.setCenterOfMassTransform(pose);

  const bool dynamic = !rb.isKinematic_;
  world_->addRigidBody(&body,
                       dynamic ? int(btBroadphaseProxy::DefaultFilter) : int(btBroadphaseProxy::StaticFilter),
                       dynamic ? int(btBroadphaseProxy::AllFilter)
                               : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
  rb.inDynamicsWorld_ = true;
  if (dynamic && keepAsleep && rb.canSleep_) {
    rb.startedAsleep_ = true;
    body.setActivationState(ISLAND_SLEEPING);
  }
  // Riding triggers follow the body's object, so they are synced like any moved object.
}

// ---- joints ----

void PhysicsWorld::Add(Joint& j) {
  if (j.physics_) return;
  j.physics_ = this;
  joints_.push_back(&j);
  j.Form();
}

void PhysicsWorld::Remove(Joint& j) {
  if (j.physics_ != this) return;
  j.Unform();
  std::erase(joints_, &j);
  j.physics_ = nullptr;
}

// ---- the step ----

void PhysicsWorld::PreStepSync() {
  for (Rigidbody* rb : bodies_) {
    Transform& t = rb->transform();
    if (t.version() == rb->syncedVersion_) continue;
    rb->syncedVersion_ = t.version();
    const btTransform pose = bt::Pose(t.TransformPoint(rb->centerOfMass_), t.rotation());
    btRigidBody& body = *rb->body_;
    body.setWorldTransform(pose);
    if (!rb->isKinematic_) {
      // A teleport: no sweep from the old pose, velocity kept.
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
    }
    world_->updateSingleAabb(&body);
  }
  for (std::size_t i = 0; i < owners_.size();) {
    Collider* c = owners_[i];
    if (c->transform().version() != c->syncedVersion_) SyncOwnObject(*c);
    // A rescaled collider is rebuilt and moves to the end of the list; look at what took its place.
    if (owners_[i] == c) ++i;
  }
}

void PhysicsWorld::WriteBack() {
  // Parents first: a body written after one of its descendants would carry that descendant along a
  // second time (a trailer that is a child of its truck), and its moved pose would read as a teleport.
  writeOrder_.clear();
  for (Rigidbody* rb : bodies_) {
    if (rb->isKinematic_ || !rb->body_->isActive()) continue;
    int depth = 0;
    for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
    writeOrder_.emplace_back(depth, rb);
  }
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [depth, rb] : writeOrder_) {
    const btTransform& pose = rb->body_->getWorldTransform();
    const glm::quat rot = ToGlm(pose.getRotation());
    Transform& t = rb->transform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rot * rb->comOffset_, rot);
    rb->syncedVersion_ = t.version();
  }
}

void PhysicsWorld::FixedStep(double dt) {
  PreStepSync();
  runningPreSteps_ = true;
  for (std::size_t i = 0; i < preSteps_.size(); ++i) {
    PreStep* p = preSteps_[i].get();
    if (p && p->id != 0) p->fn(static_cast<float>(dt));
  }
  runningPreSteps_ = false;
  if (preStepsDirty_) {
    std::erase_if(preSteps_, [](const std::unique_ptr<PreStep>& p) { return !p || p->id == 0; });
    preStepsDirty_ = false;
  }
  // Pre-steps may have moved things.
  PreStepSync();
  for (Rigidbody* rb : bodies_) {
    rb->stepVelocity_ = ToGlm(rb->body_->getLinearVelocity());
    rb->stepAngularVelocity_ = ToGlm(rb->body_->getAngularVelocity());
  }

  world_->stepSimulation(static_cast<btScalar>(dt), 0);
  ++steps_;

  for (std::size_t i = 0; i < joints_.size(); ++i) {
    Joint* j = joints_[i];
    if (j->constraint_ && !j->constraint_->isEnabled()) j->Break();
  }
  WriteBack();
  CollectPairs();
  DeliverEvents();
}

void PhysicsWorld::CollectPairs() {
  current_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    const float limit = trigger ? 0.0f : kContactSlop;
    const std::size_t start = current_.size();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      if (pt.getDistance() > limit) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool swap = c1->instanceId() < c0->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      // normalWorldOnB points from body1 towards body0.
      const glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
      ContactPoint cp{(ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f,
                      swap ? -n : n, pt.getDistance()};
      auto it = std::find_if(current_.begin() + static_cast<std::ptrdiff_t>(start), current_.end(),
                             [&](const Pair& q) { return q.a == a && q.b == b; });
      if (it == current_.end()) {
        Pair q;
        q.a = a;
        q.b = b;
        q.ida = a->instanceId();
        q.idb = b->instanceId();
        q.trigger = trigger || a->isTrigger() || b->isTrigger();
        current_.push_back(std::move(q));
        it = current_.end() - 1;
      }
      if (it->count < 4) it->points[static_cast<std::size_t>(it->count++)] = cp;
    }
  }
  std::sort(current_.begin(), current_.end());
  // A pair may come from two manifolds (a body against a compound); keep one.
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                 current_.end());

  events_.clear();
  std::size_t i = 0, k = 0;
  auto emit = [&](const Pair& p, int kind) {
    if (!p.trigger && kind == 1) return;  // contacts have no stay hook
    events_.push_back(p);
    Pair& e = events_.back();
    e.kind = kind;
    e.refA = Ref<Collider>(e.a);
    e.refB = Ref<Collider>(e.b);
  };
  while (i < pairs_.size() || k < current_.size()) {
    if (k == current_.size() || (i < pairs_.size() && pairs_[i] < current_[k])) {
      emit(pairs_[i++], 2);
    } else if (i == pairs_.size() || current_[k] < pairs_[i]) {
      emit(current_[k++], 0);
    } else {
      emit(current_[k], 1);
      ++i;
      ++k;
    }
  }
  pairs_.swap(current_);
}

void PhysicsWorld::Deliver(Pair& e, bool toA, bool toB) {
  Collider* a = e.refA.get();
  Collider* b = e.refB.get();
  if (!a || !b) return;
  auto sides = [](Collider& c, auto&& fn) {
    fn(c.gameObject());
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
      fn(rb->gameObject());
  };
  if (e.trigger) {
    if (toA) sides(*a, [&](GameObject& o) { DeliverToObject(o, e.kind, true, *b, nullptr); });
    if (toB && e.refA && e.refB)
      sides(*b, [&](GameObject& o) { DeliverToObject(o, e.kind, true, *a, nullptr); });
    return;
  }
  const glm::vec3 at = e.count > 0 ? e.points[0].point : b->transform().position();
  Collision forA;
  forA.collider = b;
  forA.rigidbody = b->attachedRigidbody();
  const bool impact = e.kind == 0;
  forA.relativeVelocity = PointVelocity(*b, at, impact) - PointVelocity(*a, at, impact);
  forA.contactCount = e.kind == 2 ? 0 : e.count;
  for (int i = 0; i < forA.contactCount; ++i)
    forA.contacts[static_cast<std::size_t>(i)] = e.points[static_cast<std::size_t>(i)];
  if (toA) sides(*a, [&](GameObject& o) { DeliverToObject(o, e.kind, false, *b, &forA); });
  if (!toB || !e.refA || !e.refB) return;
  Collision forB = forA;
  forB.collider = a;
  forB.rigidbody = a->attachedRigidbody();
  forB.relativeVelocity = -forA.relativeVelocity;
  for (int i = 0; i < forB.contactCount; ++i) forB.contacts[static_cast<std::size_t>(i)].normal *= -1.0f;
  sides(*b, [&](GameObject& o) { DeliverToObject(o, e.kind, false, *a, &forB); });
}

void PhysicsWorld::DeliverEvents() {
  if (events_.empty()) return;
  // Hooks may end pairs (and so deliver exits) or start another step's worth of work; work on a copy.
  std::vector<Pair> events;
  events.swap(events_);
  for (Pair& e : events) {
    Collider* a = e.refA.get();
    Collider* b = e.refB.get();
    // A collider that left the world during delivery has had its exits already.
    if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
    if (e.kind != 2 && !std::binary_search(pairs_.begin(), pairs_.end(), e)) continue;
    Deliver(e, true, true);
  }
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the capacity
}

void PhysicsWorld::EndPairsOf(const Collider& c) {
  std::vector<Pair> ended;
  for (const Pair& p : pairs_)
    if (p.a == &c || p.b == &c) ended.push_back(p);
  if (ended.empty()) return;
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
  for (Pair& e : ended) {
    e.kind = 2;
    e.count = 0;
    e.refA = Ref<Collider>(e.a);
    e.refB = Ref<Collider>(e.b);
    // Only the side staying in the world hears it.
    Deliver(e, e.a != &c, e.b != &c);
  }
}

// ---- queries ----

namespace {

bool InMask(const Collider& c, std::uint32_t mask) {
  return (mask >> (static_cast<unsigned>(c.gameObject().layer()) & 31u)) & 1u;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  // Bullet's default convex ray test can miss a large box's face by a tenth of a unit; GJK is exact.
  RayCallback() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
  std::uint32_t mask = 0;
  bool ignoreTriggers = false;
  bool all = false;
  float length = 0;
  btVector3 from, to;
  std::vector<RaycastHit>* hits = nullptr;
  RaycastHit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == bt::kForeign) return false;
    return !(ignoreTriggers && !o->hasContactResponse());
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, child);
    if (!c || !InMask(*c, mask) || (ignoreTriggers && c->isTrigger())) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = glm::normalize(ToGlm(n));
    h.point = ToGlm(from.lerp(to, r.m_hitFraction));
    h.distance = r.m_hitFraction * length;
    if (all) {
      hits->push_back(h);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = h;
    return r.m_hitFraction;
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query = nullptr;
  std::uint32_t mask = 0;
  bool ignoreTriggers = false;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == bt::kForeign) return false;
    return !(ignoreTriggers && !o->hasContactResponse());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    const bool first = w0->getCollisionObject() == query;
    Collider* c =
        ColliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? index1 : index0);
    if (!c || !InMask(*c, mask) || (ignoreTriggers && c->isTrigger())) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

// Casts along the ray, its length capped; false (nothing cast) for a zero direction or length.
bool CastRay(btCollisionWorld& world, RayCallback& cb, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  const float len2 = glm::dot(direction, direction);
  if (len2 < 1e-12f || !(maxDistance > 0)) return false;
  cb.mask = layerMask;
  cb.ignoreTriggers = triggers == QueryTriggers::Ignore;
  cb.length = std::min(maxDistance, kMaxRayLength);
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + direction / std::sqrt(len2) * cb.length);
  world.rayTest(cb.from, cb.to, cb);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  RayCallback cb;
  if (!CastRay(*world_, cb, origin, direction, maxDistance, layerMask, triggers) || !cb.best.collider)
    return false;
  hit = cb.best;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  RayCallback cb;
  cb.all = true;
  cb.hits = &hits;
  if (!CastRay(*world_, cb, origin, direction, maxDistance, layerMask, triggers)) return hits;
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->instanceId() < y.collider->instanceId();
  });
  // One hit per collider: the nearest.
  std::vector<RaycastHit> unique;
  unique.reserve(hits.size());
  for (const RaycastHit& h : hits)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const RaycastHit& u) { return u.collider == h.collider; }))
      unique.push_back(h);
  return unique;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask, QueryTriggers triggers) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.query = &query;
  cb.mask = layerMask;
  cb.ignoreTriggers = triggers == QueryTriggers::Ignore;
  cb.out = &out;
  world_->contactTest(&query, cb);
  std::sort(out.begin(), out.end(),
            [](const Collider* x, const Collider* y) { return x->instanceId() < y->instanceId(); });
  return out;
}

PhysicsWorld& Physics::World() {
  return Engine::Current().System<PhysicsWorld>();
}

}  // namespace truck
