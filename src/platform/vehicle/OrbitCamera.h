#pragma once
// A camera that circles a target: it looks at the target from `currentDistance` away, along the
// direction given by `yaw` and `pitch`, and eases its turn and its distance toward the aimed values.
// Game code may set `yaw`, `pitch` and `desiredDistance` at any time; the camera then glides there.
//
// A drag turns the orbit, the pitch kept within minPitch..maxPitch. A drag is the left pointer button
// held anywhere when dragWithPointerButton is set, and otherwise the time from BeginDrag to EndDrag,
// which a screen's touch area calls. Optionally the scroll wheel zooms between minDistance and
// maxDistance, and the camera spins around the target once no drag has been on for a while.
//
// The eases and the spin run in steps of 1/60 s of game time (FixedSteps), so they take the same time
// at every frame rate and stand still while the game is paused. Set-up runs each time the camera is
// enabled; build the object inactive when its target is set from code.
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/time/FixedSteps.h"

namespace truck {

class OrbitCamera : public Component {
 public:
  static constexpr float kStepsPerSecond = 60;

  Ref<Transform> target;  // the point orbited; an object "Cam Target" is made ahead when none is set
  glm::vec3 targetOffset{0, 0, 0};  // subtracted from the orbit position
  float startDistance = 5;          // the distance at set-up, and how far ahead a made target goes
  float minDistance = 0.6f;
  float maxDistance = 20;
  // Degrees turned per unit of pointer axis motion (Input::pointerAxes: a pixel is a tenth of a unit).
  float yawPerDragUnit = 4;
  float pitchPerDragUnit = 4;
  float minPitch = -80;  // degrees
  float maxPitch = 80;
  // Share of the remaining turn covered per step while a drag is on; twice that without one, so a
  // yaw set by game code is reached quickly.
  float turnEase = 0.1f;
  float distanceEase = 0.1f;  // share of the remaining distance covered per step
  // How fast the camera moves onto its orbit: the share of the way covered per frame is this times the
  // frame time, at most the whole way. 0: the camera is placed on its orbit at once.
  float positionEasing = 5;
  bool dragWithPointerButton = false;
  float scrollZoom = 0;  // share of the distance one unit of scroll zooms; 0: the wheel does nothing
  // Degrees per second the camera circles the target when no drag has been on for idleSpinDelay
  // seconds; 0: no spin. With idleSpinEaseIn the spin starts slowly and reaches full speed after
  // about 13 seconds.
  float idleSpinSpeed = 0;
  float idleSpinDelay = 0;
  bool idleSpinEaseIn = false;

  // The aimed angles (degrees) and distances.
  float yaw = 0;
  float pitch = 0;
  float desiredDistance = 0;
  float currentDistance = 0;

  void OnEnable() override;
  void LateUpdate() override;

  void BeginDrag();
  void EndDrag();

  // A drag begun with BeginDrag is on.
  bool dragging() const { return dragging_; }
  // Where the camera is heading: on the orbit, at its current rotation and distance.
  const glm::vec3& orbitPosition() const { return orbitPosition_; }
  // The share of idleSpinSpeed the spin has reached, 0 to 1.
  float spinShare() const { return spinShare_; }

  // Brings an angle back by one turn when it is past a full turn either way, then clamps it to lo..hi.
  static float ClampAngle(float angle, float lo, float hi);

 private:
  void SetUp();
  void Step(bool drag);
  void Spin();

  FixedSteps steps_;
  bool dragging_ = false;
  int idleSteps_ = 0;
  float spinShare_ = 0;
  glm::vec3 orbitPosition_{0, 0, 0};
};

}  // namespace truck
