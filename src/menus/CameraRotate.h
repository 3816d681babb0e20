#pragma once
// The showroom's orbit camera: circles its target at a distance that eases toward desiredDistance, turns
// with the pointer while a drag is on, and otherwise glides to the yaw the selection sets (xDeg). Sits
// on the camera object itself; the last one created is `instance`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/Component.h"

namespace truck {

class CameraRotate : public Component {
 public:
  Ref<Transform> targetObject;  // the point orbited; a "Cam Target" is made when none is set
  glm::vec3 targetOffset{0, 0, 0};
  float averageDistance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  float xSpeed = 200;
  float ySpeed = 200;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  int zoomSpeed = 40;     // held, not used
  float panSpeed = 0.3f;  // held, not used
  float zoomDampening = 5;
  float rotateOnOff = 1;  // held, not used
  float xDeg = 0;
  float yDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 0;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::quat desiredRotation{1, 0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0, 0, 0};
  float idleSmooth = 0;  // reset while dragging, read nowhere
  static inline Ref<CameraRotate> instance;
  bool isDragging = false;

  // A drag reads the pointer as a mouse axis (Input::pointerAxes), so a drag across a 1280-pixel screen
  // turns the orbit by about 512 degrees at the default speed.

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  void OnBeginDrag();
  void OnEndrag();

  // Brings an angle back by one turn when it is past a full turn either way, then clamps it to lo..hi.
  static float ClampAngle(float angle, float lo, float hi);

 private:
  void Init();
};

// The showroom's touch area: passes its press and release on to the orbit camera, which lives outside
// the panel that holds the area.
class ShowroomDragArea : public Component {
 public:
  void OnBeginDrag();
  void OnEndrag();
};

}  // namespace truck
