#pragma once
// Which collider a Bullet collision object stands for: its own object's collider, or the child collider of
// a body's (compound) shape. Contacts and queries read their colliders through this.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace truck::bt {

// child: the index of the touched shape in a body's compound (any value for a body of one shape).
inline Collider* ColliderOf(const btCollisionObject* o, int child) {
  switch (o->getUserIndex()) {
    case kColliderObject:
      return static_cast<Collider*>(o->getUserPointer());
    case kBodyObject: {
      const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
      return rb->ShapeCollider(child);
    }
    default:
      return nullptr;
  }
}

}  // namespace truck::bt
