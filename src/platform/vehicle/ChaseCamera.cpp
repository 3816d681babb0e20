/*
 * Eases the camera toward a resting pose that is worked out afresh from the target in each
 * LateUpdate. The position moves first and the look is then aimed from the position just reached,
 * so the target stays framed while the camera lags. SetTarget copies the framing values once, so
 * later edits to the settings component need another SetTarget call.
 */
#include "platform/vehicle/ChaseCamera.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"
#include "platform/vehicle/ChaseCameraSettings.h"

namespace truck {

void ChaseCamera::SetTarget(Transform* newTarget) {
  target = newTarget;
  if (!newTarget) return;
  // A target without settings keeps the framing already in force, even one copied from the
  // previous target.
  if (const auto* settings = newTarget->gameObject().GetComponent<ChaseCameraSettings>()) {
    height = settings->height;
    distance = settings->distance;
    lookHeight = settings->lookHeight;
  }
}

void ChaseCamera::SetHeightAndDistance(float h, float d) {
  height = h;
  distance = d;
}

glm::vec3 ChaseCamera::DesiredPosition() const {
  const Transform& t = *target;
  // Heading only: a vehicle pitching over a kerb or rolling must not swing the camera.
  glm::vec3 back = -t.forward();
  back.y = 0;
  const float len = glm::length(back);
  // A target facing straight up or down has no heading on the ground; a fixed direction avoids
  // dividing by zero.
  back = len > 1e-4f ? back / len : glm::vec3(0, 0, -1);
  return t.position() + back * distance + glm::vec3(0, height, 0);
}

glm::quat ChaseCamera::DesiredRotation(const glm::vec3& from) const {
  const glm::vec3 look = target->position() + glm::vec3(0, lookHeight, 0) - from;
  // With the camera on the look point there is no direction to normalize, so the present rotation
  // stays.
  if (glm::length(look) < 1e-4f) return transform().rotation();
  // +Z is forward in our axes; glm::quatLookAtLH builds exactly that frame.
  return glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0));
}

void ChaseCamera::SnapToTarget() {
  if (!target) return;
  const glm::vec3 p = DesiredPosition();
  transform().SetPositionAndRotation(p, DesiredRotation(p));
}

void ChaseCamera::LateUpdate() {
  if (!followTarget || !target) return;
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  Transform& self = transform();
  const glm::vec3 from = self.position();
  // Exponential easing does not depend on frame rate: damping 4 over 0.02 s closes about 7.7% of
  // the gap, the same as two steps of 0.01 s.
  const float kp = 1.0f - std::exp(-positionDamping * dt);
  const glm::vec3 p = from + (DesiredPosition() - from) * kp;
  const float kr = 1.0f - std::exp(-lookDamping * dt);
  const glm::quat r = glm::slerp(self.rotation(), DesiredRotation(p), kr);
  self.SetPositionAndRotation(p, glm::normalize(r));
}

TRUCK_COMPONENT(ChaseCamera) {
  type.Field("target", &ChaseCamera::target)
      .Field("followTarget", &ChaseCamera::followTarget)
      .Field("height", &ChaseCamera::height)
      .Field("distance", &ChaseCamera::distance)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("positionDamping", &ChaseCamera::positionDamping)
      .Field("lookDamping", &ChaseCamera::lookDamping)
      .Op("StartFollowing", &ChaseCamera::StartFollowing)
      .Op("StopFollowing", &ChaseCamera::StopFollowing)
      .Op("SnapToTarget", &ChaseCamera::SnapToTarget);
}

}  // namespace truck
