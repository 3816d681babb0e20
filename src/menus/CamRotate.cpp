/*
 * Each frame blends the camera toward the turntable's rotation first and turns the turntable
 * afterwards, so the camera answers a turn one frame later.
 */
#include "menus/CamRotate.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {
namespace {

void TurnAboutVertical(Transform& t, float degrees) {
  t.Rotate({0, degrees, 0}, true);
}

// A spherical blend that never runs past its end, however long the frame.
glm::quat Blend(const glm::quat& from, const glm::quat& to, float t) {
  return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

void CamRotate::Update() {
  const float dt = Time::deltaTime();
  // A frame of 0.02 seconds covers 0.2 of the remaining turn; from 0.1 seconds on the camera lands
  // on the target.
  if (camObj && target) camObj->SetRotation(Blend(camObj->rotation(), target->rotation(), dt * 10));
  const Input& input = Input::Current();
  const glm::vec2 pointer = input.pointerPosition();
  if (input.GetPointerButtonDown(0)) {
    // Without this the first held frame would turn by the distance from the last drag's end.
    prevPos = pointer;
  } else if (input.GetPointerButton(0)) {
    // A move from x 100 to 150 turns the turntable by 10 degrees.
    if (target) TurnAboutVertical(*target, (pointer.x - prevPos.x) / 5);
    prevPos = pointer;
  } else if (target) {
    TurnAboutVertical(*target, speed * dt);
  }
}

TRUCK_COMPONENT(CamRotate) {
  type.Field("camObj", &CamRotate::camObj)
      .Field("target", &CamRotate::target)
      .Field("speed", &CamRotate::speed)
      .Field("prevPos", &CamRotate::prevPos);
}

}  // namespace truck
