/*
 * Keeps the settings of a simulated body and relays them, along with velocities, forces and sleep
 * requests, to a Bullet body. Enabling the component hands it to PhysicsWorld, which maintains
 * physics_ and body_. Setters for stored settings record the value first and reach into the
 * simulation only when physics_ is set, so they can be called before the body exists. Velocities
 * and forces have no stored copy to wait in, so without a body those calls are dropped. Pose
 * queries read Bullet while the body is in the world and the Transform otherwise.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace truck {

using bt::ToBt;
using bt::ToGlm;

// Constructor and destructor are defined here because the header only forward-declares the Bullet
// types held by unique_ptr, and destroying those members needs the complete types.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  Engine::Current().System<PhysicsWorld>().Add(*this);
}
void Rigidbody::OnDisable() {
  if (physics_) physics_->Remove(*this);
}
void Rigidbody::OnDestroy() {
  if (physics_) physics_->Remove(*this);
}

void Rigidbody::SetMass(float mass) {
  // Bullet treats zero mass as immovable, so 0 or -5 becomes 1e-6 and the body stays dynamic.
  mass_ = mass > 0 ? mass : 1e-6f;
  if (physics_) physics_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  // A negative drag would speed the body up: with -1 and a step of 0.02 the damping factor would
  // be 1 / 0.98.
  drag_ = drag < 0 ? 0 : drag;
  if (physics_) physics_->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag < 0 ? 0 : drag;
  if (physics_) physics_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (physics_) physics_->BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (!physics_) return;
  if (kinematic) {
    // Clears the motion left from before the switch, since from now on the Transform decides where
    // the body goes. Switching back to dynamic does not touch the velocities here.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
  physics_->BodyChanged(*this);
}

void Rigidbody::SetConstraints(int flags) {
  constraints_ = flags;
  if (!physics_) return;
  // Frozen axes stop now, not just stop accelerating.
  btVector3 v = body_->getLinearVelocity(), w = body_->getAngularVelocity();
  // The X, Y and Z flags are adjacent bits, so shifting the X flag by i picks the axis:
  // kFreezeRotationX << 2 is 1 << 6, kFreezeRotationZ.
  for (int i = 0; i < 3; ++i) {
    if (flags & (kFreezePositionX << i)) v[i] = 0;
    if (flags & (kFreezeRotationX << i)) w[i] = 0;
  }
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
  physics_->BodyChanged(*this);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  centerOfMass_ = local;
  if (physics_) physics_->BodyChanged(*this);
}

glm::vec3 Rigidbody::velocity() const {
  return body_ ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}
void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!body_ || isKinematic_) return;
  // Bullet's setter ignores the linear factor, so it is multiplied in here; an axis with factor 0
  // gets no velocity.
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  // Setting a velocity does not wake a sleeping body, which would otherwise stay still.
  body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
}
void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!body_ || isKinematic_) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate(true);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  if (!body_) return glm::vec3(0.0f);
  // Despite its name, the Bullet call takes an offset from the centre of mass in world axes, and
  // returns linear velocity plus angular velocity cross that offset.
  return ToGlm(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::StepPointVelocity(const glm::vec3& worldPoint) const {
  if (!body_) return glm::vec3(0.0f);
  // Same formula as GetPointVelocity but with the velocities saved before the step, because
  // contacts have already changed the live ones by the time an impact is examined.
  return stepVelocity_ +
         glm::cross(stepAngularVelocity_, worldPoint - ToGlm(body_->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::position() const {
  if (!physics_) return transform().position();
  const btTransform& t = body_->getWorldTransform();
  // Bullet places a body's origin at its centre of mass, so the offset, turned into world axes, is
  // taken off to get back to the object's origin.
  return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * comOffset_;
}
glm::quat Rigidbody::rotation() const {
  return physics_ ? ToGlm(body_->getWorldTransform().getRotation()) : transform().rotation();
}
glm::vec3 Rigidbody::worldCenterOfMass() const {
  return physics_ ? ToGlm(body_->getCenterOfMassPosition()) : transform().TransformPoint(centerOfMass_);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!physics_ || isKinematic_) return;
  const btVector3 f = ToBt(force);
  const btScalar m = mass_;
  // Forces accumulate until the next step, while impulses change the velocity at once. Bullet
  // divides both by mass, so the two mass-independent modes multiply by it first: a VelocityChange
  // of 3 on mass 2 is an impulse of 6, which gives back 3.
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(f * m);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(f * m);
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!physics_ || isKinematic_) return;
  // Bullet wants the point relative to the centre of mass; a force whose line misses that centre
  // also turns the body.
  const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyForce(f, rel);
  else
    body_->applyImpulse(f, rel);
  body_->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!physics_ || isKinematic_) return;
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Scale by the inertia so the change in angular velocity is what was asked for.
    const btVector3 inv = body_->getInvInertiaDiagLocal();
    const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
    // A vector times a matrix multiplies by the transpose, which for a rotation is the inverse.
    btVector3 local = t * basis;  // into the body frame
    // Dividing by the inverse inertia multiplies by the inertia: asking for 3 with an inverse of
    // 0.5 gives 6. An inverse of 0 marks an axis that cannot turn, so it gets no torque and the
    // division is avoided.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    t = basis * local;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyTorque(t);
  else
    body_->applyTorqueImpulse(t);
  body_->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  // Goes through the Transform rather than the Bullet body, so the new pose arrives by the same
  // route as any other Transform change.
  transform().SetPosition(p);
}
void Rigidbody::MoveRotation(const glm::quat& q) {
  transform().SetRotation(q);
}

void Rigidbody::SetCanSleep(bool can) {
  if (canSleep_ == can) return;
  canSleep_ = can;
  // forceActivationState is needed because Bullet's plain setActivationState refuses to leave
  // DISABLE_DEACTIVATION, so sleeping could not be allowed again.
  if (physics_ && !isKinematic_) body_->forceActivationState(can ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

bool Rigidbody::IsSleeping() const {
  return physics_ && !body_->isActive();
}
void Rigidbody::WakeUp() {
  if (physics_) body_->activate(true);
}
void Rigidbody::Sleep() {
  // A body that may not sleep ignores the request. For the others the velocities are cleared
  // first, so no old motion resumes on waking.
  if (physics_ && !isKinematic_ && canSleep_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
  // canSleep_ is not listed, so it is set from code through SetCanSleep and not from content.
  type.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("centerOfMass", &Rigidbody::centerOfMass_)
      .Field("startAsleep", &Rigidbody::startAsleep_);
}

TRUCK_COMPONENT(Rigidbody) {
  Rigidbody::Reflect(type);
}

}  // namespace truck
