#pragma once
// A camera that follows a target from behind and above, with damped position and look. Per-vehicle
// height and distance come with the vehicle (ChaseCameraSettings) or are set by game code. While following is
// off the camera is left alone, so scripts may place or parent it (cut-scenes, a garage view); following
// resumes from wherever the camera then is, easing back behind the target instead of snapping.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class ChaseCamera : public Component {
 public:
  // Follows this target from now on, framed by the ChaseCameraSettings it carries, if any.
  void SetTarget(Transform* target);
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
