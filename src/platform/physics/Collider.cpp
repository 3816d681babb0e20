/*
 * Turns collider components into Bullet collision shapes and tells PhysicsWorld when they appear,
 * change or go. OnEnable adds the collider, OnDisable and OnDestroy remove it, and each setter
 * stores its value and reports through ShapeChanged. MakeShape bakes the given scale into the
 * shape's sizes, with a small lower limit so that no size is zero or negative. The Reflect
 * functions bind fields straight to members, past the setters, so MakeShape has to cope with
 * whatever values it finds.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace truck {

namespace {
constexpr float kMinSize = 1e-4f;
float Positive(float v) {
  return std::max(v, kMinSize);
}
glm::vec3 Abs(const glm::vec3& s) {
  return glm::abs(s);
}
// The larger scale of the two axes across a round shape lying along `axis`.
float RoundScale(const glm::vec3& s, int axis) {
  // The scale along the axis is left out: (2, 5, 3) with axis 1 gives max(2, 3) = 3.
  const glm::vec3 a = Abs(s);
  switch (axis) {
    case 0:
      return std::max(a.y, a.z);
    case 2:
      return std::max(a.x, a.y);
    default:
      return std::max(a.x, a.z);
  }
}
// Y is the fallback, in step with RoundScale's default case and the last return of each MakeShape
// below.
int Axis(int a) {
  return a < 0 || a > 2 ? 1 : a;
}
}  // namespace

GameObject& Collision::gameObject() const {
  return collider->gameObject();
}
Transform& Collision::transform() const {
  return collider->transform();
}
const std::string& Collision::tag() const {
  return collider->gameObject().tag();
}
bool Collision::CompareTag(std::string_view t) const {
  return collider->gameObject().CompareTag(t);
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
  Engine::Current().System<PhysicsWorld>().Add(*this);
}
void Collider::OnDisable() {
  if (physics_) physics_->Remove(*this);
}
// World calls OnDestroy on whatever woke, enabled or not, so this can run without an OnEnable
// before it.
void Collider::OnDestroy() {
  if (physics_) physics_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not trigger a needless update in the physics world.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (physics_) physics_->ColliderChanged(*this);
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  // Without a shape the result is a box of no size at the object's position.
  if (!shape_) return {t.position(), glm::vec3(0.0f)};
  btVector3 min, max;
  // The pose has no scale, as the shape's sizes already contain it; the centre still needs it,
  // which TransformPoint applies. With scale 2, a centre of (0, 1, 0) lies two units from the
  // object.
  shape_->getAabb(bt::Pose(t.TransformPoint(center_), t.rotation()), min, max);
  return Bounds::FromMinMax(bt::ToGlm(min), bt::ToGlm(max));
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
  // Bullet takes half sizes. A size of 2 at scale -3 gives 3, the sign being dropped for mirrored
  // objects, and a flat side is raised to kMinSize.
  const glm::vec3 half = glm::max(Abs(size_ * scale) * 0.5f, glm::vec3(kMinSize));
  return std::make_unique<btBoxShape>(bt::ToBt(half));
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
  const glm::vec3 a = Abs(scale);
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 4) becomes 2.
  return std::make_unique<btSphereShape>(Positive(radius_ * std::max({a.x, a.y, a.z})));
}

void AxialCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}
void AxialCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}
void AxialCollider::SetDirection(int axis) {
  direction_ = Axis(axis);
  ShapeChanged();
}
AxialCollider::Extent AxialCollider::ScaledExtent(const glm::vec3& scale) const {
  // Content writes direction_ directly, so an axis out of range is read as Y here as well.
  const int axis = Axis(direction_);
  // Radius 0.5 and height 2 along Y at scale (1, 3, 2) give radius 1 and height 6. The height is
  // not limited here; both callers do that.
  return {axis, Positive(radius_ * RoundScale(scale, axis)), height_ * std::abs(scale[axis])};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
  const Extent e = ScaledExtent(scale);
  const float h = Positive(e.height);
  // Bullet's capsule height is the straight length between the caps.
  const float straight = std::max(h - 2 * e.radius, 0.0f);
  // Bullet has a class for each axis, the plain one lying along Y. Height 2 with radius 0.5 leaves
  // a straight part of 1; height 1 with radius 1 leaves 0, which is a sphere.
  if (e.axis == 0) return std::make_unique<btCapsuleShapeX>(e.radius, straight);
  if (e.axis == 2) return std::make_unique<btCapsuleShapeZ>(e.radius, straight);
  return std::make_unique<btCapsuleShape>(e.radius, straight);
}

std::unique_ptr<btCollisionShape> CylinderCollider::MakeShape(const glm::vec3& scale) const {
  const Extent e = ScaledExtent(scale);
  const float half = Positive(e.height * 0.5f);
  const float r = e.radius;
  // Bullet takes half extents, so half the height goes into the slot of the cylinder's axis and
  // the radius into the other two.
  if (e.axis == 0) return std::make_unique<btCylinderShapeX>(btVector3(half, r, r));
  if (e.axis == 2) return std::make_unique<btCylinderShapeZ>(btVector3(r, r, half));
  return std::make_unique<btCylinderShape>(btVector3(r, half, r));
}

void Collider::Reflect(TypeBuilder<Collider>& type) {
  type.Field("center", &Collider::center_).Field("isTrigger", &Collider::isTrigger_);
}
void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("size", &BoxCollider::size_);
}
void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius_);
}
void AxialCollider::Reflect(TypeBuilder<AxialCollider>& type) {
  type.Base<Collider>()
      .Field("radius", &AxialCollider::radius_)
      .Field("height", &AxialCollider::height_)
      .Field("direction", &AxialCollider::direction_);
}
void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
  // Adds no fields of its own; radius, height and direction come from AxialCollider, and center
  // and isTrigger from Collider through it.
  type.Base<AxialCollider>();
}
void CylinderCollider::Reflect(TypeBuilder<CylinderCollider>& type) {
  type.Base<AxialCollider>();
}

// Each of these blocks passes its builder on to the class's Reflect, so a new field is added there
// and not here.
TRUCK_COMPONENT(Collider) {
  Collider::Reflect(type);
}
TRUCK_COMPONENT(BoxCollider) {
  BoxCollider::Reflect(type);
}
TRUCK_COMPONENT(SphereCollider) {
  SphereCollider::Reflect(type);
}
TRUCK_COMPONENT(AxialCollider) {
  AxialCollider::Reflect(type);
}
TRUCK_COMPONENT(CapsuleCollider) {
  CapsuleCollider::Reflect(type);
}
TRUCK_COMPONENT(CylinderCollider) {
  CylinderCollider::Reflect(type);
}

}  // namespace truck
