#pragma once
// The suspension rays of a raycast vehicle. Two things differ from Bullet's default caster: the rays
// see neither the vehicle's own chassis nor what it tows nor triggers, and boxes (most of a city, and
// its ground) are hit exactly with a slab test. Bullet's convex ray casts drift by up to a fifth of a
// unit on a large box far from its centre, which makes wheels bounce on flat ground.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace truck {

class VehicleRaycaster final : public btVehicleRaycaster {
 public:
  explicit VehicleRaycaster(btCollisionWorld& world) : world_(world) {}
  void SetIgnored(const btCollisionObject* self, const btCollisionObject* towed) {
    self_ = self;
    towed_ = towed;
  }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // Where the segment from..to enters the box (half extents h, pose t), as a fraction of its length, and
  // the face's world normal. False when it misses or starts inside.
  static bool SegmentBox(const btVector3& from, const btVector3& to, const btTransform& t, const btVector3& h,
                         btScalar& fraction, btVector3& normal);

 private:
  btCollisionWorld& world_;
  const btCollisionObject* self_ = nullptr;
  const btCollisionObject* towed_ = nullptr;
};

}  // namespace truck
