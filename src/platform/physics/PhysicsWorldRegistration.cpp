// Registration: colliders, bodies and joints going into and out of the Bullet world, and the Bullet
// objects and shapes that stand for them.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Clock.h"

namespace truck {

// ---- colliders ----

void PhysicsWorld::Add(Collider& c) {
  // Adding a registered collider again does nothing, so it is listed once.
  if (c.physics_) return;
  c.physics_ = this;
  colliders_.push_back(&c);
  const glm::vec3 scale = c.transform().lossyScale();
  // The shape must exist before Attach, which hands its raw pointer to a Bullet object or a body's
  // compound. builtScale_ records the scale baked into it, so SyncOwnObject can spot a rescale.
  c.shape_ = c.MakeShape(scale);
  c.builtScale_ = scale;
  Attach(c);
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.physics_ != this) return;
  // Exits go out first, while the collider still has its body and shape. The shape is freed only
  // after Detach, because Bullet holds a plain pointer to it.
  EndPairsOf(c);
  Detach(c);
  c.shape_.reset();
  std::erase(colliders_, &c);
  c.physics_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (c.physics_ != this) return;
  // The old shape is replaced only between Detach and Attach, when nothing in Bullet points to it.
  // Touching pairs are left alone, so a change sends no exit by itself; the next CollectPairs
  // decides.
  Detach(c);
  const glm::vec3 scale = c.transform().lossyScale();
  c.shape_ = c.MakeShape(scale);
  c.builtScale_ = scale;
  Attach(c);
}

namespace {
// Searches the collider's own object first, then its ancestors, and passes over bodies that are
// disabled, out of the world or about to be destroyed. Null means the collider stands alone.
Rigidbody* NearestBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
          rb && rb->body() && rb->isActiveAndEnabled() && !rb->destroyRequested() && rb->inWorld())
        return rb;
  return nullptr;
}

// Carries position and rotation only. Scale moves the centre through TransformPoint and is
// otherwise built into the shape.
btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  const glm::quat rot = t.rotation();
  return bt::Pose(t.TransformPoint(c.center()), rot);
}
}  // namespace

void PhysicsWorld::Attach(Collider& c) {
  Rigidbody* rb = NearestBody(c);
  c.body_ = rb;
  // A trigger gets its own object even under a body, because Bullet's no-contact-response flag
  // covers a whole collision object and would switch off the body's solid colliders too.
  if (c.isTrigger_ || !rb) {
    AddOwnObject(c, rb);
    if (rb) rb->triggers_.push_back(&c);
    return;
  }
  rb->solids_.push_back(&c);
  // Sorting by id makes the compound's child order independent of the order in which colliders
  // were attached.
  std::sort(rb->solids_.begin(), rb->solids_.end(),
            [](const Collider* x, const Collider* y) { return x->instanceId() < y->instanceId(); });
  RebuildBody(*rb);
}

void PhysicsWorld::Detach(Collider& c) {
  // object_ tells the two cases apart: set for a collider with its own Bullet object, null for one
  // that is part of a body's shape.
  if (c.object_) {
    RemoveOwnObject(c);
    if (c.body_) std::erase(c.body_->triggers_, &c);
  } else if (c.body_) {
    Rigidbody& rb = *c.body_;
    std::erase(rb.solids_, &c);
    c.body_ = nullptr;
    c.bodyChild_ = -1;
    // Skipped during Remove(Rigidbody&), since a rebuild would put the departing body back into
    // the world.
    if (!rb.tearingDown_) RebuildBody(rb);
  }
  c.body_ = nullptr;
  c.bodyChild_ = -1;
}

void PhysicsWorld::AddOwnObject(Collider& c, Rigidbody* rb) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(c.shape_.get());
  // Pointer and index go together: kColliderObject marks a Collider here, while a body carries
  // kBodyObject and a Rigidbody pointer.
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
    // Bullet skips pairs in which neither side is active, so a resting body on a static collider
    // costs no contact work.
    o->setActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  if (c.isTrigger_) {
    // Bullet's own default-filtered rays (a vehicle's wheels) pass through triggers.
    group = btBroadphaseProxy::SensorTrigger;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::DefaultFilter;
  } else {
    group = btBroadphaseProxy::StaticFilter;
    // Clears the static bit from the mask, so static objects do not pair with each other.
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  world_->addCollisionObject(o.get(), group, mask);
  c.object_ = std::move(o);
  // The pose was taken just above, so this Transform version counts as already synced.
  c.syncedVersion_ = c.transform().version();
  c.syncIndex_ = static_cast<int>(owners_.size());
  owners_.push_back(&c);
}

void PhysicsWorld::RemoveOwnObject(Collider& c) {
  world_->removeCollisionObject(c.object_.get());
  c.object_.reset();
  // Swap-remove keeps removal cheap; the order of this list does not matter.
  const auto i = static_cast<std::size_t>(c.syncIndex_);
  // Removing A from [A, B, C] moves C to slot 0 and gives [C, B]. If c is itself last, it is
  // assigned to itself, so its index must be reset to -1 after this.
  owners_[i] = owners_.back();
  owners_[i]->syncIndex_ = static_cast<int>(i);
  owners_.pop_back();
  c.syncIndex_ = -1;
}

void PhysicsWorld::SyncOwnObject(Collider& c) {
  Transform& t = c.transform();
  c.syncedVersion_ = t.version();
  const glm::vec3 scale = t.lossyScale();
  // Scale is part of the shape, so a change needs a full rebuild. That takes the collider out of
  // owners_ and appends it again, which reorders the list under any loop running over it.
  if (scale != c.builtScale_) {
    ColliderChanged(c);
    return;
  }
  c.object_->setWorldTransform(ColliderPose(c));
  // Refreshes the broadphase box at once, so queries made before the next step find the collider
  // at its new place.
  world_->updateSingleAabb(c.object_.get());
}

// ---- bodies ----

namespace {
float BulletDamping(float drag, double dt) {
  // Bullet damps as v *= (1 - d)^dt; this gives v *= 1 / (1 + drag * dt) per fixed step.
  if (drag <= 0) return 0;
  // With drag 1 and dt 0.02, perStep is 1/1.02 = 0.980, its 50th power about 0.371, and the result
  // about 0.629; Bullet's (1 - 0.629)^0.02 then gives 0.980 again.
  const double perStep = 1.0 / (1.0 + drag * dt);
  return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
}
}  // namespace

void PhysicsWorld::Add(Rigidbody& rb) {
  if (rb.physics_) return;
  rb.physics_ = this;
  // The Bullet body outlives Remove, so a body that is added again reuses it. The empty shape
  // stands in until there are solid colliders.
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
      // Moves the collider over from its own static object or from a body further up the
      // hierarchy.
      Detach(*c);
      Attach(*c);
    }
  // Needed even after the loop: a body without solid colliders has not been put into the Bullet
  // world yet.
  RebuildBody(rb);
  // Form runs on every registered joint each time a body joins, including joints that do not
  // involve this one.
  for (Joint* j : joints_) j->Form();
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  if (rb.physics_ != this) return;
  // Joints go first, because a Bullet constraint refers to its bodies and must not outlast their
  // stay in the world.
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
  // A copy, since Detach and Attach edit the body's lists while the loop runs.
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
  // Points the body away from the compound or collider shape it was using before the compound is
  // freed.
  rb.body_->setCollisionShape(rb.empty_.get());
  rb.compound_.reset();
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  // A body outside the world needs nothing now: Add rebuilds it from its current settings.
  if (rb.physics_ == this) RebuildBody(rb);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
  btRigidBody& body = *rb.body_;
  // A body made asleep stays asleep through rebuilds until something has woken it.
  const bool keepAsleep = rb.startAsleep_ && (!rb.startedAsleep_ || !body.isActive());
  // The body is taken out and added again because Bullet fixes its filter group and mask when it
  // is added, and these depend on isKinematic_.
  if (rb.inDynamicsWorld_) world_->removeRigidBody(&body);
  rb.inDynamicsWorld_ = false;

  Transform& t = rb.transform();
  const glm::quat rot = t.rotation();
  rb.comOffset_ = rb.centerOfMass_ * t.lossyScale();
  // Bullet's body origin is the centre of mass, so the pose is taken there rather than at the
  // Transform's position.
  const btTransform pose = bt::Pose(t.TransformPoint(rb.centerOfMass_), rot);
  rb.syncedVersion_ = t.version();

  btCollisionShape* shape = rb.empty_.get();
  std::unique_ptr<btCompoundShape> compound;
  // A lone collider on the body's own object, with no centre or mass offset, has the same pose as
  // the body, so its shape can be used directly. Anything else needs a compound to hold the
  // offsets.
  if (rb.solids_.size() == 1 && &rb.solids_[0]->gameObject() == &rb.gameObject() &&
      rb.solids_[0]->center() == glm::vec3(0.0f) && rb.comOffset_ == glm::vec3(0.0f)) {
    shape = rb.solids_[0]->shape_.get();
    rb.solids_[0]->bodyChild_ = 0;
  } else if (!rb.solids_.empty()) {
    // From 9 children on, the compound gets a bounding-box tree; with fewer, the children are
    // simply tested in turn.
    compound = std::make_unique<btCompoundShape>(rb.solids_.size() > 8, static_cast<int>(rb.solids_.size()));
    const btTransform inv = pose.inverse();
    for (std::size_t i = 0; i < rb.solids_.size(); ++i) {
      // Children are placed relative to the centre of mass: with no rotation and unit scale, a
      // mass centre at (0, 0.5, 0) and a collider centre at (0, 1, 0) put the child at (0, 0.5,
      // 0).
      compound->addChildShape(inv * ColliderPose(*rb.solids_[i]), rb.solids_[i]->shape_.get());
      rb.solids_[i]->bodyChild_ = static_cast<int>(i);
    }
    shape = compound.get();
  }
  // The body must get its new shape before the next line frees the old compound.
  body.setCollisionShape(shape);
  rb.compound_ = std::move(compound);

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.solids_.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);

  if (rb.isKinematic_) {
    // Mass 0 makes the body immovable to Bullet's solver, and staying awake lets it meet sleeping
    // bodies.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // The floor keeps a mass of 0 from turning a dynamic body into a static one. The uniform
    // inertia below serves bodies without solid colliders, as an empty shape cannot supply one.
    const float mass = std::max(rb.mass_, 1e-6f);
    btVector3 inertia(mass, mass, mass);
    if (!rb.solids_.empty()) shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    // Forced, because setActivationState does not leave DISABLE_DEACTIVATION once it is set.
    body.forceActivationState(rb.canSleep_ ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.setDeactivationTime(0);
  }
  body.updateInertiaTensor();
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  // Without this flag, adding the body to the world would overwrite the zero gravity set below.
  if (!rb.useGravity_) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.setGravity(rb.useGravity_ && !rb.isKinematic_ ? world_->getGravity() : btVector3(0, 0, 0));
  body.setDamping(BulletDamping(rb.drag_, Clock::kFixedDeltaTime),
                  BulletDamping(rb.angularDrag_, Clock::kFixedDeltaTime));
  const int k = rb.constraints_;
  // A factor of 0 locks that world axis: kFreezePositionY alone gives (1, 0, 1).
  body.setLinearFactor(
      btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(
      btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
  body.setWorldTransform(pose);
  // The interpolation pose is set too, so no trace of the old place remains. Velocities are not
  // touched, so a moving body keeps its motion through a rebuild.
  body.setInterpolationWorldTransform(pose);
  body.setCenterOfMassTransform(pose);

  const bool dynamic = !rb.isKinematic_;
  world_->addRigidBody(&body,
                       dynamic ? int(btBroadphaseProxy::DefaultFilter) : int(btBroadphaseProxy::StaticFilter),
                       dynamic ? int(btBroadphaseProxy::AllFilter)
                               : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
  rb.inDynamicsWorld_ = true;
  // The first rebuild puts a startAsleep_ body to sleep; later ones do so only if it was still
  // asleep on entry. keepAsleep is read at the top because the forced activation above would hide
  // that.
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
  // A joint is tried at once, and again whenever a body is added.
  j.Form();
}

void PhysicsWorld::Remove(Joint& j) {
  if (j.physics_ != this) return;
  // The constraint goes while the joint still knows its world; physics_ is cleared last.
  j.Unform();
  std::erase(joints_, &j);
  j.physics_ = nullptr;
}

}  // namespace truck
