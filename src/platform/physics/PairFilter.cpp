/*
 * Decides whether two overlapping Bullet objects may become a pair. InfoOf reduces each object to
 * a SideInfo, and the filter rejects on those facts first, then on layers, then on Bullet's
 * per-object ignore lists. Bullet keeps pairs already found, so a changed answer needs
 * PhysicsWorld::RefreshPairs.
 */
#include "platform/physics/PairFilter.h"

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace truck {

namespace {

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
      // Having a body counts as moving, even a kinematic one; only a non-kinematic body is
      // dynamic.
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
      // No first collider means the body has no shape to touch with.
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

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const SideInfo a = InfoOf(o0), b = InfoOf(o1);
  if (a.empty || b.empty) return false;
  // The null check keeps two bodyless objects from passing as one body.
  if (a.body && a.body == b.body) return false;
  const bool anyDynamic = a.dynamic || b.dynamic;
  // A static trigger thus pairs with a kinematic body, but not with a static collider.
  const bool triggerWithMover = (a.trigger || b.trigger) && (a.moving || b.moving);
  if (!anyDynamic && !triggerWithMover) return false;
  if (!world_.LayersCollide(a.layer, b.layer)) return false;
  // Joined bodies may opt out of colliding with each other.
  return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
}

}  // namespace truck
