#pragma once
// Conversions between the engine's glm values and Bullet's.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace truck::bt {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet collision object stands for, in its user index.
enum Owner : int { kForeign = 0, kColliderObject = 1, kBodyObject = 2 };

}  // namespace truck::bt
