#pragma once
// A simulated body made of the colliders on its object and its descendants. Dynamic bodies move under
// gravity, forces and contacts and write their pose back to the Transform after every physics step; a
// kinematic body follows its Transform every step, pushes dynamic bodies and still reports trigger and
// contact events. Moving a body's Transform from code teleports it (its velocity is kept).
//
// A Rigidbody added to a live object makes its colliders dynamic at once; removing or disabling it makes
// them static again. Values may be set before or after the body exists.
//
// drag and angularDrag damp as v *= 1 / (1 + drag * dt) per fixed step.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/object/Component.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace truck {

class Collider;
class Joint;
class PhysicsWorld;
template <class T>
class TypeBuilder;

// Constraint flags; combine with |.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode {
  Force,           // mass * distance / time^2, applied over the next step
  Acceleration,    // distance / time^2, mass ignored
  Impulse,         // mass * distance / time, at once
  VelocityChange,  // distance / time, mass ignored, at once
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // The Bullet body: nullptr until the component is enabled on an active object in a loaded scene.
  btRigidBody* body() const { return body_.get(); }

  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  int constraints() const { return constraints_; }
  void SetConstraints(int flags);
  // Offset of the centre of mass from the object's origin, in the object's local space.
  const glm::vec3& centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const glm::vec3& local);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  // Radians per second, world space.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  // The velocity of a point as it was before the last physics step (what a contact met).
  glm::vec3 StepPointVelocity(const glm::vec3& worldPoint) const;
  // The body's pose (the object's origin, not the centre of mass).
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 worldCenterOfMass() const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: where to be at the next step (same as setting the Transform).
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);
  // Bodies at rest fall asleep (cheap) and wake when touched; a body driven by code every step (a
  // vehicle chassis) should not sleep.
  bool canSleep() const { return canSleep_; }
  void SetCanSleep(bool can);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  // Content: the body enters the world asleep and stays where it was placed until something touches
  // it (props set out in a level before the ground they stand on has loaded).
  bool startAsleep() const { return startAsleep_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Rigidbody>& type);

  // True while the body is in the physics world.
  bool inWorld() const { return physics_ != nullptr; }
  // The collider whose shape is child `index` of the body (the only one for a single-shape body).
  Collider* ShapeCollider(int index) const {
    if (solids_.empty()) return nullptr;
    return index >= 0 && static_cast<std::size_t>(index) < solids_.size()
               ? solids_[static_cast<std::size_t>(index)]
               : solids_[0];
  }

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class Joint;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kFreezeNone;
  glm::vec3 centerOfMass_{0.0f};
  bool canSleep_ = true;
  bool startAsleep_ = false;
  bool startedAsleep_ = false;

  // World-side state, maintained by PhysicsWorld while the body exists.
  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;  // when the body has more than one shape or offsets
  std::unique_ptr<btCollisionShape> empty_;    // a body without colliders
  std::vector<Collider*> solids_;              // colliders whose shapes make up the body
  std::vector<Collider*> triggers_;            // trigger colliders riding on the body
  std::uint64_t syncedVersion_ = ~std::uint64_t{0};
  glm::vec3 comOffset_{0.0f};
  glm::vec3 stepVelocity_{0.0f},
      stepAngularVelocity_{0.0f};  // before the last step, for impacts  // centre of mass from the origin,
                                   // scaled, in the body's frame
  int bodyIndex_ = -1;
  bool inDynamicsWorld_ = false;
  bool tearingDown_ = false;
};

}  // namespace truck
