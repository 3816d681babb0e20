#include "gameplay/SlowMoCamera.h"

#include "gameplay/GameManager.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

void SlowMoCamera::Start() {
  if (Ref<Transform> vehicle = mission::SpawnedVehicle()) target = vehicle;
}

void SlowMoCamera::Update() {
  // The truck spawns only once the city has loaded, which may be after this camera started.
  if (!target) target = mission::SpawnedVehicle();
  if (!target) return;
  const glm::vec3 centre = target->position();
  transform().RotateAround(centre, {0, 1, 0}, speed * Time::deltaTime());
  transform().LookAt(centre);
}

TRUCK_COMPONENT(SlowMoCamera) {
  type.Field("target", &SlowMoCamera::target).Field("speed", &SlowMoCamera::speed);
}

}  // namespace truck
