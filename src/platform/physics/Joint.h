#pragma once
// Joints hold the body on this object to another body (connectedBody) or, without one, to a fixed point
// in the world. anchor is in this object's local space; connectedAnchor is in the connected object's
// local space and, with autoConfigureConnectedAnchor (default), is taken from where the anchor is when
// the joint forms. A joint forms when it is enabled and both bodies exist, and is broken by disabling
// or destroying it, or by a load above breakForce (newtons), after which it destroys itself.
// Bodies joined do not collide with each other unless enableCollision is set.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class btTypedConstraint;
class btRigidBody;

namespace truck {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  const glm::vec3& anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& local);
  const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const glm::vec3& local);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool on) { autoConfigure_ = on; }
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float force);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // True while the joint holds its bodies.
  bool formed() const { return constraint_ != nullptr; }
  btTypedConstraint* constraint() const { return constraint_.get(); }
  // Breaks the joint now and destroys the component at the end of the frame.
  void Break();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Joint>& type);

 protected:
  // Pivots in each body's frame (origin at its centre of mass); frameB of a world joint is world space.
  struct Frames {
    glm::vec3 pivotA, pivotB;
    glm::quat rotA, rotB;  // this body's and the other side's world rotation
  };
  virtual std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody& b, const Frames& f) const = 0;
  // Rebuilds the constraint after a change of its values.
  void Reform();

 private:
  friend class PhysicsWorld;
  void Form();
  void Unform();
  bool Involves(const Rigidbody& rb) const;

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 connectedAnchor_{0.0f};
  bool autoConfigure_ = true;
  float breakForce_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  bool broken_ = false;
  bool wantsConnected_ = false;
  const Rigidbody* formedOwn_ = nullptr;  // the bodies the constraint holds, while formed
  const Rigidbody* formedOther_ =
      nullptr;  // a connected body was set: wait for it rather than join the world
};

// A ball-and-socket: the anchors stay together, any rotation is free.
class BallJoint final : public Joint {
 public:
  static void Reflect(TypeBuilder<BallJoint>& type);

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody& b, const Frames& f) const override;
};

// Rotation about one axis (local to this object) through the anchor, optionally limited (degrees).
class HingeJoint final : public Joint {
 public:
  const glm::vec3& axis() const { return axis_; }
  void SetAxis(const glm::vec3& local);
  void SetLimits(bool use, float minDegrees, float maxDegrees);
  static void Reflect(TypeBuilder<HingeJoint>& type);

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody& b, const Frames& f) const override;

 private:
  glm::vec3 axis_{1, 0, 0};
  bool useLimits_ = false;
  float minAngle_ = 0, maxAngle_ = 0;
};

// Holds the two bodies in the relative pose they have when the joint forms.
class FixedJoint final : public Joint {
 public:
  static void Reflect(TypeBuilder<FixedJoint>& type);

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody& b, const Frames& f) const override;
};

}  // namespace truck
