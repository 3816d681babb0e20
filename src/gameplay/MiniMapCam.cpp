#include "gameplay/MiniMapCam.h"

#include "gameplay/GameManager.h"
#include "platform/object/Registry.h"

namespace truck {

namespace {

Ref<Transform> SpawnedVehicle() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->vehicleObj) return Ref<Transform>(&gm->vehicleObj->transform());
  return {};
}

}  // namespace

void MiniMapCam::Start() {
  m_Transform = &transform();
  if (Ref<Transform> vehicle = SpawnedVehicle()) player = vehicle;
}

void MiniMapCam::LateUpdate() {
  // The truck spawns only once the city has loaded, which may be after this camera started.
  if (!player) player = SpawnedVehicle();
  if (!player || !m_Transform) return;
  pos = player->position() + glm::vec3(0, kHeight, 0);
  m_Transform->SetPosition(pos);
}

TRUCK_COMPONENT(MiniMapCam) {
  type.Field("player", &MiniMapCam::player);
}

}  // namespace truck
