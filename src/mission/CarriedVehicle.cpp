/*
 * Parks a vehicle on its trailer slot and passes play on to the next vehicle or to the end of the
 * loading. A trigger hit starts one sequence that does all of this across several waits, while
 * `parking_` and `parked_` keep later triggers out. The mission is looked up through its shared
 * instance whenever it is needed, not stored.
 */
#include "mission/CarriedVehicle.h"

#include "core/Shown.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/ZoneTable.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

namespace {
constexpr std::string_view kStep = "Carried vehicle";
}

bool CarriedVehicle::ReactsTo(std::string_view tag) {
  return tag == zones::LoaderParking || tag == zones::Water;
}

void CarriedVehicle::OnTriggerEnter(Collider& zone) {
  // The handle covers the half second before the lock, the flag the time after it; water touched
  // in either no longer fails the mission.
  if (parked_ || parking_.running()) return;
  GameObject& object = zone.gameObject();
  if (object.CompareTag(zones::Water)) {
    if (MissionController* mission = MissionController::instance.get()) mission->FailInWater();
    return;
  }
  if (!object.CompareTag(zones::LoaderParking)) return;
  object.SetActive(false);
  parking_ = StartSequence(ParkSequence());
}

Sequence CarriedVehicle::ParkSequence() {
  co_await waits::halfSecond;
  // Made kinematic before it is moved, so that physics does not push the vehicle off the slot's
  // pose.
  SetKinematic(GetComponent<Rigidbody>(), true);
  if (auto* vehicle = GetComponent<VehicleController>()) vehicle->SetCanControl(false);
  // Without a slot the vehicle stays where it is, but still counts as parked and hands over.
  if (Needed(slot, kStep, "slot")) {
    transform().SetParent(slot.get(), false);
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  parked_ = true;
  co_await waits::oneSecond;

  MissionController* mission = MissionController::instance.get();
  if (carrier == Carrier::CarCarrier && raisesUpperDeck && mission) mission->UpperDeckLoaded();
  if (!lastVehicle) {
    SetShown(nextVehicle, true);
    SetShown(nextSlotZone, true);
    if (mission && Needed(nextVehicle, kStep, "next vehicle")) mission->DriveVehicle(*nextVehicle);
    co_return;
  }
  if (mission) {
    if (mission->chaseCamera) mission->chaseCamera->SetFollowing(false);
    mission->FlyBy();
    if (carrier == Carrier::TruckLoader) SetShown(mission->drivingHud, false);
  }
  co_await WaitForSeconds{kLastHandOverSeconds};
  // Fetched again because the mission may have gone during the wait. Counted from the slot zone,
  // this point comes after 0.5 + 1 + 5 = 6.5 s.
  mission = MissionController::instance.get();
  if (!mission) co_return;
  if (carrier == Carrier::CarCarrier)
    mission->MissionComplete();
  else
    ShowNeeded(mission->truckUpperButton, true, kStep, "truck upper button");
}

TRUCK_COMPONENT(CarriedVehicle) {
  type.Field("carrier", &CarriedVehicle::carrier)
      .Field("slot", &CarriedVehicle::slot)
      .Field("nextVehicle", &CarriedVehicle::nextVehicle)
      .Field("nextSlotZone", &CarriedVehicle::nextSlotZone)
      .Field("lastVehicle", &CarriedVehicle::lastVehicle)
      .Field("raisesUpperDeck", &CarriedVehicle::raisesUpperDeck);
}

}  // namespace truck
