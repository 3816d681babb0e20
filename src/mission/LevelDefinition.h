#pragma once
// The definition of one level: the component every level template carries. It holds the level's
// authored values and rules and points at the markers, objects and animators its mission steps use; it
// has no mission logic of its own. Markers are read for their pose only; objects are shown or hidden.
// Everything that makes one level differ from another is here, set in the level's JSON: no code tests
// a level's index.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

// Which of the truck's trailers the level uses, and the index of its slot on the truck. Stored as int;
// the values are fixed because level content writes them as numbers.
enum class TrailerType : std::int32_t {
  OilTanker = 0,  // also the choice for any value outside 1 to 9
  Cargo = 1,
  CarCarrier = 2,
  Flatbed = 3,  // the crane loads it: the only type whose crane parking moves to the crane view
  Transport = 4,
  Logs = 5,
  FireBrigade = 6,
  BoxCarrier = 7,
  FireLoader = 8,
  Forklift = 9,
};
inline constexpr int kTrailerTypes = 10;

// The vehicle spawned at the start; any other value spawns none.
enum class VehicleType : std::int32_t {
  Truck = 0,
  Forklift = 1,
};

// What the forklift carries once it has picked up; any other value shows no load.
enum class ForkLoad : std::int32_t {
  Box = 0,
  BurningCar = 1,
  SecondCar = 2,
};

// What the crane puts on the truck's flatbed.
enum class CraneCargo : std::int32_t {
  Container = 0,
  SteelPipes = 1,
};

// TrailerType to use for a stored value: unknown values fall back to the oil tanker.
TrailerType EffectiveTrailerType(TrailerType stored);

// One segment of the fly-by camera.
struct FlyBySegment {
  Ref<Transform> startPos;
  Ref<Transform> endPos;

  static void Reflect(RecordBuilder<FlyBySegment>& r) {
    r.Field("startPos", &FlyBySegment::startPos).Field("endPos", &FlyBySegment::endPos);
  }
};

class LevelDefinition : public Component {
 public:
  // ---- the mission ----
  TrailerType trailerType = TrailerType::OilTanker;
  VehicleType vehicleType = VehicleType::Truck;
  bool startsWithTrailer = false;
  std::int32_t timeLimit = 0;    // seconds
  std::int32_t levelReward = 0;  // coins
  bool startsInReverse = false;
  bool showsStartMessage = false;
  std::string startMessage;
  std::int32_t environment = 0;  // the city scene "City_<environment>"
  bool showsHealthBar = false;
  std::int32_t deliveries = 0;  // food deliveries to hand over
  ForkLoad forkLoad = ForkLoad::Box;
  CraneCargo craneCargo = CraneCargo::Container;

  // ---- rules ----
  // The chase camera's height and distance in this level's streets; 0 keeps the vehicle's own.
  float chaseCameraHeight = 0;
  float chaseCameraDistance = 0;
  // Coupling the trailer is the whole mission: the coupling completes it.
  bool couplingCompletesMission = false;
  // Once the level's cut scene has begun it owns the truck: resuming from the pause leaves it hidden.
  bool cutSceneHoldsTruck = false;
  // Next on the completion screen goes back to the menu while the player has at most one level done.
  bool nextGoesToMenuForNewPlayers = false;
  // Completing the level unlocks the next one (when it is the newest level played).
  bool completionUnlocksNext = true;
  // Skipping the level by a rewarded video moves on to the next level and unlocks it.
  bool skipMovesOn = true;

  // ---- markers, objects and animators of the steps ----
  Ref<Transform> startPos;
  Ref<Transform> endPos;
  Ref<Transform> pickUpPose;  // where a picked-up truck is put
  Ref<Transform> stopCamera;  // the fixed view of the fuel and tanker stops and the crane view
  Ref<Transform> craneSpot;   // where the crane parking puts the truck
  Ref<Transform> trailerPos;
  Ref<GameObject> parkedTrailer;   // the free-standing trailer the truck's own one replaces
  Ref<GameObject> droppedTrailer;  // the trailer left in its bay by a drop
  Ref<GameObject> fuelPump;
  Ref<GameObject> arrows;
  Ref<GameObject> couplingRig;  // child 0: truck mount, child 1: camera mount
  Ref<GameObject> pathZones;
  Ref<GameObject> parkingPoint;
  Ref<GameObject> loadingCar;
  Ref<GameObject> fire;
  Ref<GameObject> fuelStream;
  std::vector<Ref<GameObject>> characters;  // entry n sets off along its path at the n-th delivery
  Ref<Animator> fuelAttendant;
  Ref<Animator> trailerAnimator;
  // The views and stands of a level's numbered stops: the forklift's lift stop (entry 0) and lowering
  // stop (entry 1), or the food deliveries (entry n: the n-th delivery's view and where the truck stands).
  std::vector<Ref<Transform>> stepCameras;
  std::vector<Ref<Transform>> stepStops;
  Ref<GameObject> forkPickUp;                // the load standing in the level until the fork takes it
  std::vector<Ref<GameObject>> checkpoints;  // entry n leads to the n-th delivery
  Ref<Animator> craneAnimator;
  Ref<Transform> craneCamera;
  Ref<GameObject> craneHeldLoad;  // what the crane holds until it is on the truck
  std::vector<FlyBySegment> flyBySegments;
  Ref<GameObject> trailerTemplate;  // placed by PlaceTrailer

  // The current level's definition; searched for again once the cached one is gone.
  static LevelDefinition* Instance();

  // Shows or hides the HUD's health bar for this level as soon as the level is created.
  void Awake() override;

  // Authoring check: logs each reference that should be inactive in the template but is not.
  void CheckTemplate();
  // Authoring aid: places a copy of `trailerTemplate` under `trailerPos` with no local offset or turn.
  void PlaceTrailer();

 private:
  static inline Ref<LevelDefinition> instance_;
};

}  // namespace truck
