// The level's staged scenes, one timed sequence each, played by the cut-scene director. Every scene
// opens by taking the truck from the player: its body goes kinematic and the driving HUD goes. A scene
// that hands the truck back gives the camera back to the truck, shows the HUD, lets the body go and
// hides the director's `trigger`.
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Shown.h"
#include "mission/CutSceneDirector.h"
#include "mission/FlyByCamera.h"
#include "mission/MissionController.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/animation/PathMover.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

namespace {

constexpr WaitForSeconds kAeroplaneHold{7.0f};
constexpr WaitForSeconds kCharacterWalk{12.0f};

MissionController* Mission() {
  return MissionController::instance.get();
}

Rigidbody* TruckBody(const MissionController* mission) {
  return mission && mission->spawnedVehicle ? mission->spawnedVehicle->GetComponent<Rigidbody>() : nullptr;
}

// The truck stops where it is and the driving HUD goes.
void TakeTruck(MissionController* mission) {
  SetKinematic(TruckBody(mission), true);
  if (mission) SetShown(mission->drivingHud, false);
}

// The camera follows the truck again, the HUD comes back, the truck drives and the trigger goes.
void HandBack(MissionController* mission, const Ref<GameObject>& trigger) {
  if (mission) mission->HandBackControl();
  SetShown(trigger, false);
}

void PlaceTruck(const MissionController* mission, const Transform* spot) {
  if (!mission || !mission->spawnedVehicle || !spot) return;
  mission->spawnedVehicle->transform().SetPositionAndRotation(spot->position(), spot->rotation());
}

// The gameplay camera's whole object, off while a scene looks through a camera of its own.
void ShowChaseCamera(const MissionController* mission, bool shown, std::string_view scene) {
  if (mission && Needed(mission->chaseCamera, scene, "chase camera"))
    mission->chaseCamera->gameObject().SetActive(shown);
}

// The fly-by camera takes the view from the chase camera, which stops following.
void FlyAround(MissionController* mission, std::string_view scene) {
  if (!mission) return;
  if (mission->chaseCamera) mission->chaseCamera->SetFollowing(false);
  if (Needed(mission->flyBy, scene, "fly-by camera")) mission->FlyBy();
}

// Sets a walker, animal or aircraft off along its path from the start, whether its mover was authored
// enabled or not.
void SetOff(GameObject* object, std::string_view scene, std::string_view what) {
  if (!object) return;
  PathMover* mover = object->GetComponent<PathMover>();
  if (!mover) {
    log::Error("{}: the {} '{}' has no PathMover", scene, what, object->path());
    return;
  }
  if (mover->enabled())
    mover->StartMoving();
  else
    mover->SetEnabled(true);
}

}  // namespace

Sequence CutSceneDirector::PedestriansCrossingScene() {
  constexpr std::string_view scene = "Pedestrians crossing";
  MissionController* mission = Mission();
  TakeOver(TruckBody(mission), mission, Needed(camera, scene, "camera"));
  for (const Ref<Transform>& walker : pedestrians)
    if (walker) SetOff(&walker->gameObject(), scene, "pedestrian");
  co_await waits::tenSeconds;
  HandBack(Mission(), trigger);
}

Sequence CutSceneDirector::TruckSpotScene(bool fillAnimation) {
  const std::string_view scene = fillAnimation ? "Petrol fill" : "Starting point";
  MissionController* mission = Mission();
  TakeOver(TruckBody(mission), mission, Needed(camera, scene, "camera"));
  if (fillAnimation && Needed(petrolFill, scene, "petrolFill")) petrolFill->SetEnabled(true);
  if (Needed(truckSpot, scene, "truckSpot")) PlaceTruck(mission, &truckSpot->transform());
  co_await waits::tenSeconds;
  if (petrolFill) petrolFill->SetBool("fill", false);
  HandBack(Mission(), trigger);
  if (MissionController* now = Mission()) now->MissionComplete();
}

Sequence CutSceneDirector::AnimalsCrossingScene() {
  constexpr std::string_view scene = "Animals crossing";
  for (const Ref<GameObject>& animal : deer) SetShown(animal, true);
  MissionController* mission = Mission();
  TakeOver(TruckBody(mission), mission, Needed(camera, scene, "camera"));
  for (const Ref<Transform>& animal : animalPaths)
    if (animal) SetOff(&animal->gameObject(), scene, "animal");
  co_await waits::tenSeconds;
  co_await waits::tenSeconds;
  // The deer stay where their walk took them.
  HandBack(Mission(), trigger);
}

Sequence CutSceneDirector::AccidentViewScene() {
  constexpr std::string_view scene = "Accident view";
  MissionController* mission = Mission();
  TakeOver(TruckBody(mission), mission, Needed(camera, scene, "camera"));
  co_await waits::tenSeconds;
  HandBack(Mission(), trigger);
}

namespace {

// The loading trailer, built with its decks, ramps and slots, stands in for the trailer the truck
// brought: the truck is put where it would tow the loading trailer and its own trailer goes.
void StandBeforeLoadingTrailer(const MissionController* mission, const Ref<GameObject>& loadingTrailer,
                               std::string_view scene) {
  if (!mission || !mission->spawnedVehicle || !Needed(loadingTrailer, scene, "loadingTrailer")) return;
  Transform& truck = mission->spawnedVehicle->transform();
  const Transform& piece = loadingTrailer->transform();
  // The truck keeps its height: it stands on the ground the loading trailer stands on.
  if (const TruckController* controller = mission->playerTruck.get()) {
    const glm::quat rotation = piece.rotation() * glm::inverse(controller->trailerRestRotation);
    glm::vec3 position = piece.position() - rotation * controller->trailerRestPosition;
    position.y = truck.position().y;
    truck.SetPositionAndRotation(position, rotation);
  }
  if (auto* vehicle = mission->spawnedVehicle->GetComponent<VehicleController>()) vehicle->HideTrailer();
  loadingTrailer->SetActive(true);
}

}  // namespace

// The car-loading steps go on from the lowering button.
Sequence CutSceneDirector::CarLoadScene() {
  constexpr std::string_view scene = "Car load";
  MissionController* mission = Mission();
  TakeTruck(mission);
  StandBeforeLoadingTrailer(mission, loadingTrailer, scene);
  FlyAround(mission, scene);
  for (int i = 0; i < 3; ++i) co_await waits::oneSecond;
  if (MissionController* now = Mission()) {
    ShowNeeded(now->carLowerButton, true, scene, "car lowering button");
    ShowNeeded(now->carFinalPositionButton, false, scene, "car final position button");
  }
}

// The camera rides on `camera` (a marker that may itself move with the aeroplane) while the aeroplane
// flies its path.
Sequence CutSceneDirector::AeroplaneScene() {
  constexpr std::string_view scene = "Aeroplane";
  MissionController* mission = Mission();
  TakeOver(TruckBody(mission), mission, Needed(camera, scene, "camera"));
  if (mission && mission->chaseCamera && camera) mission->chaseCamera->transform().SetParent(camera.get());
  if (Needed(path, scene, "path (the aeroplane's PathMover)")) SetOff(path.get(), scene, "aeroplane");
  co_await kAeroplaneHold;
  MissionController* now = Mission();
  if (now && now->chaseCamera) now->chaseCamera->transform().SetParent(nullptr);
  HandBack(now, trigger);
}

// The fire-fighting step goes on from the put-out button; it hides the fire and brings the chase camera
// back.
Sequence CutSceneDirector::CarFireScene() {
  constexpr std::string_view scene = "Car fire";
  MissionController* mission = Mission();
  TakeTruck(mission);
  ShowChaseCamera(mission, false, scene);
  ShowNeeded(fireDressing, true, scene, "fireDressing");
  if (Needed(carSpot, scene, "carSpot")) PlaceTruck(mission, &carSpot->transform());
  if (mission && mission->playerTruck) mission->playerTruck->PutTrailerAtRest();
  if (mission) ShowNeeded(mission->putOutFireButton, true, scene, "put-out-fire button");
  co_return;
}

// The delivery the mission is at (`deliveriesDone`): its view, where the truck stands, its checkpoint
// and the character who comes out for it. The hand-over goes on from the deliver button.
Sequence CutSceneDirector::FoodDeliveryScene() {
  constexpr std::string_view scene = "Food delivery";
  MissionController* mission = Mission();
  const LevelDefinition* level = mission ? mission->level.get() : nullptr;
  if (!level) co_return;  // outside a mission there is nothing to deliver
  const int delivery = mission->deliveriesDone;
  const std::size_t entry = delivery >= 0 ? static_cast<std::size_t>(delivery) : SIZE_MAX;
  const auto what = [delivery](std::string_view list) { return fmt::format("{} entry {}", list, delivery); };
  TakeOver(TruckBody(mission), mission,
           Needed(EntryOf(level->stepCameras, entry), scene, what("stepCameras")));
  if (const Ref<Transform> stop = Needed(EntryOf(level->stepStops, entry), scene, what("stepStops")))
    PlaceTruck(mission, stop.get());
  ShowNeeded(EntryOf(level->checkpoints, entry), false, scene, what("checkpoints"));
  if (mission->playerTruck) mission->playerTruck->PutTrailerAtRest();
  const Ref<GameObject> character = Needed(EntryOf(level->characters, entry), scene, what("characters"));
  co_await waits::oneSecond;
  if (character) SetOff(character.get(), scene, "character");
  co_await kCharacterWalk;
  if (MissionController* now = Mission()) {
    ShowNeeded(now->deliverFoodButton, true, scene, "deliver button");
    if (now->playerTruck) SetDynamic(now->playerTruck->trailer);
  }
}

// The director's own object (the tanker) glides onto the level's end point; the dressing shows for ten
// seconds, then the truck drives on.
Sequence CutSceneDirector::TankerFuelFillScene() {
  constexpr std::string_view scene = "Tanker fuel fill";
  MissionController* mission = Mission();
  TakeTruck(mission);
  ShowChaseCamera(mission, false, scene);
  const LevelDefinition* level = mission ? mission->level.get() : nullptr;
  for (Glide glide(Needed(level ? level->endPos : Ref<Transform>(), scene, "endPos"));
       glide.Advance(transform());)
    co_await nextFrame;
  ShowNeeded(fireDressing, true, scene, "fireDressing");
  co_await waits::tenSeconds;
  MissionController* now = Mission();
  SetKinematic(TruckBody(now), false);
  if (now) SetShown(now->drivingHud, true);
  ShowChaseCamera(now, true, scene);
  SetShown(fireDressing, false);
}

// The truck-loading steps go on from the lowering button.
Sequence CutSceneDirector::TruckLoadScene() {
  constexpr std::string_view scene = "Truck load";
  MissionController* mission = Mission();
  TakeTruck(mission);
  StandBeforeLoadingTrailer(mission, loadingTrailer, scene);
  FlyAround(mission, scene);
  if (mission) {
    ShowNeeded(mission->truckLowerButton, true, scene, "truck lowering button");
    ShowNeeded(mission->carFinalPositionButton, false, scene, "car final position button");
  }
  co_return;
}

}  // namespace truck
