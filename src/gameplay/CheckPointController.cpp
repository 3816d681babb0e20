/*
 * Registers the checkpoint component's three fields by name; the class holds data only and runs no
 * code.
 */
#include "gameplay/CheckPointController.h"

#include "platform/object/Registry.h"

namespace truck {

TRUCK_COMPONENT(CheckPointController) {
  type.Field("nextCheckPoint", &CheckPointController::nextCheckPoint)
      .Field("showMessage", &CheckPointController::showMessage)
      .Field("message", &CheckPointController::message);
}

}  // namespace truck
