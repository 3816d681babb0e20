// Trailers: coupling, dropping, taking over and swapping in the truck's trailer.
// - Coupling: in the connector zone the couple button shows (it goes when the truck drives out); the
//   button lets the level's coupling rig carry truck and camera for 5 s while the wheels turn, then
//   hands them back with the trailer hitched. Where the level says so, the coupling is the mission.
// - Drop: the drop zone slows the truck and offers the drop panel; dropping leaves the trailer in its
//   bay, a fly-by follows and the mission is complete.
// - Take over: the take-over zone stops the truck and offers the take-over panel; taking over hitches
//   the flatbed and gives the truck back after 3 s.
// - Swap: a swap zone replaces the level's free-standing trailer with the truck's own one of a type.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

namespace {

void MountAt(Transform& object, Transform& mount) {
  object.SetParent(&mount, false);
  object.SetLocalPosition(glm::vec3(0.0f));
  object.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace

// ---- coupling ----

void TruckController::EnterTrailerConnector(GameObject&) {
  if (MissionController* mission = Mission())
    ShowNeeded(mission->coupleTrailerButton, true, "Coupling", "couple button");
}

void MissionController::CoupleTrailer() {
  PlayClickSound();
  // The button stays up: it goes when the truck leaves the connector zone.
  StartSequence(CouplingSequence());
}

Sequence MissionController::CouplingSequence() {
  TruckController* truck = playerTruck.get();
  GameObject* rig = level ? Needed(level->couplingRig, "Coupling", "couplingRig").get() : nullptr;
  if (truck) truck->StartSequence(truck->TurnWheels());
  SetShown(drivingHud, false);
  if (rig) rig->SetActive(true);

  Rigidbody* body = spawnedVehicle ? spawnedVehicle->GetComponent<Rigidbody>() : nullptr;
  if (body) {
    body->SetConstraints(kFreezeAll);
    body->SetVelocity(glm::vec3(0.0f));
  }
  Transform* truckMount = rig && rig->transform().childCount() > 0 ? &rig->transform().GetChild(0) : nullptr;
  Transform* cameraMount = rig && rig->transform().childCount() > 1 ? &rig->transform().GetChild(1) : nullptr;
  if (spawnedVehicle && truckMount) MountAt(spawnedVehicle->transform(), *truckMount);
  if (chaseCamera) {
    chaseCamera->SetFollowing(false);
    if (cameraMount) MountAt(chaseCamera->transform(), *cameraMount);
  }

  for (int i = 0; i < 5; ++i) co_await waits::oneSecond;

  SetShown(drivingHud, true);
  if (body && spawnedVehicle) body->SetConstraints(kFreezeNone);
  if (spawnedVehicle) spawnedVehicle->transform().SetParent(nullptr, true);
  if (chaseCamera) {
    chaseCamera->transform().SetParent(nullptr, true);
    chaseCamera->SetFollowing(true);
  }
  if (playerTruck) playerTruck->TrailerCoupled();
  if (level && level->couplingCompletesMission)
    MissionComplete();
  else if (playerTruck)
    SetShown(playerTruck->trailer, true);
}

void TruckController::TrailerCoupled() {
  if (!trailer) return;
  if (MissionController* mission = Mission(); mission && mission->spawnedVehicle)
    trailer->transform().SetParent(&mission->spawnedVehicle->transform());
  if (cameraOccluder) cameraOccluder->SetActive(true);
  trailer->SetActive(false);
}

Sequence TruckController::TurnWheels() {
  constexpr int kSteps = 150;
  for (int step = 0; step < kSteps; ++step) {
    for (const Ref<Transform>& wheel : wheels)
      if (wheel) wheel->Rotate({-3.0f, 0.0f, 0.0f});
    co_await waits::twoHundredths;
  }
}

// ---- drop ----

void TruckController::EnterDropTrailer(GameObject& zone) {
  zone.SetActive(false);
  // Slows the truck down while the drop offer is up.
  if (Rigidbody* rb = body()) rb->SetDrag(2);
  if (MissionController* mission = Mission()) {
    ShowNeeded(mission->dropTrailerPanel, true, "Drop", "drop panel");
    SetShown(mission->drivingHud, false);
  }
}

void MissionController::DropTrailer() {
  PlayClickSound();
  SetShown(dropTrailerPanel, false);
  if (playerTruck) SetShown(playerTruck->trailer, false);
  if (level) ShowNeeded(level->droppedTrailer, true, "Drop", "droppedTrailer");
  FlyBy();
  MissionComplete();
}

// ---- take over ----

void TruckController::EnterTakeOverTrailer(GameObject& zone) {
  zone.SetActive(false);
  SetKinematic(body(), true);
  if (MissionController* mission = Mission()) {
    ShowNeeded(mission->takeOverTrailerPanel, true, "Take over", "take-over panel");
    SetShown(mission->drivingHud, false);
  }
  if (const LevelDefinition* level = Level()) SetShown(level->parkedTrailer, false);
}

void MissionController::TakeOverTrailer() {
  PlayClickSound();
  SetShown(takeOverTrailerPanel, false);
  if (level) SetShown(level->parkedTrailer, false);
  if (TruckController* truck = playerTruck.get()) {
    // The level's own slot comes back hitched; any other is only shown.
    const Ref<GameObject> flatbed = truck->TrailerSlot(TrailerType::Flatbed);
    if (truck->trailer && truck->trailer == flatbed)
      truck->ShowTrailer();
    else
      SetShown(flatbed, true);
  }
  SetShown(drivingHud, true);
  StartSequence(TakeOverSequence());
}

Sequence MissionController::TakeOverSequence() {
  co_await WaitForSeconds{3};
  SetDynamic(spawnedVehicle);
}

// ---- swap ----

void TruckController::SwapInTrailer(GameObject& zone, TrailerType type) {
  zone.SetActive(false);
  if (LevelDefinition* level = Level()) SetShown(level->parkedTrailer, false);
  ShowTrailerSlot(TrailerSlot(type));
}

}  // namespace truck
