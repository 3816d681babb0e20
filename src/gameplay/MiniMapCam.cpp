#include "gameplay/MiniMapCam.h"

#include "gameplay/GameManager.h"
#include "platform/object/Registry.h"

namespace truck {

void MiniMapCam::Start() {
  m_Transform = &transform();
  if (Ref<Transform> vehicle = mission::SpawnedVehicle()) player = vehicle;
}

void MiniMapCam::LateUpdate() {
  // The truck spawns only once the city has loaded, which may be after this camera started.
  if (!player) player = mission::SpawnedVehicle();
  if (!player || !m_Transform) return;
  pos = player->position() + glm::vec3(0, kHeight, 0);
  m_Transform->SetPosition(pos);
}

TRUCK_COMPONENT(MiniMapCam) {
  type.Field("player", &MiniMapCam::player);
}

}  // namespace truck
