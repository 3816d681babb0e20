#pragma once
// The definition of one level: the component every level template carries. It holds the level's
// authored values and points at the markers, objects and animators its mission steps use; it has no
// mission logic of its own. Markers are read for their pose only; objects are shown or hidden.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

// Which of the truck's trailers the level uses. Stored as int; the values are fixed because level
// content writes them as numbers.
enum class TrailerType : std::int32_t {
  OilTanker = 0,  // also the choice for any value outside 1 to 9
  Cargo = 1,
  CarLoader = 2,
  Loader = 3,  // the only type whose crane parking moves to the crane view
  TransportTrailer = 4,
  WoodenTrailer = 5,
  FirbargradeTrailer = 6,
  BoxLoadertrailer = 7,
  FireLoaderTrailer = 8,
  ForLifteTrailer = 9,
};

// The vehicle spawned at the start; any other value spawns none.
enum class VehicleType : std::int32_t {
  Truck = 0,
  Forlifter = 1,
};

// What the forklift carries once it has picked up; any other value shows no load.
enum class ForkLifterPickObj : std::int32_t {
  Box = 0,
  BurningCar = 1,
  CarSecond = 2,
};

// TrailerType to use for a stored value: unknown values fall back to the oil tanker.
TrailerType EffectiveTrailerType(TrailerType stored);

// One segment of the fly-by camera.
struct CameraAnimPositions {
  Ref<Transform> startPos;
  Ref<Transform> endPos;

  static void Reflect(RecordBuilder<CameraAnimPositions>& r) {
    r.Field("startPos", &CameraAnimPositions::startPos).Field("endPos", &CameraAnimPositions::endPos);
  }
};

class LevelInfo : public Component {
 public:
  TrailerType trailerType = TrailerType::OilTanker;
  VehicleType startingVehicleType = VehicleType::Truck;
  bool isTrailerEnable = false;
  std::int32_t levelTime = 0;    // seconds
  std::int32_t levelReward = 0;  // coins
  Ref<GameObject> containerObjTrailer;
  Ref<GameObject> FuelPump;
  bool startingreverse = false;
  bool showMsgAtStart = false;
  std::string startingMsg;
  std::int32_t EnvNo = 0;
  Ref<Transform> startPos;
  Ref<Transform> endPos;
  Ref<Transform> trailerPos;
  Ref<Transform> camPos;
  Ref<GameObject> arrowsObj;
  Ref<GameObject> connectingAnimObj;  // child 0: truck mount, child 1: camera mount
  Ref<GameObject> pathTriggersObj;
  Ref<GameObject> parkingPoint;
  Ref<Transform> point;
  Ref<GameObject> loadingCar;
  Ref<GameObject> woodenTrailer1;
  Ref<GameObject> FirePatricles;
  Ref<GameObject> petrualPartical;
  std::vector<Ref<GameObject>> characters;
  Ref<Animator> fuelWorkerAnimator;
  Ref<Animator> trailerAnimator;
  Ref<Transform> endExactpos;
  bool heathBar = false;
  std::vector<Ref<Transform>> cameraPositions;
  std::vector<Ref<Transform>> vehiclePositions;
  std::vector<Ref<GameObject>> checkPoints;
  std::int32_t levelTarget = 0;
  Ref<Animator> craneAnimator;
  Ref<Transform> craneLoadingCamera;
  Ref<GameObject> craneLoaderObj;
  ForkLifterPickObj forkLifterPickObj = ForkLifterPickObj::Box;
  Ref<GameObject> pickUpObj;
  std::vector<CameraAnimPositions> cameraAnimPositions;
  Ref<GameObject> trailer;  // template placed by SetTrailer

  // The current level's definition; searched for again once the cached one is gone.
  static LevelInfo* Instance();

  // Shows or hides the HUD's health bar for this level as soon as the level is created.
  void Awake() override;

  // Authoring check: logs each reference that should be inactive in the template but is not.
  void CheckOK();
  // Authoring aid: places a copy of `trailer` under `trailerPos` with no local offset or turn.
  void SetTrailer();

 private:
  static inline Ref<LevelInfo> instance_;
};

}  // namespace truck
