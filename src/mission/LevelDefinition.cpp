/*
 * Gives other code access to the current level's definition and carries out the few actions the
 * definition has itself. Instance caches the component it finds, while Awake passes the health bar
 * choice to the mission controller if one is already registered. CheckTemplate and PlaceTrailer
 * are authoring operations, registered by name next to the fields that level content fills in.
 */
#include "mission/LevelDefinition.h"

#include "mission/MissionController.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"

namespace truck {

TrailerType EffectiveTrailerType(TrailerType stored) {
  const auto value = static_cast<std::int32_t>(stored);
  // The result can index the truck's trailer slots directly: 4 stays 4, while -1, 0 and 10 all
  // give OilTanker, which is slot 0.
  return value >= 1 && value < kTrailerTypes ? stored : TrailerType::OilTanker;
}

LevelDefinition* LevelDefinition::Instance() {
  // If the search finds nothing the cache stays empty, so the caller gets null and the next call
  // searches again.
  if (!instance_) instance_ = Ref<LevelDefinition>(FindObjectOfType<LevelDefinition>());
  return instance_.get();
}

void LevelDefinition::Awake() {
  MissionController* mission = MissionController::instance.get();
  // The flag is written both ways, so a panel left on by an earlier state is hidden for a level
  // without a health bar.
  if (mission && mission->healthPanel) mission->healthPanel->SetActive(showsHealthBar);
}

void LevelDefinition::CheckTemplate() {
  // Each of these is switched on by the mission when its time comes; one left on in the template
  // would show from the start.
  const std::pair<const Ref<GameObject>*, const char*> checks[] = {
      {&arrows, "arrow's obj is not disabled for "},
      {&pathZones, "path trigger's obj is not disabled for "},
      {&parkingPoint, "parking point's obj is not disabled for "},
      {&couplingRig, "connecting anim object is not disabled for "},
  };
  // The table holds pointers to the references, so each is read in place. Unset references are
  // skipped, since a level need not use every object. The test looks at the object's own active
  // flag, so one that is switched on under an inactive parent is still reported.
  for (const auto& [object, text] : checks)
    if (*object && (*object)->activeSelf()) log::Info(std::string(text) + gameObject().name());
}

void LevelDefinition::PlaceTrailer() {
  // Both the template and the marker are required; with either unset nothing is created.
  if (!trailerTemplate || !trailerPos) return;
  GameObject* copy = Instantiate(*trailerTemplate, trailerPos.get(), false);
  if (!copy) return;
  // The copy may bring the template's own offset and turn with it, so both are cleared to make it
  // sit exactly on the marker. The rotation is written with w first, which makes it the identity.
  // Scale is left as it is.
  copy->transform().SetLocalPosition({0, 0, 0});
  copy->transform().SetLocalRotation({1, 0, 0, 0});
}

TRUCK_COMPONENT(LevelDefinition) {
  using L = LevelDefinition;
  // The quoted names are what level content refers to, so changing one breaks the levels that set
  // it, while the C++ member can be renamed freely. A new field needs an entry here before content
  // can set it.
  type.Field("trailerType", &L::trailerType)
      .Field("vehicleType", &L::vehicleType)
      .Field("startsWithTrailer", &L::startsWithTrailer)
      .Field("timeLimit", &L::timeLimit)
      .Field("levelReward", &L::levelReward)
      .Field("startsInReverse", &L::startsInReverse)
      .Field("showsStartMessage", &L::showsStartMessage)
      .Field("startMessage", &L::startMessage)
      .Field("environment", &L::environment)
      .Field("showsHealthBar", &L::showsHealthBar)
      .Field("deliveries", &L::deliveries)
      .Field("forkLoad", &L::forkLoad)
      .Field("craneCargo", &L::craneCargo)
      .Field("chaseCameraHeight", &L::chaseCameraHeight)
      .Field("chaseCameraDistance", &L::chaseCameraDistance)
      .Field("couplingCompletesMission", &L::couplingCompletesMission)
      .Field("cutSceneHoldsTruck", &L::cutSceneHoldsTruck)
      .Field("nextGoesToMenuForNewPlayers", &L::nextGoesToMenuForNewPlayers)
      .Field("completionUnlocksNext", &L::completionUnlocksNext)
      .Field("skipMovesOn", &L::skipMovesOn)
      .Field("startPos", &L::startPos)
      .Field("endPos", &L::endPos)
      .Field("pickUpPose", &L::pickUpPose)
      .Field("stopCamera", &L::stopCamera)
      .Field("craneSpot", &L::craneSpot)
      .Field("trailerPos", &L::trailerPos)
      .Field("parkedTrailer", &L::parkedTrailer)
      .Field("droppedTrailer", &L::droppedTrailer)
      .Field("fuelPump", &L::fuelPump)
      .Field("arrows", &L::arrows)
      .Field("couplingRig", &L::couplingRig)
      .Field("pathZones", &L::pathZones)
      .Field("parkingPoint", &L::parkingPoint)
      .Field("loadingCar", &L::loadingCar)
      .Field("fire", &L::fire)
      .Field("fuelStream", &L::fuelStream)
      .Field("characters", &L::characters)
      .Field("fuelAttendant", &L::fuelAttendant)
      .Field("trailerAnimator", &L::trailerAnimator)
      .Field("stepCameras", &L::stepCameras)
      .Field("stepStops", &L::stepStops)
      .Field("forkPickUp", &L::forkPickUp)
      .Field("checkpoints", &L::checkpoints)
      .Field("craneAnimator", &L::craneAnimator)
      .Field("craneCamera", &L::craneCamera)
      .Field("craneHeldLoad", &L::craneHeldLoad)
      .Field("flyBySegments", &L::flyBySegments)
      .Field("trailerTemplate", &L::trailerTemplate)
      .Op("CheckTemplate", &L::CheckTemplate)
      .Op("PlaceTrailer", &L::PlaceTrailer);
}

}  // namespace truck
