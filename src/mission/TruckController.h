#pragma once
// The mission side of the player's truck (and of the forklift, spawned the same way). The vehicle
// controller on the same object does the driving; this component picks the level's trailer, counts
// hurdle hits against the truck's health and reacts to the tagged zones the truck drives into. What
// each zone does is the zone table (ZoneTable.cpp); each reaction and the truck's timed step it starts
// live in the file of their mission step (Parking.cpp, FuelStop.cpp, CraneLoading.cpp, ...).
//
// Zones: a truck made of several colliders overlaps one zone with each of them, so a zone reacts once
// when the first of them enters it and "leaves" when the last one is out.
//
// A truck step running when the pause screen hides the truck is suspended with it and carries on when
// the truck is shown again, so a parking never stays half done holding `parkingStep`.
//
// Key N (a tester's shortcut, like the clock's Tab key) puts the truck on the level's end point in
// developer mode, so testers and scripted runs can reach the end of a level quickly.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "mission/LevelDefinition.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/time/Sequence.h"

namespace truck {

class Collider;
class MissionController;
class Rigidbody;
class VehicleController;

class TruckController : public Component {
 public:
  // The parking or pick-up step now running; while it runs no second one starts.
  SequenceHandle parkingStep;
  bool pickedUp = false;
  bool parked = false;

  // The forklift's fork, its two end positions and the loads that can ride on it.
  Ref<Transform> fork;
  Ref<Transform> forkTop;
  Ref<Transform> forkBottom;
  Ref<GameObject> forkBox;
  Ref<GameObject> forkBurningCar;
  Ref<GameObject> forkSecondCar;
  float forkTravel = 0;  // from bottom to top, measured when a lift stop starts

  // One trailer slot per trailer type, in the order of TrailerType; an empty entry has no such trailer.
  std::vector<Ref<GameObject>> trailers;
  Ref<GameObject> trailer;              // the slot this level uses, chosen on the first frame
  glm::vec3 trailerRestPosition{0.0f};  // the trailer's local pose behind the truck
  glm::quat trailerRestRotation{1, 0, 0, 0};
  Ref<GameObject> cameraOccluder;
  Ref<GameObject> container;   // what the crane puts on the flatbed
  Ref<GameObject> steelPipes;  // shown instead of the container where the level's crane cargo is pipes
  Ref<GameObject> fireHose;
  Ref<GameObject> deliveryBox;
  std::vector<Ref<Transform>> wheels;  // turned while the coupling rig carries the truck

  int health = 0;
  int maxHealth = 0;
  bool hurdleArmed = true;

  // The truck of the loaded scene, searched for again once the cached one is gone.
  static TruckController* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& zone) override;
  void OnTriggerExit(Collider& zone) override;

  // The slot of a trailer type; none when the truck has no trailer of that type.
  Ref<GameObject> TrailerSlot(TrailerType type) const;
  // Puts the trailer back on its resting pose and freezes it there.
  void PutTrailerAtRest();
  // Ends a coupling: the trailer rides on the truck, the occluder comes on, the trailer goes off until
  // the coupling step shows it again.
  void TrailerCoupled();
  // Shows the level's trailer hitched behind the truck.
  void ShowTrailer();
  // The wheels turning while the coupling rig carries the truck; start it on the truck itself
  // (`truck->StartSequence(truck->TurnWheels())`) so it ends with the truck.
  Sequence TurnWheels();

  // ---- zone reactions: one per row of the zone table, each in its mission step's file ----
  void EnterWater(GameObject& zone);
  void EnterParkingPoint(GameObject& zone);
  void EnterPickPoint(GameObject& zone);
  void EnterTrailerConnector(GameObject& zone);
  void EnterHardBrake(GameObject& zone);
  void EnterCraneView(GameObject& zone);
  void EnterCraneTurn(GameObject& zone);
  void EnterCraneParking(GameObject& zone);
  void EnterCutScene(GameObject& zone);
  void EnterCheckpoint(GameObject& zone);
  void EnterFuelStop(GameObject& zone);
  // The free-standing trailer of the level gives way to the truck's own one of this type.
  void SwapInTrailer(GameObject& zone, TrailerType type);
  void EnterFireBrigade(GameObject& zone);
  void EnterDropTrailer(GameObject& zone);
  void EnterTakeOverTrailer(GameObject& zone);
  void EnterRefuelTanker(GameObject& zone);
  void EnterForkLiftStop(GameObject& zone);
  void EnterForkLowerStop(GameObject& zone);

  // ---- the truck's timed steps, started by the zones ----
  Sequence ParkingSequence();
  Sequence PickUpSequence();
  Sequence FuelStopSequence();
  Sequence RefuelTankerSequence();
  Sequence ForkLiftStopSequence();
  Sequence ForkLowerStopSequence();
  Sequence HardBrakeSequence();
  Sequence CraneViewSequence();
  Sequence CraneTurnSequence();
  Sequence CraneParkingSequence();

  // Hits on a hurdle are ignored for this long after one that counted.
  static constexpr int kHurdleGuardSeconds = 3;
  static constexpr float kHurdleShake = 0.75f;

 private:
  void ShowTrailerSlot(const Ref<GameObject>& slot);
  Sequence HurdleRearm();
  Rigidbody* body() const;
  VehicleController* vehicle() const;
  static MissionController* Mission();
  static LevelDefinition* Level();

  // Zones overlapped now, with the number of the truck's colliders inside each.
  struct Overlap {
    Ref<Collider> zone;
    int colliders = 0;
  };
  std::vector<Overlap> overlaps_;

  static inline Ref<TruckController> instance_;
};

}  // namespace truck
