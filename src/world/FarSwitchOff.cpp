/*
 * Measures the distance from this object to the player on each update and deactivates the whole
 * object beyond the limit; at exactly clearDistance it stays on.
 */
#include "world/FarSwitchOff.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "world/TrafficController.h"

namespace truck {

void FarSwitchOff::Update() {
  if (keepAlways) return;
  if (TrafficController::PlayerDistance(transform().position()) > clearDistance &&
      TrafficController::PlayerKnown())
    gameObject().SetActive(false);
}

TRUCK_COMPONENT(FarSwitchOff) {
  type.Field("clearDistance", &FarSwitchOff::clearDistance).Field("keepAlways", &FarSwitchOff::keepAlways);
}

}  // namespace truck
