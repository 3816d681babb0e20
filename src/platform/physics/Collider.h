#pragma once
// Collision shapes. A collider on an object with a Rigidbody, or on a descendant of one, belongs to that
// body at its pose relative to the body's object (the nearest enabled Rigidbody above it wins); any
// other collider is static. A trigger collider never pushes anything: it reports OnTriggerEnter / Stay /
// Exit instead of contacts. Colliders join the physics world when they become active and enabled and
// leave it when they stop being so; leaving while touching or inside something delivers the exits to
// the other side.
//
// Shape values are in the object's local units: the object's world scale (lossyScale) scales them.
// Sphere and capsule radii take the largest scale component across their round axes.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/object/Component.h"
#include "platform/physics/Bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace truck {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body this collider belongs to, or nullptr while it is static (or not in the world).
  Rigidbody* attachedRigidbody() const { return body_; }
  // World-space box around the shape; empty (zero extents at the object's position) when not in the
  // world.
  Bounds bounds() const;
  // True while the collider is in the physics world.
  bool inWorld() const { return physics_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Collider>& type);

 protected:
  // The shape at the given world scale, centred on the origin (the centre offset is applied outside).
  virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
  // Shape values changed: rebuild what the world holds.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  glm::vec3 center_{0.0f};
  bool isTrigger_ = false;

  // World-side state, owned by PhysicsWorld while registered.
  PhysicsWorld* physics_ = nullptr;
  Rigidbody* body_ = nullptr;                  // the body holding this collider's shape or trigger
  std::unique_ptr<btCollisionShape> shape_;    // this collider's primitive
  std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
  glm::vec3 builtScale_{1.0f};
  std::uint64_t syncedVersion_ = ~std::uint64_t{0};
  int bodyChild_ = -1;  // index in the body's shape, for contacts and hits on compound bodies
  int syncIndex_ = -1;  // index in the world's list of own objects
};

// Box of the given size (full edge lengths), default 1 x 1 x 1.
class BoxCollider final : public Collider {
 public:
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);
  static void Reflect(TypeBuilder<BoxCollider>& type);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  static void Reflect(TypeBuilder<SphereCollider>& type);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

// A round shape lying along one local axis: 0 = X, 1 = Y (default), 2 = Z; any other axis reads as Y.
// radius is across the axis, height the full length along it (a capsule's caps included).
class AxialCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);
  static void Reflect(TypeBuilder<AxialCollider>& type);

 protected:
  // The shape's axis, its radius at the given world scale (never below the smallest size) and its
  // height at that scale, as yet unclamped.
  struct Extent {
    int axis = 1;
    float radius = 0;
    float height = 0;
  };
  Extent ScaledExtent(const glm::vec3& scale) const;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class CapsuleCollider final : public AxialCollider {
 public:
  static void Reflect(TypeBuilder<CapsuleCollider>& type);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

class CylinderCollider final : public AxialCollider {
 public:
  static void Reflect(TypeBuilder<CylinderCollider>& type);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
};

}  // namespace truck
