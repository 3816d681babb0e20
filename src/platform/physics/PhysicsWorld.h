#pragma once
// The physics of every loaded scene: one Bullet world stepped at the engine's fixed 50 Hz (never while
// the time scale is 0), then trigger and contact events, then dynamic poses written to their
// Transforms. Get it with Engine::Current().System<PhysicsWorld>().
//
// Each step, in order: bodies and colliders whose Transform was moved by code are teleported there; the
// pre-step callbacks run (vehicles apply their inputs); Bullet steps (actions such as raycast vehicles
// run inside); broken joints are removed; dynamic bodies write their poses back; events are delivered.
//
// Events. A pair of colliders is touching when Bullet reports overlapping contact points between them.
// OnTriggerEnter/Stay/Exit(Collider& other) and OnCollisionEnter/Exit(const Collision&) go to every
// enabled component of the collider's own object and, when the collider belongs to a Rigidbody on
// another object (a compound body), of the body's object too; both sides are told. Pairs are ordered by
// the colliders' creation, so delivery is reproducible. A pair that involves a trigger is a trigger
// pair; two static colliders never pair. A collider that leaves the world (disabled, deactivated,
// destroyed) ends its pairs at once, and only the other side hears the exit.
//
// Layers: each object's layer (0..31) counts in the collision matrix (IgnoreLayerCollision) and in
// query masks. A compound body pairs by the layer of the body's object.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace truck {

class Engine;
class Joint;

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
  // Valid for the frame of the query; keep a Ref to hold on to it.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  Transform& transform() const;
  GameObject& gameObject() const;
};

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr std::uint32_t kAllLayers = ~std::uint32_t{0};
  // Every layer but 2, the one content uses for objects that rays should pass through.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(std::uint32_t{1} << 2);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
  // Actions (a btRaycastVehicle) stepped with the world; the caller keeps ownership and removes them
  // before they go.
  void AddAction(btActionInterface* action);
  void RemoveAction(btActionInterface* action);
  // Runs fn(dt) right before every Bullet step, in the order added; returns an id for RemovePreStep.
  int AddPreStep(std::function<void(float)> fn);
  void RemovePreStep(int id);

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);
  // Collision matrix between layers (0..31). Applies to pairs from the next step on.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }

  // Queries against the world as of the last step (and any teleports since). maxDistance is clamped to
  // 100 km.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit along the ray, nearest first; one per collider.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders overlapping the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);

  void FixedStep(double dt) override;

  // Counters for tests and benchmarks.
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }
  std::uint64_t stepCount() const { return steps_; }

  // Called by the physics components.
  void Add(Collider& c);
  void Remove(Collider& c);
  void ColliderChanged(Collider& c);  // shape, centre or trigger flag changed
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void BodyChanged(Rigidbody& rb);  // mass, kinematic, gravity, constraints, centre of mass
  void Add(Joint& j);
  void Remove(Joint& j);

 private:
  struct Pair;  // TouchingPair.h

  // Registration (PhysicsWorldRegistration.cpp).
  void Attach(Collider& c);
  void Detach(Collider& c);
  void AddOwnObject(Collider& c, Rigidbody* rb);
  void RemoveOwnObject(Collider& c);
  void RebuildBody(Rigidbody& rb);
  void SyncOwnObject(Collider& c);

  // The step (PhysicsWorld.cpp).
  void PreStepSync();
  void WriteBack();
  void RefreshPairs();
  std::vector<std::pair<int, Rigidbody*>> writeOrder_;  // reused each step

  // Contact delivery (PhysicsWorldContacts.cpp).
  void CollectPairs();
  void DeliverEvents();
  void Deliver(Pair& e, bool toA, bool toB);
  void EndPairsOf(const Collider& c);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::uint32_t matrix_[32];
  std::vector<Collider*> colliders_;  // registered, any kind
  std::vector<Collider*> owners_;     // those with their own collision object (static or trigger)
  std::vector<Rigidbody*> bodies_;
  std::vector<Joint*> joints_;

  struct PreStep;
  std::vector<std::unique_ptr<PreStep>> preSteps_;  // stable addresses: a pre-step may add another
  int nextPreStep_ = 1;
  bool runningPreSteps_ = false, preStepsDirty_ = false;

  std::vector<Pair> pairs_, current_, events_;
  std::uint64_t steps_ = 0;
};

// The physics world of the running engine, as game code calls it.
struct Physics {
  static constexpr std::uint32_t kAllLayers = PhysicsWorld::kAllLayers;
  static constexpr std::uint32_t kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
  static PhysicsWorld& World();
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Collide) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Collide) {
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
  }
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              std::uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide) {
    return World().OverlapSphere(center, radius, layerMask, triggers);
  }
  static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
    World().IgnoreLayerCollision(a, b, ignore);
  }
  static glm::vec3 gravity() { return World().gravity(); }
  static void SetGravity(const glm::vec3& g) { World().SetGravity(g); }
};

}  // namespace truck
