// Mission set-up, the mission clock, the distance sampler and the HUD messages.
#include "gameplay/GameManager.h"

#include <fmt/format.h>
#include <cmath>

#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/SoundManager.h"
#include "core/StaticObjects.h"
#include "gameplay/CameraFly.h"
#include "gameplay/LevelInfo.h"
#include "core/SceneLoader.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ChaseCameraSettings.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "world/M_CarController.h"

namespace truck {

using namespace mission;

namespace {

// Chase-camera overrides of the levels whose streets need a higher or farther view.
struct CameraOverride {
  // Zero-based level index, compared with currentLevel; the HUD shows it plus one, so entry 2 is
  // "LEVEL: 3".
  std::int32_t level;
  float height;
  float distance;  // < 0: the vehicle's own
};
constexpr CameraOverride kCameraOverrides[] = {
    {2, 7.38f, -1}, {11, 7.38f, -1}, {16, 8.0f, 20.0f}, {20, 6.66f, -1}, {24, 8.0f, -1},
};

}  // namespace

GameManager* GameManager::Instance() {
  // A search that finds nothing leaves cached_ empty, so the next call searches again.
  if (!cached_) cached_ = FindObjectOfType<GameManager>();
  return cached_.get();
}

// Prepares the mission up to the request for the city scene and leaves the vehicle, clock and
// intro to ObjectsToInstanciate. A missing level template or city scene ends the set-up early and
// returns to the main menu.
void GameManager::Awake() {
  SetShown(rain, false);
  ProgressStore::MarkTutorialSeen();
  if (chaseCamera) chaseCamera->gameObject().SetActive(true);
  Engine::Current().app().SetKeepScreenOn(true);
  // Registered before the level template is spawned, so that components created with it can
  // already find the controller.
  instance = this;
  // A rewarded video watched during the mission pays the offer chosen on the result screen.
  CoinWallet::SetMissionRewardHandler([] {
    // Goes through instance instead of capturing this, so a reward arriving without a registered
    // controller does nothing.
    if (GameManager* gm = instance.get()) gm->RewardUser();
  });
  Time::SetTimeScale(1);
  currentLevel = ProgressStore::CurrentLevel();
  currentVehicle = ProgressStore::CurrentTruck();
  startCoins = CoinBalance();

  // An index outside the list yields an empty name and ends in the same error path as a missing
  // template.
  const std::string levelName = At(levelsString, currentLevel);
  GameObject* level = levelName.empty() ? nullptr : SpawnTemplate(*this, "Levels/" + levelName);
  levelInfo = level ? level->GetComponent<LevelInfo>() : nullptr;
  if (!levelInfo) {
    // A level the build has no template for would leave the scene without a mission.
    log::Error("No level template \"Levels/{}\" for level index {}; back to the main menu", levelName,
               currentLevel);
    LeaveTo("MainMenu");
    return;
  }

  // The gameplay scene cannot point into a level that is made at run time: a level whose crane is driven
  // by the truck's crane zone brings that crane as its child "Carain".
  if (!CarainRef)
    if (Transform* crane = level->transform().Find(kCarainChild)) CarainRef = &crane->gameObject();

  const std::string environment = "City_" + std::to_string(levelInfo->EnvNo);
  if (!Resources::Current().SceneExists(environment)) {
    log::Error("No environment scene \"{}\" for level index {}; back to the main menu", environment,
               currentLevel);
    LeaveTo("MainMenu");
    return;
  }
  if (SceneLoaderObj) {
    SceneLoaderObj->sceneName = environment;
    SceneLoaderObj->gameObject().SetActive(true);
    // Additive loading keeps this scene, with the controller and the level just spawned, beside
    // the city.
    SceneLoaderObj->LoadScene(environment, LoadSceneMode::Additive);
  }
  // The camera stays free for the intro; Controls or OnCameraAnimEnd lets it follow the vehicle
  // again.
  if (chaseCamera) chaseCamera->SetFollowing(false);
}

void GameManager::OnDestroy() {
  // Playing time counts from the spawn; a scene left before it played nothing.
  if (spawned_) CalculateGameTime();
  // Only the registered controller clears the registration, so one destroyed late cannot remove
  // its successor or the successor's reward handler.
  if (instance.get() == this) {
    instance.Reset();
    CoinWallet::SetMissionRewardHandler(nullptr);
  }
}

void GameManager::EviormentLoadd() {
  if (IsEnviormentLoaded) ObjectsToInstanciate();
}

void GameManager::ObjectsToInstanciate() {
  if (!levelInfo) return;
  LevelInfo& level = *levelInfo;

  std::string truckPath;
  // A type other than these two leaves the path empty: no vehicle is spawned, and the steps below
  // check for that.
  if (level.startingVehicleType == VehicleType::Forlifter)
    truckPath = "Trucks/Forklifter";
  else if (level.startingVehicleType == VehicleType::Truck)
    truckPath = "Trucks/" + At(trucksString, currentVehicle);
  if (!truckPath.empty() && level.startPos) {
    vehicleObj = SpawnTemplate(*this, truckPath, &*level.startPos);
    if (!vehicleObj) log::Error("No vehicle template \"{}\" for level index {}", truckPath, currentLevel);
  }

  // The camera settings the vehicle carries, raised or pulled back for some levels; without any the
  // camera's own are adjusted.
  auto* cameraSettings = vehicleObj ? vehicleObj->GetComponent<ChaseCameraSettings>() : nullptr;
  for (const CameraOverride& o : kCameraOverrides) {
    if (o.level != currentLevel) continue;
    if (cameraSettings) {
      cameraSettings->height = o.height;
      if (o.distance >= 0) cameraSettings->distance = o.distance;
    } else if (chaseCamera) {
      chaseCamera->SetHeightAndDistance(o.height, o.distance < 0 ? chaseCamera->distance : o.distance);
    }
  }

  if (vehicleObj) {
    carController = vehicleObj->GetComponent<M_CarController>();
    if (chaseCamera) chaseCamera->SetTarget(&vehicleObj->transform());
    // The driving HUD's input drives the truck: its buttons, the keys and a pad all land there.
    auto* hudInput = gameplayPanel ? gameplayPanel->GetComponent<DrivingInput>() : nullptr;
    if (auto* vehicle = vehicleObj->GetComponent<VehicleController>(); vehicle && hudInput)
      vehicle->input = hudInput;
  }

  spawned_ = true;
  // Filled before the clock sequence starts, since MissionClock counts this field down.
  timeLeft = level.levelTime;
  timerHandle = StartSequence(MissionClock());
  if (LevelNo) LevelNo->text = "LEVEL: " + std::to_string(currentLevel + 1);
  startTime = static_cast<std::int32_t>(Time::time());
  SetShown(gameplayPanel, false);
  if (parkingFillBar) parkingFillBar->fillAmount = 0;
  SendGameAnalyticsEvent(static_cast<int>(GameProgressionStatus::Start));

  // Collected once so that ScrollCheckpoints need not search every frame. A renderer present in
  // both lists does no harm, because its offset is assigned, not added.
  checkpointRenderers_.clear();
  for (const auto& r : checkPointMat)
    if (r) checkpointRenderers_.push_back(r);
  for (const auto& point : level.checkPoints)
    if (point)
      for (MeshRenderer* r : point->GetComponentsInChildren<MeshRenderer>(true))
        checkpointRenderers_.push_back(r);

  // Without this the first sample would measure from an unrelated position, such as the default
  // origin.
  if (vehicleObj) oldPos = vehicleObj->transform().position();
  StartSequence(DistanceSampler());
  if (level.startingreverse) StartSequence(SetReverseGear());
  StartSequence(StartCameraAnim());
}

void GameManager::closeTutorial() {
  SetShown(startPanel, false);
  SetShown(ControlsPanel, true);
}

// Reaches the same end state as OnCameraAnimEnd, but at once and from the controls panel.
void GameManager::Controls() {
  SetShown(ControlsPanel, false);
  SetShown(objectivePanel, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  if (levelInfo && levelInfo->showMsgAtStart) ShowMessagePanel(levelInfo->startingMsg);
}

void GameManager::StartGame() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->EngineStart);
  SetShown(objectivePanel, false);
  SetShown(gameplayPanel, true);
}

void GameManager::Steering() {
  DrivingInput::SetSteeringMode(SteeringMode::Wheel);
}
void GameManager::Arrows() {
  DrivingInput::SetSteeringMode(SteeringMode::Buttons);
}
void GameManager::TiltSetting() {
  DrivingInput::SetSteeringMode(SteeringMode::Tilt);
}

// Presses the HUD's gear button from code after a second, so the change to reverse takes the
// player's own path.
Sequence GameManager::SetReverseGear() {
  co_await StaticObjects::waitOneSecond;
  if (gear) gear->Click({});
}

// Holds the camera on the first segment's start pose for two seconds, then enables the fly-by,
// whose first segment leads on to OnCameraAnimEnd. Awake has already turned following off, so the
// pose is left alone meanwhile.
Sequence GameManager::StartCameraAnim() {
  const bool hasSegment = levelInfo && !levelInfo->cameraAnimPositions.empty();
  if (hasSegment && chaseCamera) {
    if (const Ref<Transform>& start = levelInfo->cameraAnimPositions.front().startPos; start)
      chaseCamera->transform().SetPositionAndRotation(start->position(), start->rotation());
  }
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  if (hasSegment && cameraFly) {
    cameraFly->SetEnabled(true);
  } else {
    // Without a fly-by segment nothing would ever lead on to the objective panel.
    StartSequence(OnCameraAnimEnd());
  }
}

Sequence GameManager::OnCameraAnimEnd() {
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  SetShown(objectivePanel, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  if (levelInfo && levelInfo->showMsgAtStart) ShowMessagePanel(levelInfo->startingMsg);
}

// ---- clock, distance, messages ----

std::string GameManager::FormatClock(std::int32_t seconds) {
  // Minutes are not folded into hours: 3725 seconds give 62 minutes and 05 seconds.
  return fmt::format("{}{}{:02}", seconds / 60, StaticObjects::colonText, seconds % 60);
}

// Shows the full time for one extra second before counting, so a level time of 60 runs out after
// about 61 seconds. The text is written before each wait, so the last value shown is one second,
// not zero.
Sequence GameManager::MissionClock() {
  co_await nextFrame;
  if (timerText) timerText->text = FormatClock(timeLeft);
  co_await StaticObjects::waitOneSecond;
  while (timeLeft > 0) {
    if (timerText) timerText->text = FormatClock(timeLeft);
    co_await StaticObjects::waitOneSecond;
    --timeLeft;
  }
  // The mission may have ended while the clock was waiting; its outcome must not be replaced by
  // time-up.
  if (!isGameOver) MissionFail(static_cast<int>(MissionFailReason::TimeUp));
}

// Adds the straight line between positions ten seconds apart, so curves inside an interval count
// short. If the mission ends during a wait, that last sample is still added before the loop stops.
Sequence GameManager::DistanceSampler() {
  while (!isGameOver) {
    co_await StaticObjects::waitTenSeconds;
    if (!vehicleObj) continue;
    const glm::vec3 now = vehicleObj->transform().position();
    AddDistanceTravelled(glm::distance(now, oldPos));
    oldPos = now;
  }
}

void GameManager::CalculateGameTime() {
  const int played = static_cast<int>(Time::time()) - startTime;
  ProgressStore::AddGameTime(played);
  const int total = ProgressStore::GameTime();
  // Tested separately, so a total of 1300 seconds offers both achievements and 700 only the first.
  if (total >= 600) ProgressStore::OfferAchievement(1);
  if (total >= 1200) ProgressStore::OfferAchievement(3);
}

void GameManager::ShowMessagePanel(const std::string& str) {
  SetShown(messagePanel, true);
  if (messagetext) messagetext->text = str;
  StartSequence(HideMessageAfter());
}

Sequence GameManager::HideMessageAfter() {
  co_await WaitForSeconds{3};
  SetShown(messagePanel, false);
}

void GameManager::Update() {
  // Tab switches between normal and fourfold speed: 5 - 1 = 4, then 5 - 4 = 1.
  if (Input::Current().GetKeyDown(Key::Tab)) Time::SetTimeScale(5 - Time::timeScale());
  ScrollCheckpoints();
}

void GameManager::ScrollCheckpoints() {
  // The markers share one offset and so scroll in step, by half a texture per second of game time.
  checkPointOffset.y += 0.5f * Time::deltaTime();
  for (const auto& r : checkpointRenderers_)
    if (r) r->textureOffset = checkPointOffset;
}

}  // namespace truck
