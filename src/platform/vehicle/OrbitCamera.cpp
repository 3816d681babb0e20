/*
 * Orbits a target by yaw and pitch, with zoom and an optional idle spin. LateUpdate first turns
 * input into wanted angles and distance, then runs the fixed steps that are due, and last places
 * the camera from the rotation and distance those steps reached. Spin only changes the wanted yaw,
 * so idle turning passes through the same easing as a drag. Enabling the component resets the
 * drag, the idle count and the distance, but keeps yaw and pitch.
 */
#include "platform/vehicle/OrbitCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {
namespace {

constexpr glm::vec3 kForward{0, 0, 1};

// The eased spin: each step it grows by half a percent plus a ten-thousandth, so it starts barely
// moving and reaches full speed after about 790 steps.
constexpr float kSpinGrowth = 1.005f;
constexpr float kSpinStart = 0.0001f;

// A spherical blend that never runs past its end.
glm::quat Blend(const glm::quat& from, const glm::quat& to, float share) {
  return glm::slerp(from, to, std::clamp(share, 0.0f, 1.0f));
}

}  // namespace

// Takes off at most one full turn before limiting: 370 becomes 10, while 360 stays as it is.
float OrbitCamera::ClampAngle(float angle, float lo, float hi) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, lo, hi);
}

void OrbitCamera::OnEnable() {
  SetUp();
}

void OrbitCamera::SetUp() {
  // Without a target, a pivot is created startDistance ahead of the camera. It is stored in
  // target, so enabling again reuses it while it exists.
  if (!target) {
    GameObject& made = CreateGameObject("Cam Target");
    made.transform().SetPosition(transform().position() + transform().forward() * startDistance);
    target = Ref<Transform>(&made.transform());
  }
  dragging_ = false;
  idleSteps_ = 0;
  spinShare_ = 0;
  currentDistance = desiredDistance = startDistance;
  // The offset is subtracted in world axes and does not turn with the camera.
  orbitPosition_ = target->position() - (transform().rotation() * kForward * currentDistance + targetOffset);
}

void OrbitCamera::BeginDrag() {
  dragging_ = true;
}

void OrbitCamera::EndDrag() {
  dragging_ = false;
}

void OrbitCamera::LateUpdate() {
  const Input& input = Input::Current();
  // With dragWithPointerButton set, BeginDrag and EndDrag have no influence on the drag.
  const bool drag = dragWithPointerButton ? input.GetPointerButton(0) : dragging_;
  // Pointer and wheel motion are distances moved this frame: they count once, whatever the frame time.
  if (drag) {
    const glm::vec2 axes = input.pointerAxes();  // upwards positive
    yaw = ClampAngle(yaw + axes.x * yawPerDragUnit, -360, 360);
    pitch -= axes.y * pitchPerDragUnit;
    idleSteps_ = 0;
    spinShare_ = 0;
  }
  // Runs without a drag too, so a pitch set from elsewhere is also held to the limits.
  pitch = ClampAngle(pitch, minPitch, maxPitch);
  // Zoom is proportional to distance: with scrollZoom 0.1, one scroll unit takes 10 to 9 and the
  // next takes 9 to 8.1.
  if (scrollZoom != 0) desiredDistance -= input.scroll().y * scrollZoom * std::abs(desiredDistance);
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);

  // The easing shares are per step, so a frame may run none or several; all of them see the same
  // drag state.
  for (int due = steps_.TakeFrame(); due > 0; --due) Step(drag);

  if (!target) return;  // the orbited object went away
  // Must follow the steps: it uses their new rotation and distance to keep the orbit point in line
  // with the view.
  orbitPosition_ = target->position() - (transform().rotation() * kForward * currentDistance + targetOffset);
  // The cap stops a long frame from overshooting. An easing of 10 at 0.02 s covers 0.2 of the gap;
  // zero or less moves the whole way at once.
  const float share = positionEasing > 0 ? std::min(1.0f, Time::deltaTime() * positionEasing) : 1.0f;
  transform().SetPosition(glm::mix(transform().position(), orbitPosition_, share));
}

void OrbitCamera::Step(bool drag) {
  if (!drag) Spin();
  const glm::quat aimed = QuatFromEuler({pitch, yaw, 0});
  // Turning eases twice as fast without a drag. When yaw wraps from 361 to 1 the orientation is
  // the same, so the blend shows no jump.
  transform().SetRotation(Blend(transform().rotation(), aimed, drag ? turnEase : 2 * turnEase));
  currentDistance += (desiredDistance - currentDistance) * std::clamp(distanceEase, 0.0f, 1.0f);
}

void OrbitCamera::Spin() {
  if (idleSpinSpeed == 0) return;
  const float delaySteps = idleSpinDelay * kStepsPerSecond;
  // With a delay of 2 steps, the first two idle steps return below and the third begins to spin.
  if (static_cast<float>(idleSteps_) <= delaySteps) ++idleSteps_;  // counts no further than it needs
  if (static_cast<float>(idleSteps_) <= delaySteps) return;
  // A drag puts the share back to 0, so every eased spin builds up from the start.
  spinShare_ = idleSpinEaseIn ? std::min(1.0f, spinShare_ * kSpinGrowth + kSpinStart) : 1.0f;
  // The speed is in degrees per second, hence the division into steps.
  yaw = ClampAngle(yaw + spinShare_ * idleSpinSpeed / kStepsPerSecond, -360, 360);
}

TRUCK_COMPONENT(OrbitCamera) {
  type.Field("target", &OrbitCamera::target)
      .Field("targetOffset", &OrbitCamera::targetOffset)
      .Field("startDistance", &OrbitCamera::startDistance)
      .Field("minDistance", &OrbitCamera::minDistance)
      .Field("maxDistance", &OrbitCamera::maxDistance)
      .Field("yawPerDragUnit", &OrbitCamera::yawPerDragUnit)
      .Field("pitchPerDragUnit", &OrbitCamera::pitchPerDragUnit)
      .Field("minPitch", &OrbitCamera::minPitch)
      .Field("maxPitch", &OrbitCamera::maxPitch)
      .Field("turnEase", &OrbitCamera::turnEase)
      .Field("distanceEase", &OrbitCamera::distanceEase)
      .Field("positionEasing", &OrbitCamera::positionEasing)
      .Field("dragWithPointerButton", &OrbitCamera::dragWithPointerButton)
      .Field("scrollZoom", &OrbitCamera::scrollZoom)
      .Field("idleSpinSpeed", &OrbitCamera::idleSpinSpeed)
      .Field("idleSpinDelay", &OrbitCamera::idleSpinDelay)
      .Field("idleSpinEaseIn", &OrbitCamera::idleSpinEaseIn)
      .Field("yaw", &OrbitCamera::yaw)
      .Field("pitch", &OrbitCamera::pitch)
      .Op("BeginDrag", &OrbitCamera::BeginDrag)
      .Op("EndDrag", &OrbitCamera::EndDrag);
}

}  // namespace truck
