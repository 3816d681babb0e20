#include "mission/CirclingCamera.h"

#include "mission/MissionController.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

void CirclingCamera::Start() {
  if (Ref<Transform> vehicle = mission::SpawnedVehicle()) target = vehicle;
}

void CirclingCamera::Update() {
  // The truck spawns only once the city has loaded, which may be after this camera started.
  if (!target) target = mission::SpawnedVehicle();
  if (!target) return;
  const glm::vec3 centre = target->position();
  transform().RotateAround(centre, {0, 1, 0}, speed * Time::deltaTime());
  transform().LookAt(centre);
}

TRUCK_COMPONENT(CirclingCamera) {
  type.Field("target", &CirclingCamera::target).Field("speed", &CirclingCamera::speed);
}

}  // namespace truck
