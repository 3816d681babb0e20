/*
 * Turns pointer and scroll input into a wanted yaw, pitch and distance, eases the actual rotation
 * and distance toward them, and places the camera from the eased values. Init seeds that state
 * from the camera's current pose; it runs from both OnEnable and Start, so it has to give a usable
 * result when repeated. LateUpdate works in a fixed order: angles and rotation first, distance
 * next, position last, because the position depends on the other two.
 */
#include "gameplay/CameraRotate2.h"

#include "menus/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

namespace {

// Normalised interpolation along the shorter arc, t clamped to 0..1.
glm::quat LerpRotation(const glm::quat& from, glm::quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation, but blending across a negative dot product would take the
  // longer way round.
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

// Unsigned angle between two directions, degrees.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float denom = glm::length(a) * glm::length(b);
  // A zero-length direction has no angle and would divide by zero; the clamp below keeps rounding
  // from pushing the cosine outside the range of acos.
  if (denom < 1e-15f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

constexpr glm::vec3 kForward{0, 0, 1};

}  // namespace

float CameraRotate2::ClampAngle(float angle, float min, float max) {
  return CameraRotate::ClampAngle(angle, min, max);
}

void CameraRotate2::OnEnable() {
  Init();
}
void CameraRotate2::Start() {
  Init();
}

void CameraRotate2::Init() {
  Transform& cam = transform();
  // A target set beforehand, or made by an earlier Init, is kept; otherwise one is created
  // averageDistance ahead of the camera, so the orbit starts around what it looks at.
  if (!targetObject) {
    GameObject& target = CreateGameObject("Cam Target");
    target.transform().SetPosition(cam.position() + cam.forward() * averageDistance);
    targetObject = &target.transform();
  }
  currentDistance = desiredDistance = averageDistance;
  position = cam.position();
  rotation = currentRotation = desiredRotation = cam.rotation();
  xDeg = AngleBetween({1, 0, 0}, cam.right());
  yDeg = AngleBetween({0, 1, 0}, cam.up());
  position = targetObject->position() - (rotation * kForward * currentDistance + targetOffset);
}

void CameraRotate2::LateUpdate() {
  if (!targetObject) return;  // the target went with its scene
  const Input& input = Input::Current();
  Transform& cam = transform();
  const glm::vec2 motion = input.pointerAxes();

  if (input.GetPointerButton(2) && input.GetKey(Key::LeftAlt) && input.GetKey(Key::LeftCtrl)) {
    // Scaling by the distance makes the zoom proportional: motion 1 at distance 5 gives 0.02 * 40
    // * 0.125 * 5 = 0.5 units.
    desiredDistance -= motion.y * kStep * static_cast<float>(zoomSpeed) * 0.125f * std::abs(desiredDistance);
  } else if (input.GetPointerButton(0)) {
    xDeg += motion.x * xSpeed * kStep;
    yDeg -= motion.y * ySpeed * kStep;
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = QuatFromEuler({yDeg, xDeg, 0.0f});
    currentRotation = cam.rotation();
    rotation = LerpRotation(currentRotation, desiredRotation, kStep * zoomDampening);
    cam.SetRotation(rotation);
    idleTimer = 0.0f;
    idleSmooth = 0.0f;
  } else {
    idleTimer += kStep;
    if (rotateOnOff > 0.0f && idleTimer > rotateOnOff) {
      // The drift feeds on itself: idleSmooth first grows by 0.02 * 0.005 = 0.0001, then faster,
      // up to 1, where yaw gains 200 * 0.001 = 0.2 degrees a frame.
      idleSmooth = std::clamp(idleSmooth + (idleSmooth + kStep) * 0.005f, 0.0f, 1.0f);
      xDeg += idleSmooth * xSpeed * 0.001f;
    }
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = QuatFromEuler({yDeg, xDeg, 0.0f});
    rotation = LerpRotation(cam.rotation(), desiredRotation, kStep * zoomDampening * 2.0f);
    cam.SetRotation(rotation);
  }

  desiredDistance -= input.scroll().y * kStep * static_cast<float>(zoomSpeed) * std::abs(desiredDistance);
  // Both zoom paths pass through this limit before the easing, so the camera is not drawn beyond
  // minDistance or maxDistance.
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance += (desiredDistance - currentDistance) * std::clamp(kStep * zoomDampening, 0.0f, 1.0f);

  position = targetObject->position() - (rotation * kForward * currentDistance + targetOffset);
  cam.SetPosition(position);
}

TRUCK_COMPONENT(CameraRotate2) {
  type.Field("targetObject", &CameraRotate2::targetObject)
      .Field("targetOffset", &CameraRotate2::targetOffset)
      .Field("averageDistance", &CameraRotate2::averageDistance)
      .Field("maxDistance", &CameraRotate2::maxDistance)
      .Field("minDistance", &CameraRotate2::minDistance)
      .Field("xSpeed", &CameraRotate2::xSpeed)
      .Field("ySpeed", &CameraRotate2::ySpeed)
      .Field("yMinLimit", &CameraRotate2::yMinLimit)
      .Field("yMaxLimit", &CameraRotate2::yMaxLimit)
      .Field("zoomSpeed", &CameraRotate2::zoomSpeed)
      .Field("zoomDampening", &CameraRotate2::zoomDampening)
      .Field("rotateOnOff", &CameraRotate2::rotateOnOff);
}

}  // namespace truck
