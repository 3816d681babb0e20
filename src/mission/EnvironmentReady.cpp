/*
 * Raises the mission's environmentReady flag before asking it to spawn the vehicle, and does
 * nothing when no controller is registered.
 */
#include "mission/EnvironmentReady.h"

#include "mission/MissionController.h"
#include "platform/object/Registry.h"

namespace truck {

void EnvironmentReady::Awake() {
  if (MissionController* mission = MissionController::instance.get()) {
    mission->environmentReady = true;
    mission->SpawnVehicleAndStart();
  }
}

TRUCK_COMPONENT(EnvironmentReady) {}

}  // namespace truck
