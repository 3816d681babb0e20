#pragma once
// What OnCollisionEnter / OnCollisionExit receive: the other side of the contact, seen from the object
// whose components are called. Valid for the duration of the call only; keep a Ref to hold on to the
// other collider or object.
#include <array>
#include <glm/glm.hpp>
#include <string>

namespace truck {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};   // world position, halfway between the two surfaces
  glm::vec3 normal{0.0f};  // world normal pointing from the other collider towards this one
  float separation = 0;    // negative while the shapes overlap
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or nullptr when it is static
  // Velocity of the other side relative to this one (other minus this) at the first contact point.
  glm::vec3 relativeVelocity{0.0f};
  std::array<ContactPoint, 4> contacts{};
  int contactCount = 0;  // 0 in OnCollisionExit

  // The other collider's object, and its tag (exact, case-sensitive).
  GameObject& gameObject() const;
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
};

}  // namespace truck
