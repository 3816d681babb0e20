/*
 * Keeps a camera behind a target point, looking along the line to it. Init takes the starting
 * rotation and distance from the camera and its settings; LateUpdate then turns the angles xDeg
 * and yDeg into a rotation, eases the distance and derives the position from both. The drag
 * handlers only flip isDragging, which selects how the angles are fed. ShowroomDragArea reaches
 * the camera through the shared instance.
 */
#include "menus/CameraRotate.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {
namespace {

constexpr glm::vec3 kForward{0, 0, 1};

glm::quat OrbitRotation(float pitch, float yaw) {
  return QuatFromEuler({pitch, yaw, 0});
}

// A spherical blend that never runs past its end.
glm::quat Blend(const glm::quat& from, const glm::quat& to, float t) {
  return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

// For a yaw, 362 becomes 2. Just one turn is taken off, so 800 becomes 440 and then stops at hi.
// lo must not exceed hi.
float CameraRotate::ClampAngle(float angle, float lo, float hi) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, lo, hi);
}

void CameraRotate::Awake() {
  instance = Ref<CameraRotate>(this);
  Init();
}

void CameraRotate::OnEnable() {
  Init();
}

void CameraRotate::Init() {
  // A target made here lies averageDistance straight ahead, so with no offset the orbit starts
  // where the camera already stands.
  if (!targetObject) {
    GameObject& target = CreateGameObject("Cam Target");
    target.transform().SetPosition(transform().position() + transform().forward() * averageDistance);
    targetObject = Ref<Transform>(&target.transform());
  }
  // Enabling again ends a drag and resets the distance, but leaves xDeg and yDeg alone, so the
  // camera glides from its present rotation to those angles.
  isDragging = false;
  currentDistance = averageDistance;
  desiredDistance = averageDistance;
  currentRotation = desiredRotation = rotation = transform().rotation();
  // The camera belongs behind the target on its own forward axis: a target at the origin, no
  // rotation, no offset and distance 5 give (0, 0, -5).
  position = targetObject->position() - (rotation * kForward * currentDistance + targetOffset);
}

void CameraRotate::LateUpdate() {
  const float yLo = static_cast<float>(yMinLimit), yHi = static_cast<float>(yMaxLimit);
  if (isDragging) {
    // Screen y grows downwards; a drag upwards is positive vertical movement.
    const glm::vec2 axes = Input::Current().pointerAxes();
    const float horizontal = axes.x, vertical = axes.y;
    // An axis value of 1 at xSpeed 200 adds 4 degrees. The jump from 360 back to small angles does
    // not show, since the blend works on rotations and not on the numbers.
    xDeg = ClampAngle(xDeg + horizontal * xSpeed * 0.02f, -360, 360);
    yDeg = ClampAngle(yDeg - vertical * ySpeed * 0.02f, yLo, yHi);
    desiredRotation = OrbitRotation(yDeg, xDeg);
    currentRotation = transform().rotation();
    // With zoomDampening 5 this is a tenth of the remaining turn per frame, whatever the frame
    // time.
    rotation = Blend(currentRotation, desiredRotation, 0.02f * zoomDampening);
    transform().SetRotation(rotation);
    idleSmooth = 0;
  } else {
    // Pitch limits hold without a drag too, in case yDeg was set from elsewhere; yaw is taken as
    // it stands.
    yDeg = ClampAngle(yDeg, yLo, yHi);
    desiredRotation = OrbitRotation(yDeg, xDeg);
    // Twice the drag's pace, so a yaw set by the selection turns the camera to it.
    rotation = Blend(transform().rotation(), desiredRotation, 2 * 0.02f * zoomDampening);
    transform().SetRotation(rotation);
  }
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  // Closes a tenth of the gap per frame at zoomDampening 5: from 5 toward 10 the first step gives
  // 5.5.
  currentDistance += (desiredDistance - currentDistance) * 0.02f * zoomDampening;
  // The rotation has been applied by now, so without a target the camera still turns but stays in
  // place.
  if (!targetObject) return;  // the orbited truck went away
  position = targetObject->position() - (rotation * kForward * currentDistance + targetOffset);
  // Unlike the turn, the move follows frame time: 0.02 seconds covers a tenth of the way, and the
  // cap stops a frame above 0.2 seconds from overshooting.
  const float step = std::min(1.0f, Time::deltaTime() * 5);
  transform().SetPosition(glm::mix(transform().position(), position, step));
}

void CameraRotate::OnBeginDrag() {
  isDragging = true;
}

void CameraRotate::OnEndrag() {
  isDragging = false;
}

void ShowroomDragArea::OnBeginDrag() {
  if (CameraRotate::instance) CameraRotate::instance->OnBeginDrag();
}

void ShowroomDragArea::OnEndrag() {
  if (CameraRotate::instance) CameraRotate::instance->OnEndrag();
}

TRUCK_COMPONENT(CameraRotate) {
  type.Field("targetObject", &CameraRotate::targetObject)
      .Field("targetOffset", &CameraRotate::targetOffset)
      .Field("averageDistance", &CameraRotate::averageDistance)
      .Field("maxDistance", &CameraRotate::maxDistance)
      .Field("minDistance", &CameraRotate::minDistance)
      .Field("xSpeed", &CameraRotate::xSpeed)
      .Field("ySpeed", &CameraRotate::ySpeed)
      .Field("yMinLimit", &CameraRotate::yMinLimit)
      .Field("yMaxLimit", &CameraRotate::yMaxLimit)
      .Field("zoomSpeed", &CameraRotate::zoomSpeed)
      .Field("panSpeed", &CameraRotate::panSpeed)
      .Field("zoomDampening", &CameraRotate::zoomDampening)
      .Field("rotateOnOff", &CameraRotate::rotateOnOff)
      .Field("xDeg", &CameraRotate::xDeg)
      .Field("yDeg", &CameraRotate::yDeg)
      .Field("currentDistance", &CameraRotate::currentDistance)
      .Field("desiredDistance", &CameraRotate::desiredDistance)
      .Field("currentRotation", &CameraRotate::currentRotation)
      .Field("desiredRotation", &CameraRotate::desiredRotation)
      .Field("rotation", &CameraRotate::rotation)
      .Field("position", &CameraRotate::position)
      .Field("idleSmooth", &CameraRotate::idleSmooth)
      .Field("isDragging", &CameraRotate::isDragging)
      .Op("OnBeginDrag", &CameraRotate::OnBeginDrag)
      .Op("OnEndrag", &CameraRotate::OnEndrag);
}

TRUCK_COMPONENT(ShowroomDragArea) {
  type.Op("OnBeginDrag", &ShowroomDragArea::OnBeginDrag).Op("OnEndrag", &ShowroomDragArea::OnEndrag);
}

}  // namespace truck
