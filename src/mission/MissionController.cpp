// The mission controller's registration (what content may set and which operations buttons may call)
// and the small helpers the mission's files share.
#include "mission/MissionController.h"

#include "core/SceneLoader.h"
#include "mission/FlyByCamera.h"
#include "mission/LevelDefinition.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

namespace mission {

// Returns a copy, so the result does not depend on the list staying unchanged. With three names,
// index 2 gives the last one, while 3 and -1 give an empty string. The sign is tested first
// because the cast would turn -1 into a huge unsigned number. A caller cannot tell an index
// outside the list from an entry that is itself empty.
std::string At(const std::vector<std::string>& list, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

// Loads the template by path, then clones it into the scene of the owner component rather than
// whichever scene is active. The caller gets a plain pointer to an object that lives in that
// scene, so it must not delete it, and code that keeps it for long should hold a Ref instead.
GameObject* SpawnTemplate(const Component& owner, const std::string& resourcePath, const Transform* at) {
  const GameObject* original = Resources::Current().Load(resourcePath);
  // A failed load ends here, so callers have to test the result before using it.
  if (!original) return nullptr;
  // Into the controller's own scene: while the gameplay scene is still being set up the previous scene
  // may be the active one, and what is spawned must end with the mission.
  Scene* scene = owner.gameObject().scene();
  // An owner that belongs to no scene offers no target for the clone, so the plain Instantiate is
  // used.
  if (!scene) return Instantiate(*original);
  // The callback places the clone by world position and rotation and leaves its scale alone;
  // without a pose it changes nothing. It captures the pointer itself, not the pose, so the marker
  // has to stay alive until the call has used it.
  return CloneInto(World::Current(), *original, *scene, nullptr, [at](Transform& t) {
    if (at) t.SetPositionAndRotation(at->position(), at->rotation());
  });
}

// Looks the vehicle up afresh on each call and keeps no cache of its own. An empty result covers
// both a missing controller and a vehicle that has not spawned yet, so a caller such as
// MinimapCamera can simply ask again each frame until it gets one.
Ref<Transform> SpawnedVehicle() {
  MissionController* mission = MissionController::instance.get();
  // Both references are tested before the vehicle is dereferenced, as the controller exists for
  // some time before SpawnVehicleAndStart has given it a vehicle.
  if (mission && mission->spawnedVehicle) return Ref<Transform>(&mission->spawnedVehicle->transform());
  return {};
}

}  // namespace mission

// Run-time state such as level, spawnedVehicle, secondsLeft and missionOver is left out on purpose
// of this list: the mission fills it in while running, and content has no say in it.
// SpawnVehicleAndStart is likewise not an operation; EnvironmentReady calls it directly, and
// content gets SpawnIfEnvironmentReady, which checks for the city first. The timed sequences are
// not listed either, as they have to be started through StartSequence.
TRUCK_COMPONENT(MissionController) {
  using G = MissionController;
  // Each quoted name is the link between content and a member, so it must stay the same when the
  // member is renamed. Some operations take an argument: ShowMessage a text, MissionFail and
  // SendProgressionEvent a plain int that stands for their enum values. The fork operations come
  // in pairs, and a held button needs both: the press stores the sequence handle that the release
  // stops, so with only the press bound the fork would travel on to its end position.
  type.Field("rain", &G::rain)
      .Field("turningCrane", &G::turningCrane)
      .Field("pausePanel", &G::pausePanel)
      .Field("drivingHud", &G::drivingHud)
      .Field("missionCompletePanel", &G::missionCompletePanel)
      .Field("missionFailPanel", &G::missionFailPanel)
      .Field("messagePanel", &G::messagePanel)
      .Field("objectivePanel", &G::objectivePanel)
      .Field("controlsPanel", &G::controlsPanel)
      .Field("tutorialPanel", &G::tutorialPanel)
      .Field("loadingPanel", &G::loadingPanel)
      .Field("confetti", &G::confetti)
      .Field("coupleTrailerButton", &G::coupleTrailerButton)
      .Field("craneLowerButton", &G::craneLowerButton)
      .Field("craneRotateButton", &G::craneRotateButton)
      .Field("fillFuelButton", &G::fillFuelButton)
      .Field("dropTrailerPanel", &G::dropTrailerPanel)
      .Field("takeOverTrailerPanel", &G::takeOverTrailerPanel)
      .Field("carLowerButton", &G::carLowerButton)
      .Field("carUpperButton", &G::carUpperButton)
      .Field("truckLowerButton", &G::truckLowerButton)
      .Field("truckUpperButton", &G::truckUpperButton)
      .Field("refuelTankerButton", &G::refuelTankerButton)
      .Field("openBottomRampButton", &G::openBottomRampButton)
      .Field("liftForkButton", &G::liftForkButton)
      .Field("lowerForkButton", &G::lowerForkButton)
      .Field("carFinalPositionButton", &G::carFinalPositionButton)
      .Field("putOutFireButton", &G::putOutFireButton)
      .Field("deliverFoodButton", &G::deliverFoodButton)
      .Field("coinsDeductedAnimation", &G::coinsDeductedAnimation)
      .Field("healthPanel", &G::healthPanel)
      .Field("healthBar", &G::healthBar)
      .Field("messageText", &G::messageText)
      .Field("levelText", &G::levelText)
      .Field("forkBar", &G::forkBar)
      .Field("clockText", &G::clockText)
      .Field("failCoinsText", &G::failCoinsText)
      .Field("rewardText", &G::rewardText)
      .Field("completeCoinsText", &G::completeCoinsText)
      .Field("failReasonText", &G::failReasonText)
      .Field("failCaption", &G::failCaption)
      .Field("pickUpBar", &G::pickUpBar)
      .Field("tripleRewardButton", &G::tripleRewardButton)
      .Field("fuelBar", &G::fuelBar)
      .Field("tankerBar", &G::tankerBar)
      .Field("waterBar", &G::waterBar)
      .Field("gear", &G::gear)
      .Field("chaseCamera", &G::chaseCamera)
      .Field("flyBy", &G::flyBy)
      .Field("levelNames", &G::levelNames)
      .Field("truckNames", &G::truckNames)
      .Field("environmentLoader", &G::environmentLoader)
      .Field("scrollingMarkers", &G::scrollingMarkers)
      .Field("nextResetTime", &G::nextResetTime)
      .Op("CloseTutorial", &G::CloseTutorial)
      .Op("CloseControls", &G::CloseControls)
      .Op("StartDriving", &G::StartDriving)
      .Op("SteerWithWheel", &G::SteerWithWheel)
      .Op("SteerWithButtons", &G::SteerWithButtons)
      .Op("SteerWithTilt", &G::SteerWithTilt)
      .Op("SpawnIfEnvironmentReady", &G::SpawnIfEnvironmentReady)
      .Op("ShowMessage", &G::ShowMessage)
      .Op("MissionComplete", &G::MissionComplete)
      .Op("MissionFail", &G::MissionFail)
      .Op("FailInWater", &G::FailInWater)
      .Op("FailForOfficerRunOver", &G::FailForOfficerRunOver)
      .Op("PayRewardedOffer", &G::PayRewardedOffer)
      .Op("SendProgressionEvent", &G::SendProgressionEvent)
      .Op("Pause", &G::Pause)
      .Op("Resume", &G::Resume)
      .Op("Home", &G::Home)
      .Op("Restart", &G::Restart)
      .Op("Next", &G::Next)
      .Op("ResetTruck", &G::ResetTruck)
      .Op("WatchVideoForTripleCoins", &G::WatchVideoForTripleCoins)
      .Op("WatchVideoForSkipLevel", &G::WatchVideoForSkipLevel)
      .Op("CoupleTrailer", &G::CoupleTrailer)
      .Op("DropTrailer", &G::DropTrailer)
      .Op("TakeOverTrailer", &G::TakeOverTrailer)
      .Op("LowerCrane", &G::LowerCrane)
      .Op("RotateCrane", &G::RotateCrane)
      .Op("FillFuel", &G::FillFuel)
      .Op("RefuelTanker", &G::RefuelTanker)
      .Op("PutOutFire", &G::PutOutFire)
      .Op("DeliverFood", &G::DeliverFood)
      .Op("LiftForkPressed", &G::LiftForkPressed)
      .Op("LiftForkReleased", &G::LiftForkReleased)
      .Op("LowerForkPressed", &G::LowerForkPressed)
      .Op("LowerForkReleased", &G::LowerForkReleased)
      .Op("ParkedAtPickPoint", &G::ParkedAtPickPoint)
      .Op("LowerCarDeck", &G::LowerCarDeck)
      .Op("RaiseCarDeck", &G::RaiseCarDeck)
      .Op("OpenBottomRamp", &G::OpenBottomRamp)
      .Op("CarDeckFinalPosition", &G::CarDeckFinalPosition)
      .Op("LowerTruckLoader", &G::LowerTruckLoader)
      .Op("RaiseTruckLoader", &G::RaiseTruckLoader)
      .Op("UpperDeckLoaded", &G::UpperDeckLoaded);
}

}  // namespace truck
