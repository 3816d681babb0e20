// What content may set on the gameplay controller and which of its operations buttons may call.
#include "gameplay/CameraFly.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "core/SceneLoader.h"
#include "platform/object/Registry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "world/M_CarController.h"

namespace truck {

// Each entry ties a text name to a member pointer. The text is what content refers to, so
// spellings such as "carFinalpostion", "disattached" and "EviormentLoadd" have to stay exactly as
// they are, even if the C++ member is renamed. A changed text no longer matches content that was
// saved with the old one. Members that the mission works out while it runs, such as isGameOver,
// currentLevel, vehicleObj and velocity, are not listed and so cannot be set from here.
TRUCK_COMPONENT(GameManager) {
  using G = GameManager;
  // Many of these references may be left empty: the outcome code tests panels, texts and the
  // camera before using them, and LeaveTo loads the scene directly when there is no loading panel.
  // resetTime is a starting value as well as running state: content that sets it to 10 makes
  // ResetCar ignore calls until the clock reaches 10. Among the operations, MissionFail and
  // SendGameAnalyticsEvent take a number, so a caller has to supply it; for MissionFail, 0 gives
  // "Level Failed" and anything else "Time's Up". The sequences themselves are not listed and are
  // started by the methods that own them.
  type.Field("rain", &G::rain)
      .Field("CarainRef", &G::CarainRef)
      .Field("pausePanel", &G::pausePanel)
      .Field("gameplayPanel", &G::gameplayPanel)
      .Field("missionCompletePanel", &G::missionCompletePanel)
      .Field("missionFailPanel", &G::missionFailPanel)
      .Field("messagePanel", &G::messagePanel)
      .Field("objectivePanel", &G::objectivePanel)
      .Field("ControlsPanel", &G::ControlsPanel)
      .Field("startPanel", &G::startPanel)
      .Field("loadingPanel", &G::loadingPanel)
      .Field("confettiObj", &G::confettiObj)
      .Field("attachTrailerButton", &G::attachTrailerButton)
      .Field("craneLowerButton", &G::craneLowerButton)
      .Field("craneRotateButton", &G::craneRotateButton)
      .Field("fuelButton", &G::fuelButton)
      .Field("disattached", &G::disattached)
      .Field("attached", &G::attached)
      .Field("carLowerButton", &G::carLowerButton)
      .Field("carUpperButton", &G::carUpperButton)
      .Field("truckLowerButton", &G::truckLowerButton)
      .Field("truckUpperButton", &G::truckUpperButton)
      .Field("refuelTankerButton", &G::refuelTankerButton)
      .Field("openBottomRampButton", &G::openBottomRampButton)
      .Field("lifterUpButton", &G::lifterUpButton)
      .Field("lifterDownButton", &G::lifterDownButton)
      .Field("carFinalpostion", &G::carFinalpostion)
      .Field("carfire", &G::carfire)
      .Field("fooddilvery", &G::fooddilvery)
      .Field("coinsCutAnim", &G::coinsCutAnim)
      .Field("HealthRef", &G::HealthRef)
      .Field("healthBar", &G::healthBar)
      .Field("messagetext", &G::messagetext)
      .Field("LevelNo", &G::LevelNo)
      .Field("lifterFillBar", &G::lifterFillBar)
      .Field("timerText", &G::timerText)
      .Field("coinsTextGameover", &G::coinsTextGameover)
      .Field("levelCompleteRewardText", &G::levelCompleteRewardText)
      .Field("coinsTextGameComplete", &G::coinsTextGameComplete)
      .Field("failReasonText", &G::failReasonText)
      .Field("failText", &G::failText)
      .Field("parkingFillBar", &G::parkingFillBar)
      .Field("tripleRewardButton", &G::tripleRewardButton)
      .Field("fuelFillBar", &G::fuelFillBar)
      .Field("refulerTankerBar", &G::refulerTankerBar)
      .Field("waterBar", &G::waterBar)
      .Field("gear", &G::gear)
      .Field("chaseCamera", &G::chaseCamera)
      .Field("cameraFly", &G::cameraFly)
      .Field("levelsString", &G::levelsString)
      .Field("trucksString", &G::trucksString)
      .Field("SceneLoaderObj", &G::SceneLoaderObj)
      .Field("checkPointMat", &G::checkPointMat)
      .Field("resetTime", &G::resetTime)
      .Op("closeTutorial", &G::closeTutorial)
      .Op("Controls", &G::Controls)
      .Op("StartGame", &G::StartGame)
      .Op("Steering", &G::Steering)
      .Op("Arrows", &G::Arrows)
      .Op("TiltSetting", &G::TiltSetting)
      .Op("EviormentLoadd", &G::EviormentLoadd)
      .Op("ShowMessagePanel", &G::ShowMessagePanel)
      .Op("MissionComplete", &G::MissionComplete)
      .Op("MissionFail", &G::MissionFail)
      .Op("WaterEnter", &G::WaterEnter)
      .Op("CopKilled", &G::CopKilled)
      .Op("RewardUser", &G::RewardUser)
      .Op("SendGameAnalyticsEvent", &G::SendGameAnalyticsEvent)
      .Op("Pause", &G::Pause)
      .Op("Resume", &G::Resume)
      .Op("Home", &G::Home)
      .Op("Restart", &G::Restart)
      .Op("Next", &G::Next)
      .Op("ResetCar", &G::ResetCar)
      .Op("WatchVideoFor3xCoins", &G::WatchVideoFor3xCoins)
      .Op("WatchVideoForSkipLevel", &G::WatchVideoForSkipLevel)
      .Op("AttachTrailer", &G::AttachTrailer)
      .Op("DisAttach", &G::DisAttach)
      .Op("Attach", &G::Attach)
      .Op("LowerCrane", &G::LowerCrane)
      .Op("RotateCrane", &G::RotateCrane)
      .Op("FillFuel", &G::FillFuel)
      .Op("RefuelTanker", &G::RefuelTanker)
      .Op("CarFire", &G::CarFire)
      .Op("Fooddilvery", &G::Fooddilvery)
      .Op("LifterUpButtonDown", &G::LifterUpButtonDown)
      .Op("LifterUpButtonUp", &G::LifterUpButtonUp)
      .Op("LifterDownButtonDown", &G::LifterDownButtonDown)
      .Op("LifterDownButtonUp", &G::LifterDownButtonUp)
      .Op("ParkedAtPickPoint", &G::ParkedAtPickPoint);
}

// There is nothing to set or call: the component does its work in Awake, and the empty entry only
// makes the type known to the registry.
TRUCK_COMPONENT(EnviormentLoading) {}

// No operation is listed, since the bar drives itself from Update, and OnEnable empties it each
// time.
TRUCK_COMPONENT(healthBarHandler) {
  // HealthBarImage may be left empty if an Image sits on the same object, because Awake then picks
  // that one up. Without PercentageText the bar still fills, just without a label.
  type.Field("HealthBarImage", &healthBarHandler::HealthBarImage)
      .Field("PercentageText", &healthBarHandler::PercentageText)
      .Field("Health", &healthBarHandler::Health)
      .Field("maxHealth", &healthBarHandler::maxHealth);
}

}  // namespace truck
