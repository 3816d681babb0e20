/*
 * Sets up the trailer a level asks for and turns hurdle hits into lost health and, in the end, a
 * failed mission. Start maps the level's trailer type to one of the truck's slots, hitches it and
 * records its local pose, which SetTrailerDefaultPos later restores. A hurdle hit closes a guard
 * that the HurdleRearm sequence opens again. The mission and its level are looked up at each use
 * and may be missing, so callers check for null.
 */
#include "world/M_CarController.h"

#include "core/StaticObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "platform/input/Input.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

// Searches the scene only while the cached reference is empty; the result is still nullptr when
// there is no truck.
M_CarController* M_CarController::Instance() {
  if (!instance_) instance_ = Ref<M_CarController>(FindObjectOfType<M_CarController>());
  return instance_.get();
}

GameManager* M_CarController::Mission() {
  return GameManager::instance.get();
}

LevelInfo* M_CarController::Level() {
  GameManager* gm = Mission();
  return gm ? gm->levelInfo.get() : nullptr;
}

Rigidbody* M_CarController::body() const {
  return GetComponent<Rigidbody>();
}

VehicleController* M_CarController::vehicle() const {
  return GetComponent<VehicleController>();
}

// The shake receiver on the gameplay camera, else the first one in the scene.
static CameraShake* CameraShakeOf(const GameManager* gm) {
  // A chase camera without a shake component also falls through to the search.
  if (gm && gm->chaseCamera)
    if (auto* shake = gm->chaseCamera->GetComponent<CameraShake>()) return shake;
  return FindObjectOfType<CameraShake>();
}

// A truck already cached keeps its place; a second one waking does not replace it.
void M_CarController::Awake() {
  if (!instance_) instance_ = Ref<M_CarController>(this);
}

// The slot used for each trailer type; anything unknown tows the oil tanker.
static Ref<GameObject> SlotFor(const M_CarController& truck, TrailerType type) {
  switch (EffectiveTrailerType(type)) {
    case TrailerType::Cargo:
      return truck.cargoTrailer;
    case TrailerType::CarLoader:
      return truck.carLoaderTrailer;
    case TrailerType::Loader:
      return truck.loaderTrailer;
    case TrailerType::TransportTrailer:
      return truck.transportTrailer;
    case TrailerType::WoodenTrailer:
      return truck.woodenTrailer;
    case TrailerType::FirbargradeTrailer:
      return truck.firbargradeTrailer;
    case TrailerType::BoxLoadertrailer:
      return truck.BoxLoadertrailer;
    case TrailerType::FireLoaderTrailer:
      return truck.FireLoaderTrailer;
    case TrailerType::ForLifteTrailer:
      return truck.ForlifteTrailer;
    // Leaves the switch, so the oil tanker and any value without a case share the final return.
    case TrailerType::OilTanker:
      break;
  }
  return truck.oilTankerTrailer;
}

void M_CarController::Start() {
  // Set before the level check, so a truck outside a mission starts with full health as well.
  health = maxHealth;
  // Outside a mission (the showroom) there is no level and the truck keeps its trailer as it is.
  const LevelInfo* level = Level();
  if (!level) return;
  trailer = SlotFor(*this, level->trailerType);
  // A slot left empty in the content ends the set-up here, and the resting pose keeps its
  // defaults.
  if (!trailer) return;
  // Hitched even when the level starts without it, so that showing it later brings it back in tow.
  ShowTrailerSlot(trailer);
  if (!level->isTrailerEnable) trailer->SetActive(false);
  // Taken after hitching, and in local space, so the pose is relative to the trailer's parent and
  // holds wherever the truck has driven.
  startPos = trailer->transform().localPosition();
  startRot = trailer->transform().localRotation();
}

void M_CarController::Update() {
  // Developer shortcut: straight to the level's end point.
  if (!Input::Current().GetKeyDown(Key::N)) return;
  const LevelInfo* level = Level();
  if (!level || !level->endPos) return;
  transform().SetPositionAndRotation(level->endPos->position(), level->endPos->rotation());
}

// Makes `slot` the vehicle controller's trailer and has the controller show it. Without a vehicle
// controller the object is only switched on, not hitched.
void M_CarController::ShowTrailerSlot(const Ref<GameObject>& slot) {
  if (!slot) return;
  VehicleController* vc = vehicle();
  if (!vc) {
    slot->SetActive(true);
    return;
  }
  // ShowTrailer takes no argument, so the slot has to be assigned before the call.
  vc->trailer = slot;
  vc->ShowTrailer();
}

void M_CarController::ShowTrailer() {
  ShowTrailerSlot(trailer);
}

void M_CarController::SetTrailerDefaultPos() {
  if (!trailer) return;
  // Made kinematic before the move, so that forces and joints do not pull the trailer off the pose
  // being set. Nothing in this method turns physics back on.
  if (auto* rb = trailer->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
  trailer->transform().SetLocalPosition(startPos);
  trailer->transform().SetLocalRotation(startRot);
}

void M_CarController::TrailerConnected() {
  if (!trailer) return;
  // Parented to the mission's vehicle object, the trailer moves along with it even while inactive.
  // Without a mission or a vehicle object the parent stays as it was, and the remaining steps
  // still run.
  if (GameManager* gm = Mission(); gm && gm->vehicleObj)
    trailer->transform().SetParent(&gm->vehicleObj->transform());
  if (cameraOccluder) cameraOccluder->SetActive(true);
  trailer->SetActive(false);
}

void M_CarController::OnCollisionEnter(const Collision& collision) {
  // The guard makes a scrape along a hurdle, or several contacts in quick succession, cost one
  // point instead of one per contact.
  if (!collision.CompareTag(StaticObjects::HurdleTag) || !canCollideHurdle) return;
  canCollideHurdle = false;
  --health;
  GameManager* gm = Mission();
  // The casts keep the fraction, which integer division would drop: with a maxHealth of 4, the
  // first hit leaves 3 and fills the bar to 0.75. A maxHealth of 0 gives an empty bar instead of a
  // division by zero.
  if (gm && gm->healthBar)
    gm->healthBar->fillAmount =
        maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0;
  if (CameraShake* shake = CameraShakeOf(gm)) shake->Shake(kHurdleShake);
  // Tested after the bar is updated, so the last hit still shows. Without a game manager health
  // goes on falling and no mission fails.
  if (health <= 0 && gm) gm->MissionFail(static_cast<int>(MissionFailReason::LevelFailed));
  StartSequence(HurdleRearm());
}

Sequence M_CarController::HurdleRearm() {
  // Three waits of one second each, matching kHurdleGuardSeconds; hits during them change neither
  // health nor the bar, and they do not extend the guard.
  for (int i = 0; i < kHurdleGuardSeconds; ++i) co_await StaticObjects::waitOneSecond;
  canCollideHurdle = true;
}

// `health`, `startPos`, `startRot`, `lifterTotalDistance` and `canCollideHurdle` are not
// registered as fields: they are worked out while the game runs, whereas `maxHealth` comes from
// content.
TRUCK_COMPONENT(M_CarController) {
  type.Field("isPicked", &M_CarController::isPicked)
      .Field("isParked", &M_CarController::isParked)
      .Field("lifterObj", &M_CarController::lifterObj)
      .Field("lifterUpPos", &M_CarController::lifterUpPos)
      .Field("lifterDownPos", &M_CarController::lifterDownPos)
      .Field("forklifterBox", &M_CarController::forklifterBox)
      .Field("forklifterCar", &M_CarController::forklifterCar)
      .Field("forklifterCarSecond", &M_CarController::forklifterCarSecond)
      .Field("trailer", &M_CarController::trailer)
      .Field("cameraOccluder", &M_CarController::cameraOccluder)
      .Field("containerObj", &M_CarController::containerObj)
      .Field("pipe", &M_CarController::pipe)
      .Field("woodbox", &M_CarController::woodbox)
      .Field("oilTankerTrailer", &M_CarController::oilTankerTrailer)
      .Field("woodenTrailer", &M_CarController::woodenTrailer)
      .Field("cargoTrailer", &M_CarController::cargoTrailer)
      .Field("carLoaderTrailer", &M_CarController::carLoaderTrailer)
      .Field("loaderTrailer", &M_CarController::loaderTrailer)
      .Field("BoxLoadertrailer", &M_CarController::BoxLoadertrailer)
      .Field("firbargradeTrailer", &M_CarController::firbargradeTrailer)
      .Field("FireLoaderTrailer", &M_CarController::FireLoaderTrailer)
      .Field("ForlifteTrailer", &M_CarController::ForlifteTrailer)
      .Field("transportTrailer", &M_CarController::transportTrailer)
      .Field("SteelPipes", &M_CarController::SteelPipes)
      .Field("maxHealth", &M_CarController::maxHealth)
      .Field("tyres", &M_CarController::tyres)
      .Op("SetTrailerDefaultPos", &M_CarController::SetTrailerDefaultPos)
      .Op("TrailerConnected", &M_CarController::TrailerConnected)
      .Op("ShowTrailer", &M_CarController::ShowTrailer)
      .Op("PlayCraneAnimation", &M_CarController::PlayCraneAnimation)
      .Op("PlayRotateAnimation", &M_CarController::PlayRotateAnimation);
}

}  // namespace truck
