#pragma once
// A Bullet dynamics world with none of the engine around it, for the benchmarks that measure the
// engine's PhysicsWorld against plain Bullet: the collision configuration, broadphase, solver and gravity
// the engine's world is built with. Benchmarks derive their bare side from it and remove what they added
// before it goes.
#include <btBulletDynamicsCommon.h>

namespace truck::bench {

struct BareBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  BareBulletWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
  BareBulletWorld(const BareBulletWorld&) = delete;
  BareBulletWorld& operator=(const BareBulletWorld&) = delete;
};

}  // namespace truck::bench
