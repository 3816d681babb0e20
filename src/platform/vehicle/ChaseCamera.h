#pragma once
// A camera that follows a target from behind and above, with damped position and look. Per-vehicle
// height and distance are set by game code when the player's vehicle changes. While following is off
// the camera is left alone, so scripts may place or parent it (cut-scenes, a garage view); following
// resumes from wherever the camera then is, easing back behind the target instead of snapping.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class ChaseCamera : public Component {
 public:
  void SetTarget(Transform* target) { this->target = target; }
  bool following() const { return followTarget; }
  void SetFollowing(bool on) { followTarget = on; }
  void StartFollowing() { followTarget = true; }
  void StopFollowing() { followTarget = false; }
  void SetHeightAndDistance(float height, float distance);
  // Places the camera at its resting pose behind the target at once (level start).
  void SnapToTarget();

  void LateUpdate() override;

  Ref<Transform> target;
  bool followTarget = true;
  float height = 3.0f;      // above the target's origin
  float distance = 8.0f;    // behind the target, along its heading on the ground plane
  float lookHeight = 1.0f;  // the point looked at, above the target's origin
  // Higher is stiffer: the fraction of the remaining gap closed per second is 1 - exp(-damping).
  float positionDamping = 4.0f;
  float lookDamping = 6.0f;

 private:
  glm::vec3 DesiredPosition() const;
  glm::quat DesiredRotation(const glm::vec3& from) const;
};

}  // namespace truck
