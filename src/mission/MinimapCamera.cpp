#include "mission/MinimapCamera.h"

#include "mission/MissionController.h"
#include "platform/object/Registry.h"

namespace truck {

void MinimapCamera::Start() {
  if (Ref<Transform> vehicle = mission::SpawnedVehicle()) player = vehicle;
}

void MinimapCamera::LateUpdate() {
  // The truck spawns only once the city has loaded, which may be after this camera started.
  if (!player) player = mission::SpawnedVehicle();
  if (!player) return;
  pos = player->position() + glm::vec3(0, kHeight, 0);
  transform().SetPosition(pos);
}

TRUCK_COMPONENT(MinimapCamera) {
  type.Field("player", &MinimapCamera::player);
}

}  // namespace truck
