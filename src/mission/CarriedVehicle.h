#pragma once
// A car (or other vehicle) of a transport level that the player drives onto the truck's trailer. When it
// drives into a slot zone ("LoaderParking") it hides the zone, and half a second later locks itself onto
// its slot (a child of the slot, at its pose, its body kinematic, taking no more input). A second later
// it hands over: to the next vehicle, which shows with its slot zone and which the player drives from
// then on; or, for the last one, to the fly-by camera, and 5 s later to the end of the loading. Driven
// into water it fails the mission as the truck would.
//
// On the car carrier a vehicle marked `raisesUpperDeck` (the upper deck's last) first offers the upper
// deck's button; its last vehicle completes the mission. On the truck loader the last vehicle also
// hides the driving HUD and offers the loader's raise button.
#include <cstdint>
#include <string_view>

#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/time/Sequence.h"

namespace truck {

class Collider;

// Which trailer a vehicle is carried on. Stored as int; content writes the numbers.
enum class Carrier : std::int32_t { CarCarrier = 0, TruckLoader = 1 };

class CarriedVehicle : public Component {
 public:
  Carrier carrier = Carrier::CarCarrier;
  Ref<Transform> slot;  // where it sits on the trailer
  Ref<GameObject> nextVehicle;
  Ref<GameObject> nextSlotZone;  // shown together with the next vehicle
  bool lastVehicle = false;
  bool raisesUpperDeck = false;  // car carrier only

  // The zone tags a carried vehicle reacts to (the truck reacts to none of them but water).
  static bool ReactsTo(std::string_view tag);

  // Locked onto its slot.
  bool parked() const { return parked_; }

  void OnTriggerEnter(Collider& zone) override;

  // From entering the slot zone to the hand-over: 0.5 s, the lock, 1 s, then the next vehicle, or for
  // the last one the fly-by and 5 s more.
  static constexpr float kLastHandOverSeconds = 5.0f;

 private:
  Sequence ParkSequence();

  SequenceHandle parking_;
  bool parked_ = false;
};

}  // namespace truck
