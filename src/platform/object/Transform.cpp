/*
 * Keeps each pose as local values and derives world values through the parent chain. The local
 * setters end in MarkDirty, which invalidates the cached matrix down the tree, and localToWorld
 * rebuilds it on the next read, climbing through the parents. World-space setters convert into the
 * parent's frame and finish in the local setters. A change of parent goes to World, which has
 * scenes and activity to update too.
 */
#include "platform/object/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace truck {

glm::quat QuatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
  // Inverse of Y * X * Z; angles come back in [0, 360).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float x, y, z;
  glm::extractEulerAngleYXZ(glm::mat4(m), y, x, z);
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Rounding can land on 360 itself: -0.00001 + 360 is stored as 360.0, which must become 0 to
    // stay in range.
    if (w >= 359.9999f) w = 0;
    return w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::MarkDirty() {
  // A dirty transform has no clean descendant, because a child's rebuild cleans its parent first,
  // so the walk can stop here.
  if (dirty_) {
    ++version_;
    return;
  }
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies axis by axis and ignores the rotations in between, so it is approximate under a
// rotated, unevenly scaled chain.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is turned but not scaled: (0, 0, 1) moves an object of scale 2 by one world unit
  // along its forward.
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat r = QuatFromEuler(eulerDegrees);
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // About the origin and +Y, 90 degrees take (0, 0, 1) to (1, 0, 0).
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  // Looking along worldUp leaves no sideways direction. With the default up and a target straight
  // above, this gives right (-1, 0, 0) and then up (0, 0, 1).
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject().world().Reparent(*this, parent, worldPositionStays);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // Clamped against the siblings left after the erase: in A, B, C, moving A to 5 clamps to 2 and
  // gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// Follows the first child of each name and never goes back: with two children A, "A/B" looks only
// in the first. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : current->children_)
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A transform counts as its own child; Reparent relies on that to refuse parenting an object to
// itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Reparent erases the child from children_, which is what ends the loop.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace truck
