/*
 * Starts the level's staged scene and keeps a second one from overlapping it. A truck entering the
 * cut-scene zone reaches the director through Instance(); StartCutScene() then maps `cutSceneType`
 * to a scene sequence, and Play() announces it and keeps its handle in `playing_`. That handle is
 * what the overlap check reads, so a scene has to be started through Play() for the next request
 * to notice it.
 */
#include "mission/CutSceneDirector.h"

#include "mission/DeveloperKeys.h"
#include "mission/MissionController.h"
#include "mission/TruckController.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"

namespace truck {

// Awake() normally fills the cache; the search covers a call that comes before it or after the
// cached director is gone.
CutSceneDirector* CutSceneDirector::Instance() {
  if (!instance_) instance_ = FindObjectOfType<CutSceneDirector>();
  return instance_.get();
}

void CutSceneDirector::Awake() {
  instance_ = this;
  // The deer only come out for their crossing.
  for (const Ref<GameObject>& deer : deer)
    if (deer) deer->SetActive(false);
}

// The key bypasses EnterCutScene(), so this route neither switches the zone off nor sets
// `truckInCutScene`.
void CutSceneDirector::Update() {
  // Developer shortcut, like the clock's Tab and the truck's N.
  if (DeveloperKeyDown(Key::L)) StartCutScene();
}

void CutSceneDirector::StartCutScene() {
  // A request made during a scene is dropped, not queued.
  if (playing_.running()) {
    log::Info("Cut scene: a scene is playing; the next one waits for another zone");
    return;
  }
  switch (cutSceneType) {
    case CutSceneType::PedestriansCrossing:
      return Play(PedestriansCrossingScene());
    case CutSceneType::PetrolFill:
      return Play(TruckSpotScene(true));
    case CutSceneType::AnimalsCrossing:
      return Play(AnimalsCrossingScene());
    case CutSceneType::AccidentView:
      return Play(AccidentViewScene());
    case CutSceneType::CarLoad:
      return Play(CarLoadScene());
    case CutSceneType::Aeroplane:
      return Play(AeroplaneScene());
    case CutSceneType::StartingPoint:
      return Play(TruckSpotScene(false));
    case CutSceneType::CarFire:
      return Play(CarFireScene());
    case CutSceneType::FoodDelivery:
      return Play(FoodDeliveryScene());
    case CutSceneType::TankerFuelFill:
      return Play(TankerFuelFillScene());
    case CutSceneType::TruckLoad:
      return Play(TruckLoadScene());
  }
  // Each case returns, so only a number outside the enum gets here: a stored 11, say, matches no
  // case, starts nothing and leaves `playing_` as it was.
  log::Error("Cut scene on '{}': no scene of type {}; the truck drives on", gameObject().path(),
             static_cast<std::int32_t>(cutSceneType));
}

void CutSceneDirector::Play(Sequence scene) {
  sceneStarted.Invoke();
  playing_ = StartSequence(std::move(scene));
}

// The truck has reached the level's cut-scene spot: the zone fires once and the scene owns the truck.
void TruckController::EnterCutScene(GameObject& zone) {
  zone.SetActive(false);
  // Set before the director is asked, so the flag is already up when the listeners of
  // `sceneStarted` run.
  if (MissionController* mission = Mission()) mission->truckInCutScene = true;
  if (CutSceneDirector* director = CutSceneDirector::Instance())
    director->StartCutScene();
  else
    log::Error("Cut scene: the level has no cut-scene director");
}

TRUCK_COMPONENT(CutSceneDirector) {
  using C = CutSceneDirector;
  type.Field("cutSceneType", &C::cutSceneType)
      .Field("pedestrians", &C::pedestrians)
      .Field("animalPaths", &C::animalPaths)
      .Field("camera", &C::camera)
      .Field("trigger", &C::trigger)
      .Field("fireDressing", &C::fireDressing)
      .Field("deer", &C::deer)
      .Field("petrolFill", &C::petrolFill)
      .Field("truckSpot", &C::truckSpot)
      .Field("carLoading", &C::carLoading)
      .Field("truckLoading", &C::truckLoading)
      .Field("loadingTrailer", &C::loadingTrailer)
      .Field("carSpot", &C::carSpot)
      .Field("path", &C::path)
      .Op("StartCutScene", &C::StartCutScene);
}

}  // namespace truck
