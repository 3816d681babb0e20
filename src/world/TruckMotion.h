#pragma once
// Small pose helpers of the truck's scripted moves.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/Transform.h"

namespace truck {

// How far each frame of a glide closes the remaining gap: 101 frames from t = 0 to just under 1.
inline constexpr float kGlideStep = 0.01f;

// Linear blend of two rotations along the shorter way, normalised.
inline glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

// One frame of a glide: moves `mover` the fraction t (clamped to 0..1) of the way from where it is now
// to `target`, so repeated steps ease in and end on the target.
inline void GlideStep(Transform& mover, const Transform& target, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  mover.SetPositionAndRotation(glm::mix(mover.position(), target.position(), t),
                               Nlerp(mover.rotation(), target.rotation(), t));
}

}  // namespace truck
