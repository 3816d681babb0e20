/*
 * Gives mission code access to the current level's definition and connects that definition to
 * content. The component is found by a search on first use and cached, and on creation it passes
 * its health bar choice to the controller's HUD. Two further operations help authors check a
 * template and place its trailer; the running mission's values are plain fields that other code
 * reads directly.
 */
#include "gameplay/LevelInfo.h"

#include "gameplay/GameManager.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"

namespace truck {

TrailerType EffectiveTrailerType(TrailerType stored) {
  // Compared as a number because content may store values that no enumerator names. 7 passes
  // unchanged, while -1 and 12 become OilTanker; 0 fails the range test too but is OilTanker
  // already.
  const auto value = static_cast<std::int32_t>(stored);
  return value >= 1 && value <= 9 ? stored : TrailerType::OilTanker;
}

// A failed search is not remembered, so each call searches again until a level exists. Callers
// must handle null.
LevelInfo* LevelInfo::Instance() {
  if (!instance_) instance_ = Ref<LevelInfo>(FindObjectOfType<LevelInfo>());
  return instance_.get();
}

// Sets the bar both ways, so a level without one also hides a bar left on. With no controller or
// no HealthRef, the HUD stays as it is.
void LevelInfo::Awake() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->HealthRef) gm->HealthRef->SetActive(heathBar);
}

void LevelInfo::CheckOK() {
  // Each of these is switched on by the mission when its time comes; one left on in the template
  // would show from the start.
  const std::pair<const Ref<GameObject>*, const char*> checks[] = {
      {&arrowsObj, "arrow's obj is not disabled for "},
      {&pathTriggersObj, "path trigger's obj is not disabled for "},
      {&parkingPoint, "parking point's obj is not disabled for "},
      {&connectingAnimObj, "connecting anim object is not disabled for "},
  };
  // Empty references are skipped, and nothing is switched off here; the log only names the level's
  // object.
  for (const auto& [object, text] : checks)
    if (*object && (*object)->activeSelf()) log::Info(std::string(text) + gameObject().name());
}

// Every call adds another copy, since earlier ones are not removed.
void LevelInfo::SetTrailer() {
  if (!trailer || !trailerPos) return;
  GameObject* copy = Instantiate(*trailer, trailerPos.get(), false);
  if (!copy) return;
  // Clears whatever local offset and turn the template brought along, so the copy sits exactly on
  // trailerPos. The quaternion is written w first, which makes {1, 0, 0, 0} no rotation. Scale is
  // left alone.
  copy->transform().SetLocalPosition({0, 0, 0});
  copy->transform().SetLocalRotation({1, 0, 0, 0});
}

// The texts are the names level content uses, so odd spellings such as "heathBar" must stay.
TRUCK_COMPONENT(LevelInfo) {
  type.Field("trailerType", &LevelInfo::trailerType)
      .Field("startingVehicleType", &LevelInfo::startingVehicleType)
      .Field("isTrailerEnable", &LevelInfo::isTrailerEnable)
      .Field("levelTime", &LevelInfo::levelTime)
      .Field("levelReward", &LevelInfo::levelReward)
      .Field("containerObjTrailer", &LevelInfo::containerObjTrailer)
      .Field("FuelPump", &LevelInfo::FuelPump)
      .Field("startingreverse", &LevelInfo::startingreverse)
      .Field("showMsgAtStart", &LevelInfo::showMsgAtStart)
      .Field("startingMsg", &LevelInfo::startingMsg)
      .Field("EnvNo", &LevelInfo::EnvNo)
      .Field("startPos", &LevelInfo::startPos)
      .Field("endPos", &LevelInfo::endPos)
      .Field("trailerPos", &LevelInfo::trailerPos)
      .Field("camPos", &LevelInfo::camPos)
      .Field("arrowsObj", &LevelInfo::arrowsObj)
      .Field("connectingAnimObj", &LevelInfo::connectingAnimObj)
      .Field("pathTriggersObj", &LevelInfo::pathTriggersObj)
      .Field("parkingPoint", &LevelInfo::parkingPoint)
      .Field("point", &LevelInfo::point)
      .Field("loadingCar", &LevelInfo::loadingCar)
      .Field("woodenTrailer1", &LevelInfo::woodenTrailer1)
      .Field("FirePatricles", &LevelInfo::FirePatricles)
      .Field("petrualPartical", &LevelInfo::petrualPartical)
      .Field("characters", &LevelInfo::characters)
      .Field("fuelWorkerAnimator", &LevelInfo::fuelWorkerAnimator)
      .Field("trailerAnimator", &LevelInfo::trailerAnimator)
      .Field("endExactpos", &LevelInfo::endExactpos)
      .Field("heathBar", &LevelInfo::heathBar)
      .Field("cameraPositions", &LevelInfo::cameraPositions)
      .Field("vehiclePositions", &LevelInfo::vehiclePositions)
      .Field("checkPoints", &LevelInfo::checkPoints)
      .Field("levelTarget", &LevelInfo::levelTarget)
      .Field("craneAnimator", &LevelInfo::craneAnimator)
      .Field("craneLoadingCamera", &LevelInfo::craneLoadingCamera)
      .Field("craneLoaderObj", &LevelInfo::craneLoaderObj)
      .Field("forkLifterPickObj", &LevelInfo::forkLifterPickObj)
      .Field("pickUpObj", &LevelInfo::pickUpObj)
      .Field("cameraAnimPositions", &LevelInfo::cameraAnimPositions)
      .Field("trailer", &LevelInfo::trailer)
      .Op("CheckOK", &LevelInfo::CheckOK)
      .Op("SetTrailer", &LevelInfo::SetTrailer);
}

}  // namespace truck
