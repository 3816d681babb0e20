/*
 * Casts the wheel rays of a raycast vehicle against the physics world. Boxes, and compounds made
 * only of boxes, are solved with an exact segment test while Bullet is still filtering candidates;
 * other shapes go through Bullet's own ray test. The nearer of the two hits is reported. The
 * vehicle's own body and the towed one are left out, as are objects without contact response.
 */
#include "platform/vehicle/VehicleRaycaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace truck {

// Clips the segment against the box's three pairs of faces, h being the half extents. On a hit,
// fraction is the share of the way to the entry point and normal the world normal of that face; on
// a miss both stay untouched.
bool VehicleRaycaster::SegmentBox(const btVector3& from, const btVector3& to, const btTransform& t,
                                  const btVector3& h, btScalar& fraction, btVector3& normal) {
  const btTransform inv = t.inverse();
  const btVector3 p = inv * from;
  // Only rotated, not normalized, so the results remain fractions of the original segment.
  const btVector3 d = inv.getBasis() * (to - from);
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the segment is either between them all along or misses the
    // box.
    if (std::abs(d[i]) < btScalar(1e-9)) {
      if (p[i] < -h[i] || p[i] > h[i]) return false;
      continue;
    }
    // With h = 1, a ray from y 3 to y -1 gives 1 and 0.5; swapped, it enters at 0.5 through the
    // top face.
    btScalar t0 = (-h[i] - p[i]) / d[i], t1 = (h[i] - p[i]) / d[i];
    btScalar s = -1;  // entering through the -h face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t1);
    // Also rejects boxes behind the start or beyond the end, as the range began as 0..1.
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = enter;
  normal = t.getBasis() * n;
  return true;
}

namespace {

struct Callback final : btCollisionWorld::ClosestRayResultCallback {
  Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s, const btCollisionObject* w)
      : ClosestRayResultCallback(a, b), self(s), towed(w) {
    // Bullet then uses its GJK cast for the convex shapes left to it.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // Boxes (alone or as the children of a compound of boxes) are hit here and skipped by Bullet.
  bool Exact(const btCollisionObject* o) const {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      Try(o, pose, static_cast<const btBoxShape*>(shape));
      return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // All children are checked before any is tried, so a mixed compound goes to Bullet whole and
    // isn't tested twice.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      Try(o, pose * compound->getChildTransform(i),
          static_cast<const btBoxShape*>(compound->getChildShape(i)));
    return true;
  }
  void Try(const btCollisionObject* o, const btTransform& t, const btBoxShape* box) const {
    btScalar f;
    btVector3 n;
    if (VehicleRaycaster::SegmentBox(m_rayFromWorld, m_rayToWorld, t, box->getHalfExtentsWithMargin(), f,
                                     n) &&
        f < boxFraction) {
      boxFraction = f;
      boxNormal = n;
      boxObject = o;
    }
  }
  // Bullet asks this for each candidate. The filters must run before Exact, because Exact already
  // records a hit; its true result means Bullet has nothing more to do for the object.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || o == towed) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    return !Exact(o);
  }

  const btCollisionObject* self;
  const btCollisionObject* towed;
  // Beyond the 0..1 range, so the first box hit is accepted. Mutable because needsCollision is
  // const.
  mutable btScalar boxFraction = 2;
  mutable btVector3 boxNormal{0, 1, 0};
  mutable const btCollisionObject* boxObject = nullptr;
};

}  // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
  Callback cb(from, to, self_, towed_);
  world_.rayTest(from, to, cb);
  const btCollisionObject* hit = nullptr;
  // Both fractions run along the same segment, so they compare directly. With no hit at all,
  // result is left unchanged and null is returned.
  if (cb.boxObject && (!cb.hasHit() || cb.boxFraction < cb.m_closestHitFraction)) {
    hit = cb.boxObject;
    result.m_distFraction = cb.boxFraction;
    result.m_hitNormalInWorld = cb.boxNormal;
    result.m_hitPointInWorld = from.lerp(to, cb.boxFraction);
  } else if (cb.hasHit()) {
    hit = cb.m_collisionObject;
    result.m_distFraction = cb.m_closestHitFraction;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_hitPointInWorld = cb.m_hitPointWorld;
  }
  // The vehicle only tests the result for null: it drives on static and moving ground alike.
  return const_cast<btCollisionObject*>(hit);
}

}  // namespace truck
