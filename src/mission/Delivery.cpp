// Food delivery: the deliver button (shown by the delivery's cut scene) puts the box out of the truck;
// until the level's deliveries are all handed over the truck goes back to the player and the next
// delivery's checkpoint leads the way, after the last one a fly-by follows and the mission is complete.
#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Food delivery";
}

void MissionController::DeliverFood() {
  PlayClickSound();
  SetShown(deliverFoodButton, false);
  StartSequence(DeliverySequence());
}

Sequence MissionController::DeliverySequence() {
  if (playerTruck) ShowNeeded(playerTruck->deliveryBox, true, kStep, "delivery box on the truck");
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  ++deliveriesDone;
  const std::int32_t deliveries = level ? level->deliveries : 0;
  if (deliveriesDone < deliveries) {
    // On to the next delivery: its checkpoint leads the way.
    HandBackControl();
    if (playerTruck) SetShown(playerTruck->deliveryBox, false);
    const auto& points = level->checkpoints;
    if (static_cast<std::size_t>(deliveriesDone) < points.size())
      SetShown(points[static_cast<std::size_t>(deliveriesDone)], true);
    else
      log::Error("{}: the level has no checkpoint {} for its next delivery", kStep, deliveriesDone);
    co_return;
  }
  FlyBy();
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  MissionComplete();
}

}  // namespace truck
