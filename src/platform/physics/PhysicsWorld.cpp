// The world itself: Bullet's set-up, gravity, the layer matrix, actions and pre-steps, and the fixed step
// (teleports in, Bullet's step, broken joints, poses out, events). Registration, contact delivery and
// queries are defined in PhysicsWorldRegistration.cpp, PhysicsWorldContacts.cpp and PhysicsWorldQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/TouchingPair.h"

namespace truck {

using bt::ToBt;
using bt::ToGlm;

struct PhysicsWorld::PreStep {
  int id = 0;
  std::function<void(float)> fn;
};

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

PhysicsWorld& Physics::World() {
  return Engine::Current().System<PhysicsWorld>();
}

}  // namespace truck
