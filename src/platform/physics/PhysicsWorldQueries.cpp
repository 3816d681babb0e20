// Queries against the world: ray casts (nearest hit or all hits) and sphere overlaps, filtered by layer
// mask and by whether triggers count.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderOf.h"
#include "platform/physics/PhysicsWorld.h"

namespace truck {

using bt::ColliderOf;
using bt::ToBt;
using bt::ToGlm;

// Needs a hit that a query has filled in: a default-constructed RaycastHit has a null collider,
// which would be dereferenced here.
Transform& RaycastHit::transform() const {
  return collider->transform();
}
GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}

namespace {

// Also keeps the default infinite maxDistance from turning the ray's end point into infinities or
// NaN.
constexpr float kMaxRayLength = 100000.0f;

// The & 31 keeps the shift defined for a layer out of range. Layer 2 against
// kDefaultRaycastLayers, whose bit 2 is clear, gives 0; layer 3 gives 1.
bool InMask(const Collider& c, std::uint32_t mask) {
  return (mask >> (static_cast<unsigned>(c.gameObject().layer()) & 31u)) & 1u;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  // Bullet's default convex ray test can miss a large box's face by a tenth of a unit; GJK is exact.
  RayCallback() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
  std::uint32_t mask = 0;
  bool ignoreTriggers = false;
  bool all = false;
  // Turns Bullet's 0..1 hit fraction into a distance: 0.25 along a ray of length 200 is 50.
  float length = 0;
  btVector3 from, to;
  std::vector<RaycastHit>* hits = nullptr;
  // Its collider stays null until a hit is accepted, which is how Raycast tells a miss.
  RaycastHit best;

  // Replaces Bullet's own group and mask test, so triggers, whose filter bits shut out
  // default-filtered rays, can still be hit. Layers wait for addSingleResult, since the colliders
  // of one body may sit on objects with different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == bt::kForeign) return false;
    return !(ignoreTriggers && !o->hasContactResponse());
  }
  // A refused hit returns the closest fraction unchanged, so the ray keeps its reach and a
  // collider behind the refused one can still be found.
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
    // The closest fraction is not lowered here: doing so would make Bullet drop the hits further
    // along.
    if (all) {
      hits->push_back(h);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    // Shortens the ray for the rest of the cast: after a hit at 0.6 only nearer ones are reported,
    // so best can be overwritten without comparing.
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
  // Bullet may pass the query sphere as either side, so the collider and its child index are taken
  // from whichever side is not the query.
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap: 0.01 is skipped, while 0 and -0.02 count as overlap.
    if (cp.getDistance() > 0) return 0;
    const bool first = w0->getCollisionObject() == query;
    Collider* c =
        ColliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? index1 : index0);
    if (!c || !InMask(*c, mask) || (ignoreTriggers && c->isTrigger())) return 0;
    // One collider can yield several contact points but is listed once.
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

// Casts along the ray, its length capped; false (nothing cast) for a zero direction or length.
bool CastRay(btCollisionWorld& world, RayCallback& cb, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
  // The direction need not be unit length: (0, 0, 5) gives 25 here and is divided by 5 below. The
  // negated comparison on maxDistance also turns away NaN.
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
  // On a miss the caller's hit is left untouched.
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
  // Must come before the filter below, which keeps the first entry of each collider: A at 3, B at
  // 5, A at 7 becomes A at 3, B at 5. Equal distances fall back to the id, so the order is
  // repeatable.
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
  // The sphere and its object live on the stack for this call only; contactTest does not need them
  // added to the world.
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

}  // namespace truck
