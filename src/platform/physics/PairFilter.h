#pragma once
// Bullet's broadphase filter for the physics world: which two collision objects may pair at all. Pairs
// follow the engine's layers, bodies and triggers; Bullet's own group masks are not used for pairs.
#include <btBulletDynamicsCommon.h>

namespace truck {

class PhysicsWorld;

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  const PhysicsWorld& world_;
};

}  // namespace truck
