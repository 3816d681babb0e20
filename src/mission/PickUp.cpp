// Pick-up: in the level's pick point the pick-up bar fills while the truck stays in the player's
// hands (leaving the zone does not undo it); then the trailer shows behind the truck, the truck is put
// on the level's exact pick-up pose and the camera on the end view.
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

void TruckController::EnterPickPoint(GameObject&) {
  if (!pickedUp && !parkingStep) parkingStep = StartSequence(PickUpSequence());
}

Sequence TruckController::PickUpSequence() {
  // The bar goes on from where it stands (empty since the start), a hundredth per 1/60 s, the first
  // one as the truck enters.
  if (MissionController* mission = Mission(); mission && Needed(mission->pickUpBar, "Pick-up", "pick-up bar"))
    mission->pickUpBar->gameObject().SetActive(true);
  FixedSteps steps;
  for (int due = 1;; due = steps.TakeFrame()) {
    MissionController* mission = Mission();
    Image* bar = mission ? mission->pickUpBar.get() : nullptr;
    if (!bar || bar->fillAmount >= 0.99f) break;
    for (; due > 0 && bar->fillAmount < 0.99f; --due) bar->fillAmount += 0.01f;
    co_await nextFrame;
  }
  pickedUp = true;
  parkingStep = {};
  ShowTrailer();
  if (MissionController* mission = Mission()) mission->ParkedAtPickPoint();
}

void MissionController::ParkedAtPickPoint() {
  if (chaseCamera) chaseCamera->SetFollowing(false);
  if (!level) return;
  if (Needed(level->pickUpPose, "Pick-up", "pickUpPose") && spawnedVehicle) {
    spawnedVehicle->transform().SetPositionAndRotation(level->pickUpPose->position(),
                                                       level->pickUpPose->rotation());
    SetKinematic(spawnedVehicle->GetComponent<Rigidbody>(), true);
  }
  if (level->endPos && chaseCamera)
    chaseCamera->transform().SetPositionAndRotation(level->endPos->position(), level->endPos->rotation());
}

}  // namespace truck
