// Coupling the trailer: the level's rig carries truck and camera for 5 s, then hands them back.
#include "core/StaticObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "world/M_CarController.h"

namespace truck {

using namespace mission;

namespace {

void MountAt(Transform& object, Transform& mount) {
  object.SetParent(&mount, false);
  object.SetLocalPosition(glm::vec3(0.0f));
  object.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace

void GameManager::AttachTrailer() {
  PlayClickSound();
  // The button stays up: it goes when the truck leaves the connector zone.
  StartSequence(CouplingSequence());
}

Sequence GameManager::CouplingSequence() {
  M_CarController* truck = carController.get();
  GameObject* rig = levelInfo ? levelInfo->connectingAnimObj.get() : nullptr;
  if (truck) truck->StartSequence(truck->RotateTyres());
  SetShown(gameplayPanel, false);
  if (rig) rig->SetActive(true);

  Rigidbody* body = vehicleObj ? vehicleObj->GetComponent<Rigidbody>() : nullptr;
  if (body) {
    body->SetConstraints(kFreezeAll);
    body->SetVelocity(glm::vec3(0.0f));
  }
  Transform* truckMount = rig && rig->transform().childCount() > 0 ? &rig->transform().GetChild(0) : nullptr;
  Transform* cameraMount = rig && rig->transform().childCount() > 1 ? &rig->transform().GetChild(1) : nullptr;
  if (vehicleObj && truckMount) MountAt(vehicleObj->transform(), *truckMount);
  if (chaseCamera) {
    chaseCamera->SetFollowing(false);
    if (cameraMount) MountAt(chaseCamera->transform(), *cameraMount);
  }

  for (int i = 0; i < 5; ++i) co_await StaticObjects::waitOneSecond;

  SetShown(gameplayPanel, true);
  if (body && vehicleObj) body->SetConstraints(kFreezeNone);
  if (vehicleObj) vehicleObj->transform().SetParent(nullptr, true);
  if (chaseCamera) {
    chaseCamera->transform().SetParent(nullptr, true);
    chaseCamera->SetFollowing(true);
  }
  if (carController) carController->TrailerConnected();
  // Coupling the trailer is the whole mission of the first level.
  if (currentLevel == 0)
    MissionComplete();
  else if (carController)
    SetShown(carController->trailer, true);
}

}  // namespace truck
