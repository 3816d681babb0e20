// Car fire: the fire-brigade zone puts the fire-brigade trailer behind the truck; the put-out button
// (shown by the fire's cut scene) brings out the hose and fills the water bar, the fire goes out, the
// gameplay camera comes back, a fly-by follows and the mission is complete.
#include "core/Shown.h"
#include "mission/CutSceneDirector.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Car fire";
}

void TruckController::EnterFireBrigade(GameObject& zone) {
  zone.SetActive(false);
  ShowTrailerSlot(Needed(TrailerSlot(TrailerType::FireBrigade), kStep, "fire-brigade trailer on the truck"));
}

void MissionController::PutOutFire() {
  PlayClickSound();
  SetShown(putOutFireButton, false);
  StartSequence(PutOutFireSequence());
}

Sequence MissionController::PutOutFireSequence() {
  if (playerTruck) ShowNeeded(playerTruck->fireHose, true, kStep, "fire hose on the truck");
  co_await StartSequence(FillBar(Needed(waterBar, kStep, "water bar"), PanelOf(waterBar), 2));
  co_await waits::oneSecond;
  SetShown(PanelOf(waterBar), false);
  if (level) ShowNeeded(level->fire, false, kStep, "fire");
  SetShown(drivingHud, true);
  if (playerTruck) SetShown(playerTruck->fireHose, false);
  if (CutSceneDirector* scenes = CutSceneDirector::Instance()) SetShown(scenes->fireDressing, false);
  // The fire's cut scene switched the gameplay camera off.
  if (chaseCamera) chaseCamera->gameObject().SetActive(true);
  FlyBy();
  co_await waits::oneSecond;
  MissionComplete();
}

}  // namespace truck
