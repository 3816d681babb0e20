// The mission's life: set-up (level, city, vehicle, start), the mission clock, the distance sampler and
// the HUD messages; how the mission ends (completion with its payout and unlock, failure with its
// reasons, the rewarded-video offers); pause, resume and the ways out.
#include "mission/MissionController.h"

#include <fmt/format.h>
#include <cmath>
#include <string>

#include "ads/AdController.h"
#include "analytics/ProgressionAnalytics.h"
#include "core/CoinWallet.h"
#include "core/ProgressStore.h"
#include "core/SceneLoader.h"
#include "core/SoundPlayer.h"
#include "mission/DeveloperKeys.h"
#include "mission/FlyByCamera.h"
#include "mission/LevelDefinition.h"
#include "mission/StepSupport.h"
#include "mission/TruckController.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ChaseCameraSettings.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "world/TrafficController.h"

namespace truck {

using namespace mission;

MissionController* MissionController::Instance() {
  if (!cached_) cached_ = FindObjectOfType<MissionController>();
  return cached_.get();
}

void MissionController::Awake() {
  SetShown(rain, false);
  ProgressStore::MarkTutorialSeen();
  if (chaseCamera) chaseCamera->gameObject().SetActive(true);
  Engine::Current().app().SetKeepScreenOn(true);
  instance = this;
  ListenToTheCity();
  // A rewarded video watched during the mission pays the offer chosen on the result screen.
  CoinWallet::SetMissionRewardHandler([] {
    if (MissionController* mission = instance.get()) mission->PayRewardedOffer();
  });
  Time::SetTimeScale(1);
  currentLevel = ProgressStore::CurrentLevel();
  currentTruck = ProgressStore::CurrentTruck();
  startCoins = CoinWallet::Balance();

  const std::string levelName = At(levelNames, currentLevel);
  GameObject* levelObject = levelName.empty() ? nullptr : SpawnTemplate(*this, "Levels/" + levelName);
  level = levelObject ? levelObject->GetComponent<LevelDefinition>() : nullptr;
  if (!level) {
    // A level the build has no template for would leave the scene without a mission.
    log::Error("No level template \"Levels/{}\" for level index {}; back to the main menu", levelName,
               currentLevel);
    LeaveTo("MainMenu");
    return;
  }

  // The gameplay scene cannot point into a level that is made at run time: a level whose crane is driven
  // by the truck's crane-turn zone brings that crane as its child kTurningCraneChild.
  if (!turningCrane)
    if (Transform* crane = levelObject->transform().Find(kTurningCraneChild))
      turningCrane = &crane->gameObject();

  const std::string environment = "City_" + std::to_string(level->environment);
  if (!Resources::Current().SceneExists(environment)) {
    log::Error("No environment scene \"{}\" for level index {}; back to the main menu", environment,
               currentLevel);
    LeaveTo("MainMenu");
    return;
  }
  if (environmentLoader) {
    environmentLoader->sceneName = environment;
    environmentLoader->gameObject().SetActive(true);
    environmentLoader->LoadScene(environment, LoadSceneMode::Additive);
  }
  if (chaseCamera) chaseCamera->SetFollowing(false);
}

void MissionController::OnDestroy() {
  StopListeningToTheCity();
  // Playing time counts from the spawn; a scene left before it played nothing.
  if (spawned_) CountPlayingTime();
  if (instance.get() == this) {
    instance.Reset();
    CoinWallet::SetMissionRewardHandler(nullptr);
  }
}

void MissionController::SpawnIfEnvironmentReady() {
  if (environmentReady) SpawnVehicleAndStart();
}

void MissionController::SpawnVehicleAndStart() {
  if (!level) return;

  std::string truckPath;
  if (level->vehicleType == VehicleType::Forklift)
    truckPath = "Trucks/Forklifter";
  else if (level->vehicleType == VehicleType::Truck)
    truckPath = "Trucks/" + At(truckNames, currentTruck);
  if (!truckPath.empty() && level->startPos) {
    spawnedVehicle = SpawnTemplate(*this, truckPath, &*level->startPos);
    if (!spawnedVehicle) log::Error("No vehicle template \"{}\" for level index {}", truckPath, currentLevel);
  }

  ApplyChaseCameraOverride();

  if (spawnedVehicle) {
    playerTruck = spawnedVehicle->GetComponent<TruckController>();
    // The driving HUD's input drives the truck: its buttons, the keys and a pad all land there.
    DriveVehicle(*spawnedVehicle);
    // The city's traffic keeps around the truck: it switches off far from it and signals cycle near it.
    if (TrafficController* traffic = TrafficController::instance.get())
      traffic->SetPlayer(&spawnedVehicle->transform());
  }

  spawned_ = true;
  secondsLeft = level->timeLimit;
  clockSequence = StartSequence(MissionClock());
  if (levelText) levelText->text = "LEVEL: " + std::to_string(currentLevel + 1);
  spawnTime = static_cast<std::int32_t>(Time::time());
  SetShown(drivingHud, false);
  if (pickUpBar) pickUpBar->fillAmount = 0;
  SendProgressionEvent(static_cast<int>(GameProgressionStatus::Start));

  GatherCheckpointMarkers();

  if (spawnedVehicle) lastSampledPosition = spawnedVehicle->transform().position();
  StartSequence(DistanceSampler());
  if (level->startsInReverse) StartSequence(SelectReverseGear());
  StartSequence(StartOpeningFlyBy());
}

// The level's streets may need a higher or farther chase view: the vehicle's own camera settings are
// adjusted, or the camera's when the vehicle carries none.
void MissionController::ApplyChaseCameraOverride() {
  if (level->chaseCameraHeight <= 0 && level->chaseCameraDistance <= 0) return;
  auto* settings = spawnedVehicle ? spawnedVehicle->GetComponent<ChaseCameraSettings>() : nullptr;
  if (settings) {
    if (level->chaseCameraHeight > 0) settings->height = level->chaseCameraHeight;
    if (level->chaseCameraDistance > 0) settings->distance = level->chaseCameraDistance;
  } else if (chaseCamera) {
    chaseCamera->SetHeightAndDistance(
        level->chaseCameraHeight > 0 ? level->chaseCameraHeight : chaseCamera->height,
        level->chaseCameraDistance > 0 ? level->chaseCameraDistance : chaseCamera->distance);
  }
}

void MissionController::CloseTutorial() {
  SetShown(tutorialPanel, false);
  SetShown(controlsPanel, true);
}

void MissionController::CloseControls() {
  SetShown(controlsPanel, false);
  SetShown(objectivePanel, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  if (level && level->showsStartMessage) ShowMessage(level->startMessage);
}

void MissionController::StartDriving() {
  if (SoundPlayer* sound = SoundPlayer::instance.get()) sound->PlayOneShotClip(sound->engineStartClip);
  SetShown(objectivePanel, false);
  SetShown(drivingHud, true);
}

void MissionController::SteerWithWheel() {
  DrivingInput::SetSteeringMode(SteeringMode::Wheel);
}
void MissionController::SteerWithButtons() {
  DrivingInput::SetSteeringMode(SteeringMode::Buttons);
}
void MissionController::SteerWithTilt() {
  DrivingInput::SetSteeringMode(SteeringMode::Tilt);
}

Sequence MissionController::SelectReverseGear() {
  co_await waits::oneSecond;
  if (gear) gear->Click({});
}

Sequence MissionController::StartOpeningFlyBy() {
  const bool hasSegment = level && !level->flyBySegments.empty();
  if (hasSegment && chaseCamera) {
    if (const Ref<Transform>& start = level->flyBySegments.front().startPos; start)
      chaseCamera->transform().SetPositionAndRotation(start->position(), start->rotation());
  }
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  if (hasSegment && flyBy) {
    flyBy->SetEnabled(true);
  } else {
    // Without a fly-by segment nothing would ever lead on to the objective panel.
    StartSequence(OnOpeningFlyByEnded());
  }
}

Sequence MissionController::OnOpeningFlyByEnded() {
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  SetShown(objectivePanel, true);
  if (chaseCamera) chaseCamera->SetFollowing(true);
  if (level && level->showsStartMessage) ShowMessage(level->startMessage);
}

// ---- clock, distance, messages ----

std::string MissionController::FormatClock(std::int32_t seconds) {
  return fmt::format("{} : {:02}", seconds / 60, seconds % 60);
}

Sequence MissionController::MissionClock() {
  co_await nextFrame;
  if (clockText) clockText->text = FormatClock(secondsLeft);
  co_await waits::oneSecond;
  while (secondsLeft > 0) {
    if (clockText) clockText->text = FormatClock(secondsLeft);
    co_await waits::oneSecond;
    --secondsLeft;
  }
  if (!missionOver) MissionFail(static_cast<int>(MissionFailReason::TimeUp));
}

Sequence MissionController::DistanceSampler() {
  while (!missionOver) {
    co_await waits::tenSeconds;
    if (!spawnedVehicle) continue;
    const glm::vec3 now = spawnedVehicle->transform().position();
    ProgressStore::AddDistanceTravelled(glm::distance(now, lastSampledPosition));
    lastSampledPosition = now;
  }
}

void MissionController::CountPlayingTime() {
  // Called at the mission's end and again when the scene closes: only what is not yet counted is added.
  const int played = static_cast<int>(Time::time()) - spawnTime;
  if (played > countedSeconds_) {
    ProgressStore::AddGameTime(played - countedSeconds_);
    countedSeconds_ = played;
  }
  const int total = ProgressStore::GameTime();
  if (total >= 600) ProgressStore::OfferAchievement(1);
  if (total >= 1200) ProgressStore::OfferAchievement(3);
}

void MissionController::ShowMessage(const std::string& text) {
  SetShown(messagePanel, true);
  if (messageText) messageText->text = text;
  StartSequence(HideMessageAfter());
}

Sequence MissionController::HideMessageAfter() {
  co_await WaitForSeconds{3};
  SetShown(messagePanel, false);
}

void MissionController::Update() {
  // Developer shortcut between normal and fast time; a paused mission (time standing still) stays paused.
  if (DeveloperKeyDown(Key::Tab) && Time::timeScale() > 0) Time::SetTimeScale(5 - Time::timeScale());
  ScrollCheckpoints();
}

// ---- outcome ----

namespace {

constexpr int kResetSpacingSeconds = 3;

// Asks the ad entry point for a rewarded video. A video watched to the end reaches the mission through the
// coin wallet's rewarded-video hook, which pays the offer chosen before the request.
void RequestRewardedVideo() {
  if (AdController* ads = AdController::Instance()) ads->ShowRewardedAd();
}

Rigidbody* BodyOf(const Ref<GameObject>& object) {
  return object ? object->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace

void MissionController::MissionComplete() {
  if (missionOver) return;
  missionOver = true;
  const int reward = level ? level->levelReward : 0;
  CoinWallet::Add(reward);
  CountPlayingTime();
  clockSequence.Stop();

  const int unlocked = ProgressStore::LevelsUnlocked();
  if (level && level->completionUnlocksNext && currentLevel >= unlocked)
    ProgressStore::SetLevelsUnlocked(unlocked + 1);
  else if (unlocked == 14)
    ProgressStore::OfferAchievement(6);

  if (chaseCamera) chaseCamera->SetFollowing(false);
  SetShown(confetti, true);
  StartSequence(CompletionSequence());
  SendProgressionEvent(static_cast<int>(GameProgressionStatus::Complete));
}

Sequence MissionController::CompletionSequence() {
  co_await waits::oneSecond;
  SetShown(drivingHud, false);
  co_await waits::oneSecond;
  if (pickUpBar) pickUpBar->gameObject().SetActive(false);
  co_await waits::oneSecond;
  co_await waits::oneSecond;
  SetShown(missionCompletePanel, true);
  SetShown(spawnedVehicle, false);
  levelReward = level ? level->levelReward : 0;
  co_await StartSequence(CountUp(rewardText, levelReward));
  co_await StartSequence(CountUp(completeCoinsText, CoinWallet::Balance()));
  AddGameEarnings();
}

Sequence MissionController::CountUp(Ref<Text> text, std::int32_t target) {
  // At most 50 steps; a total that does not divide evenly jumps to its exact value at the end.
  const std::int32_t steps = target >= 50 ? 50 : target;
  const std::int32_t increment = target >= 50 ? target / 50 : 1;
  SoundPlayer* sound = SoundPlayer::instance.get();
  if (sound) sound->PlayOneShotClip(sound->coinsCountingClip);
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < steps; ++i) {
    shown += increment;
    if (text) text->text = std::to_string(shown);
    co_await waits::twoHundredths;
  }
  if (text) text->text = std::to_string(target);
  if ((sound = SoundPlayer::instance.get())) sound->StopOneShotClip();
}

void MissionController::AddGameEarnings() {
  if (ProgressStore::AchievementClaimed(5)) return;
  ProgressStore::AddGameEarnings(CoinWallet::Balance() - startCoins);
  if (ProgressStore::GameEarnings() > 49999) ProgressStore::OfferAchievement(5);
}

void MissionController::MissionFail(int reason) {
  if (missionOver) return;
  CountPlayingTime();
  if (failCoinsText) failCoinsText->text = std::to_string(CoinWallet::Balance());
  missionOver = true;
  SetShown(drivingHud, false);
  clockSequence.Stop();
  if (failReasonText) failReasonText->text = reason != 0 ? "Time's Up" : "Level Failed";
  StartSequence(FailSequence());
  AddGameEarnings();
  SendProgressionEvent(static_cast<int>(GameProgressionStatus::Fail));
}

Sequence MissionController::FailSequence() {
  co_await waits::oneSecond;
  if (failCaption) failCaption->gameObject().SetActive(false);
  SetShown(missionFailPanel, true);
  SetShown(spawnedVehicle, false);
}

void TruckController::EnterWater(GameObject&) {
  if (MissionController* mission = Mission()) mission->FailInWater();
}

void MissionController::FailInWater() {
  // Once the mission is over a caption would only sit over the result screen.
  if (missionOver) return;
  if (failCaption) {
    failCaption->text = "You Can't Drive a Truck in Water";
    failCaption->gameObject().SetActive(true);
  }
  SetShown(drivingHud, false);
  StartSequence(DelayedFail(static_cast<int>(MissionFailReason::LevelFailed)));
}

void MissionController::FailForOfficerRunOver() {
  if (missionOver || officerRunOver_) return;
  officerRunOver_ = true;
  if (failCaption) {
    failCaption->text = "You Killed a Cop";
    failCaption->gameObject().SetActive(true);
  }
  SetShown(drivingHud, false);
  StartSequence(DelayedFail(static_cast<int>(MissionFailReason::LevelFailed)));
}

Sequence MissionController::DelayedFail(int reason) {
  if (chaseCamera) chaseCamera->SetFollowing(false);
  for (int i = 0; i < 4; ++i) co_await waits::oneSecond;
  MissionFail(reason);
}

void MissionController::PayRewardedOffer() {
  const int reward = level ? level->levelReward : 0;
  switch (static_cast<RewardOffer>(pendingOffer)) {
    case RewardOffer::TripleCoins:
      // The mission already paid the reward once.
      CoinWallet::Add(2 * reward);
      if (rewardText) rewardText->text = std::to_string(3 * reward);
      if (completeCoinsText) completeCoinsText->text = std::to_string(CoinWallet::Balance());
      if (tripleRewardButton) tripleRewardButton->interactable = false;
      break;
    case RewardOffer::SkipLevel: {
      const int unlocked = ProgressStore::LevelsUnlocked();
      const bool movesOn = level && level->skipMovesOn;
      if (movesOn && currentLevel >= unlocked) ProgressStore::SetLevelsUnlocked(unlocked + 1);
      if (movesOn) {
        ++currentLevel;
        ProgressStore::SetCurrentLevel(currentLevel);
      }
      LeaveTo("GamePlay");
      break;
    }
    default:
      break;
  }
}

void MissionController::WatchVideoForTripleCoins() {
  pendingOffer = static_cast<int>(RewardOffer::TripleCoins);
  RequestRewardedVideo();
}

void MissionController::WatchVideoForSkipLevel() {
  pendingOffer = static_cast<int>(RewardOffer::SkipLevel);
  RequestRewardedVideo();
}

void MissionController::SendProgressionEvent(int status) {
  ProgressionAnalytics::SendProgression(status, currentLevel);
}

void MissionController::Pause() {
  Time::SetTimeScale(0);
  SetShown(pausePanel, true);
  SetShown(drivingHud, false);
  if (Rigidbody* body = BodyOf(spawnedVehicle)) pausedVelocity = body->velocity();
  SetShown(spawnedVehicle, false);
  PlayClickSound();
}

void MissionController::Resume() {
  Time::SetTimeScale(1);
  SetShown(pausePanel, false);
  SetShown(drivingHud, true);
  PlayClickSound();
  SetShown(spawnedVehicle, true);
  // Where the level's cut scene holds the truck once it has begun, the truck comes back standing where
  // the scene put it, without the speed it had before the scene.
  if (level && level->cutSceneHoldsTruck && truckInCutScene) return;
  if (Rigidbody* body = BodyOf(spawnedVehicle)) body->SetVelocity(pausedVelocity);
}

void MissionController::Home() {
  Time::SetTimeScale(1);
  LeaveTo("MainMenu");
  PlayClickSound();
}

void MissionController::Restart() {
  Time::SetTimeScale(1);
  LeaveTo("GamePlay");
  PlayClickSound();
}

void MissionController::Next() {
  if (level && level->nextGoesToMenuForNewPlayers && ProgressStore::LevelsUnlocked() <= 1) {
    LeaveTo("MainMenu");
    return;
  }
  Time::SetTimeScale(1);
  if (currentLevel < static_cast<std::int32_t>(levelNames.size()) - 1) {
    ++currentLevel;
    ProgressStore::SetCurrentLevel(currentLevel);
    LeaveTo("GamePlay");
  } else {
    LeaveTo("MainMenu");
  }
  PlayClickSound();
}

void MissionController::ResetTruck() {
  const double now = Time::time();
  if (now < nextResetTime) return;
  nextResetTime = static_cast<float>(now + kResetSpacingSeconds);
  // The vehicle the player drives now: in a transport level, the car being loaded.
  GameObject* driven = drivenVehicle ? &drivenVehicle->gameObject() : spawnedVehicle.get();
  if (!driven) return;
  if (auto* vehicle = driven->GetComponent<VehicleController>()) vehicle->ResetRotation();
  if (auto* body = driven->GetComponent<Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
}

void MissionController::LeaveTo(const std::string& sceneName) {
  SceneLoader* loader = loadingPanel ? loadingPanel->GetComponentInChildren<SceneLoader>(true) : nullptr;
  if (loader) {
    loader->sceneName = sceneName;
    loadingPanel->SetActive(true);
    return;
  }
  // A scene without its loading panel still has to let the player out.
  SceneManager::Current().LoadSceneAsync(sceneName, LoadSceneMode::Single);
}

// ---- shared by the steps ----

void MissionController::HandBackControl() {
  if (chaseCamera) chaseCamera->SetFollowing(true);
  SetShown(drivingHud, true);
  SetDynamic(spawnedVehicle);
}

void MissionController::FlyBy() {
  if (flyBy) flyBy->SetEnabled(true);
}

}  // namespace truck
