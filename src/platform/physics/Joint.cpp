/*
 * Turns joint settings into Bullet constraints and keeps them in step with changes. Enabling
 * registers the joint with the PhysicsWorld; Form then builds the constraint once the bodies are
 * in the world, asking the subclass's Make for the concrete kind. The setters here store their
 * value and call Reform, which drops the constraint and builds a new one from the bodies' current
 * poses. After a break, broken_ keeps the joint from forming again.
 */
#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Clock.h"

namespace truck {

using bt::ToBt;
using bt::ToGlm;

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnEnable() {
  // Reflected fields are written without SetConnectedBody, so the flag is raised here. Without it,
  // a connected body that is not ready would make Form fix the joint to the world.
  if (connectedBody_) wantsConnected_ = true;  // set by content
  if (!broken_) Engine::Current().System<PhysicsWorld>().Add(*this);
}
void Joint::OnDisable() {
  if (physics_) physics_->Remove(*this);
}
void Joint::OnDestroy() {
  if (physics_) physics_->Remove(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = Ref<Rigidbody>(body);
  wantsConnected_ = body != nullptr;
  Reform();
}
void Joint::SetAnchor(const glm::vec3& local) {
  anchor_ = local;
  Reform();
}
void Joint::SetConnectedAnchor(const glm::vec3& local) {
  connectedAnchor_ = local;
  // Left on, the next Form would overwrite the value just given.
  autoConfigure_ = false;
  Reform();
}
void Joint::SetBreakForce(float force) {
  // Zero, negative and NaN become 0. Infinity passes through and means unbreakable, as Form then
  // sets no threshold.
  breakForce_ = force > 0 ? force : 0;
  Reform();
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Reform();
}

// Does nothing before registration, when Form will read the stored values anyway. Rebuilding
// starts from the present pose, so a FixedJoint then holds the pose of this moment, not the
// earlier one.
void Joint::Reform() {
  if (!physics_) return;
  Unform();
  Form();
}

bool Joint::Involves(const Rigidbody& rb) const {
  // What it was formed with: a body being destroyed is no longer found by GetComponent.
  if (constraint_) return formedOwn_ == &rb || formedOther_ == &rb;
  return false;
}

// Called by the fixed step when Bullet has disabled an overloaded constraint. broken_ goes up
// first, so neither Form nor OnEnable can revive the joint before it is destroyed.
void Joint::Break() {
  if (broken_) return;
  broken_ = true;
  Unform();
  Destroy(this);
}

// Returns quietly while a condition is unmet, so it can be called again later.
void Joint::Form() {
  if (constraint_ || !physics_ || broken_) return;
  Rigidbody* own = GetComponent<Rigidbody>();
  if (!own || !own->inWorld()) return;
  Rigidbody* other = connectedBody_.get();
  if (wantsConnected_ && (!other || !other->inWorld())) return;
  if (other == own) return;

  btRigidBody& a = *own->body();
  const glm::vec3 anchorWorld = transform().TransformPoint(anchor_);
  Frames f;
  const btTransform& ta = a.getCenterOfMassTransform();
  // Pivots are relative to the centre of mass: with that at (0, 1, 0), unrotated, an anchor at
  // world (0, 3, 0) gives (0, 2, 0).
  f.pivotA = ToGlm(ta.inverse() * ToBt(anchorWorld));
  f.rotA = ToGlm(ta.getRotation());
  if (other) {
    btRigidBody& b = *other->body();
    const btTransform& tb = b.getCenterOfMassTransform();
    glm::vec3 target = anchorWorld;
    if (autoConfigure_)
      connectedAnchor_ = other->transform().InverseTransformPoint(anchorWorld);
    else
      target = other->transform().TransformPoint(connectedAnchor_);
    f.pivotB = ToGlm(tb.inverse() * ToBt(target));
    f.rotB = ToGlm(tb.getRotation());
    constraint_ = Make(a, b, f);
  } else {
    // Bullet's fixed body sits at the world origin, so here connectedAnchor_ is a world position.
    if (!autoConfigure_)
      f.pivotB = connectedAnchor_;
    else
      f.pivotB = connectedAnchor_ = anchorWorld;
    f.rotB = glm::quat(1, 0, 0, 0);
    constraint_ = Make(a, btTypedConstraint::getFixedBody(), f);
  }
  // Bullet compares impulses per step, hence force times step time: 500 N over a 0.02 s step would
  // be 10 N s.
  if (std::isfinite(breakForce_))
    constraint_->setBreakingImpulseThreshold(static_cast<btScalar>(breakForce_ * Clock::kFixedDeltaTime));
  physics_->dynamicsWorld().addConstraint(constraint_.get(), !enableCollision_);
  formedOwn_ = own;
  formedOther_ = other;
  // Sleeping bodies would not respond to the new constraint until something woke them.
  a.activate(true);
  if (other) other->body()->activate(true);
}

// The Bullet world holds a plain pointer, so the constraint must leave it before being freed.
void Joint::Unform() {
  if (!constraint_) return;
  if (physics_) physics_->dynamicsWorld().removeConstraint(constraint_.get());
  constraint_.reset();
  formedOwn_ = formedOther_ = nullptr;
}

std::unique_ptr<btTypedConstraint> BallJoint::Make(btRigidBody& a, btRigidBody& b, const Frames& f) const {
  return std::make_unique<btPoint2PointConstraint>(a, b, ToBt(f.pivotA), ToBt(f.pivotB));
}

void HingeJoint::SetAxis(const glm::vec3& local) {
  axis_ = local;
  Reform();
}
void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees) {
  useLimits_ = use;
  minAngle_ = minDegrees;
  maxAngle_ = maxDegrees;
  Reform();
}

// The axis goes from local to world space, then into each side's frame, so both describe one line.
// An axis too short to normalise falls back to X.
std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& a, btRigidBody& b, const Frames& f) const {
  const float len = glm::length(axis_);
  const glm::vec3 axisWorld = transform().rotation() * (len > 1e-6f ? axis_ / len : glm::vec3(1, 0, 0));
  const glm::vec3 axisA = glm::inverse(f.rotA) * axisWorld;
  const glm::vec3 axisB = glm::inverse(f.rotB) * axisWorld;
  auto hinge =
      std::make_unique<btHingeConstraint>(a, b, ToBt(f.pivotA), ToBt(f.pivotB), ToBt(axisA), ToBt(axisB));
  if (useLimits_) hinge->setLimit(glm::radians(minAngle_), glm::radians(maxAngle_));
  return hinge;
}

std::unique_ptr<btTypedConstraint> FixedJoint::Make(btRigidBody& a, btRigidBody& b, const Frames& f) const {
  // One frame at the anchor with world axes, expressed in each body.
  const btTransform frameA(ToBt(glm::inverse(f.rotA)), ToBt(f.pivotA));
  // Undoing each body's rotation makes both frames coincide at the current pose, which is
  // therefore the pose held.
  const btTransform frameB(ToBt(glm::inverse(f.rotB)), ToBt(f.pivotB));
  return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

void Joint::Reflect(TypeBuilder<Joint>& type) {
  type.Field("connectedBody", &Joint::connectedBody_)
      .Field("anchor", &Joint::anchor_)
      .Field("connectedAnchor", &Joint::connectedAnchor_)
      .Field("autoConfigureConnectedAnchor", &Joint::autoConfigure_)
      .Field("breakForce", &Joint::breakForce_)
      .Field("enableCollision", &Joint::enableCollision_);
}
void BallJoint::Reflect(TypeBuilder<BallJoint>& type) {
  type.Base<Joint>();
}
void HingeJoint::Reflect(TypeBuilder<HingeJoint>& type) {
  type.Base<Joint>()
      .Field("axis", &HingeJoint::axis_)
      .Field("useLimits", &HingeJoint::useLimits_)
      .Field("minAngle", &HingeJoint::minAngle_)
      .Field("maxAngle", &HingeJoint::maxAngle_);
}
void FixedJoint::Reflect(TypeBuilder<FixedJoint>& type) {
  type.Base<Joint>();
}

TRUCK_COMPONENT(Joint) {
  Joint::Reflect(type);
}
TRUCK_COMPONENT(BallJoint) {
  BallJoint::Reflect(type);
}
TRUCK_COMPONENT(HingeJoint) {
  HingeJoint::Reflect(type);
}
TRUCK_COMPONENT(FixedJoint) {
  FixedJoint::Reflect(type);
}

}  // namespace truck
