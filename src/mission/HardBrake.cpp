// Hard brake: a zone that stops the truck hard for three seconds (its trailer hidden meanwhile); after
// it the truck rolls almost freely, whatever its drag was before.
#include "core/Shown.h"
#include "mission/TruckController.h"
#include "platform/physics/Rigidbody.h"

namespace truck {

void TruckController::EnterHardBrake(GameObject&) {
  StartSequence(HardBrakeSequence());
}

Sequence TruckController::HardBrakeSequence() {
  SetShown(trailer, false);
  if (Rigidbody* rb = body()) rb->SetDrag(20);
  co_await WaitForSeconds{3};
  if (Rigidbody* rb = body()) rb->SetDrag(0.01f);
}

}  // namespace truck
