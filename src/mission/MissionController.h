#pragma once
// The controller of the gameplay scene: one mission, from the scene's creation to the moment the player
// leaves the result screen. It sets the level up (template, city environment, vehicle, chase camera),
// runs the mission clock and the distance sampler, shows the HUD messages, decides what completing and
// failing do (coins, unlocks, result screens, analytics) and owns the HUD panels and mission buttons.
// Every other mission component reaches it through the static `instance`.
//
// Where things are: the mission's life (set-up, clock, outcome, pause) in MissionLife.cpp; each mission
// step's buttons and sequences in the step's own file (FuelStop.cpp, CraneLoading.cpp, Trailers.cpp,
// ...), next to the truck's side of the same step; registration and small helpers in
// MissionController.cpp.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneLoader.h"
#include "core/Shown.h"
// The types of its references, so a caller can use what it reads from the controller.
#include "mission/FlyByCamera.h"
#include "mission/LevelDefinition.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Sequence.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

// The analytics service's progression status, as `SendProgressionEvent` takes it.
enum class GameProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// Why a mission failed (argument of `MissionFail`): 0 is a plain failure, any other value time-up.
enum class MissionFailReason : std::int32_t { LevelFailed = 0, TimeUp = 1 };

// Which rewarded-video offer of the result screens is pending (`pendingOffer`).
enum class RewardOffer : std::int32_t { TripleCoins = 0, SkipLevel = 1 };

class MissionController : public Component {
 public:
  // The registered controller, set when it is created.
  static inline Ref<MissionController> instance;
  // The controller, searched for in the loaded scenes the first time (the cut scenes use this).
  static MissionController* Instance();

  // ---- panels and scene objects, shown or hidden as wholes ----
  Ref<GameObject> rain;
  Ref<GameObject> turningCrane;  // when unset, the level's child named kTurningCraneChild
  static constexpr const char* kTurningCraneChild = "TurningCrane";
  Ref<GameObject> pausePanel;
  Ref<GameObject> drivingHud;
  Ref<GameObject> missionCompletePanel;
  Ref<GameObject> missionFailPanel;
  Ref<GameObject> messagePanel;
  Ref<GameObject> objectivePanel;
  Ref<GameObject> controlsPanel;
  Ref<GameObject> tutorialPanel;
  Ref<GameObject> loadingPanel;  // carries the SceneLoader that leaves the scene
  Ref<GameObject> confetti;
  Ref<GameObject> healthPanel;
  Ref<GameObject> coinsDeductedAnimation;
  // The mission steps' buttons and panels, each shown when its step offers it.
  Ref<GameObject> coupleTrailerButton, dropTrailerPanel, takeOverTrailerPanel, craneLowerButton,
      craneRotateButton, fillFuelButton, refuelTankerButton, liftForkButton, lowerForkButton,
      putOutFireButton, deliverFoodButton;
  // The transport steps' buttons.
  Ref<GameObject> carLowerButton, carUpperButton, truckLowerButton, truckUpperButton, openBottomRampButton,
      carFinalPositionButton;

  // ---- texts, bars and controls of the HUD and the result screens ----
  Ref<Image> healthBar;
  Ref<Text> messageText;
  Ref<Text> levelText;
  Ref<Text> clockText;
  Ref<Text> failCoinsText;
  Ref<Text> rewardText;
  Ref<Text> completeCoinsText;
  Ref<Text> failReasonText;
  Ref<Text> failCaption;
  Ref<Button> tripleRewardButton;
  Ref<Button> gear;  // the driving HUD's drive/reverse button
  Ref<Image> pickUpBar;
  Ref<Image> fuelBar;
  Ref<Image> tankerBar;
  Ref<Image> waterBar;
  Ref<Image> forkBar;

  // ---- set by content ----
  Ref<ChaseCamera> chaseCamera;
  Ref<FlyByCamera> flyBy;
  std::vector<std::string> levelNames;  // level template names, by level index
  std::vector<std::string> truckNames;  // truck template names, by truck index
  Ref<SceneLoader> environmentLoader;   // loads the city environment
  // Markers whose texture scrolls; the current level's checkpoint markers scroll as well.
  std::vector<Ref<MeshRenderer>> scrollingMarkers;
  float nextResetTime = 3.0f;  // earliest game time of the next vehicle reset

  // ---- run-time state ----
  Ref<LevelDefinition> level;
  Ref<GameObject> spawnedVehicle;
  Ref<TruckController> playerTruck;
  // What the player drives now: the truck, or in a transport level the car being loaded.
  Ref<VehicleController> drivenVehicle;
  bool truckInCutScene = false;  // the truck has entered the cut-scene zone
  bool environmentReady = false;
  glm::vec3 pausedVelocity{0.0f};
  glm::vec3 lastSampledPosition{0.0f};
  std::int32_t currentLevel = 0;
  std::int32_t currentTruck = 0;
  std::int32_t startCoins = 0;
  std::int32_t spawnTime = 0;  // whole seconds of game time at spawn
  std::int32_t levelReward = 0;
  std::int32_t secondsLeft = 0;   // on the mission clock
  std::int32_t pendingOffer = 0;  // a RewardOffer
  bool missionOver = false;
  std::int32_t deliveriesDone = 0;
  glm::vec2 markerScroll{0.0f};
  SequenceHandle clockSequence;
  SequenceHandle forkLiftSequence, forkLowerSequence;

  // ---- engine hooks ----
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // ---- set-up ----
  // The city environment is ready: spawn the vehicle, start the clock, the sampler and the fly-by.
  void SpawnVehicleAndStart();
  // The same, only once the environment has been created.
  void SpawnIfEnvironmentReady();
  void CloseTutorial();
  void CloseControls();
  void StartDriving();
  void SteerWithWheel();
  void SteerWithButtons();
  void SteerWithTilt();
  // Timed steps of the start, started on the controller: `StartSequence(mission->OnOpeningFlyByEnded())`.
  Sequence SelectReverseGear();
  Sequence StartOpeningFlyBy();
  Sequence OnOpeningFlyByEnded();  // the fly-by starts this when its first segment ends

  // ---- clock, distance and HUD messages ----
  // Adds the playing time not yet counted to the stored total; a mission's time is counted once
  // however often this is called.
  void CountPlayingTime();
  void ShowMessage(const std::string& text);
  // The clock text for a number of seconds: "2 : 05".
  static std::string FormatClock(std::int32_t seconds);

  // ---- outcome ----
  void MissionComplete();
  void MissionFail(int reason);
  void FailInWater();
  // Once per mission: a second officer run over during the delayed fail changes nothing.
  void FailForOfficerRunOver();
  void PayRewardedOffer();
  void SendProgressionEvent(int status);
  void Pause();
  void Resume();
  void Home();
  void Restart();
  void Next();
  void ResetTruck();
  void WatchVideoForTripleCoins();
  void WatchVideoForSkipLevel();

  // ---- mission steps, started by the HUD's action buttons (each in its step's file) ----
  void CoupleTrailer();
  void DropTrailer();
  void TakeOverTrailer();
  void LowerCrane();
  void RotateCrane();
  void FillFuel();
  void RefuelTanker();
  void PutOutFire();
  void DeliverFood();
  // The forklift's fork moves while its button is held; letting go stops it where it is.
  void LiftForkPressed();
  void LiftForkReleased();
  void LowerForkPressed();
  void LowerForkReleased();
  // The truck's pick-up has filled its bar: the truck goes onto the level's exact pick-up pose.
  void ParkedAtPickPoint();

  // ---- transport steps, started by their buttons (Transport.cpp) ----
  // The car carrier: the upper deck comes down and the first car is handed to the player.
  void LowerCarDeck();
  // The upper deck, loaded, goes up; then the bottom ramp opens for the lower deck's cars.
  void RaiseCarDeck();
  void OpenBottomRamp();
  void CarDeckFinalPosition();
  // The truck loader: its bed comes down and the first vehicle is handed to the player; once the last
  // vehicle stands on it, the bed goes up and the mission is complete.
  void LowerTruckLoader();
  void RaiseTruckLoader();
  // A carried car marked for it has parked: the camera cuts to the loading view and the upper deck's
  // button shows.
  void UpperDeckLoaded();

  // The player drives `vehicle` from now on: the driving HUD's input moves to it from the vehicle
  // driven before, which stops taking input, and the chase camera follows it, framed as it frames itself.
  void DriveVehicle(GameObject& vehicle);

  // Chase camera following, the driving HUD and a dynamic truck again.
  void HandBackControl();
  // The fly-by camera flies the level's next segment.
  void FlyBy();

 private:
  Sequence MissionClock();
  Sequence DistanceSampler();
  Sequence HideMessageAfter();
  Sequence CompletionSequence();
  Sequence FailSequence();
  Sequence DelayedFail(int reason);
  Sequence CountUp(Ref<Text> text, std::int32_t target);
  Sequence CouplingSequence();
  Sequence TakeOverSequence();
  Sequence LowerCraneSequence();
  Sequence RotateCraneSequence();
  Sequence FillFuelSequence();
  Sequence TankerFillSequence();
  Sequence PutOutFireSequence();
  Sequence DeliverySequence();
  Sequence ForkSequence(bool up);
  Sequence LowerDeckSequence(Ref<GameObject> button, Ref<Animator> deck, std::string_view step);
  Sequence RaiseCarDeckSequence();
  Sequence OpenBottomRampSequence();
  Sequence CarDeckFinalPositionSequence();
  Sequence RaiseTruckLoaderSequence();
  Sequence ShowCoinsDeducted();

  // The city's events (CityReactions.cpp), listened to from creation to destruction.
  void ListenToTheCity();
  void StopListeningToTheCity();
  int officerListener_ = 0, tollListener_ = 0;
  bool officerRunOver_ = false;

  static constexpr float kForkSpeed = 0.5f;  // units per second

  void ApplyChaseCameraOverride();
  void LeaveTo(const std::string& sceneName);
  void GatherCheckpointMarkers();
  void ScrollCheckpoints();
  void AddGameEarnings();

  bool spawned_ = false;
  // The transport buttons' sequences; a press while its sequence runs starts nothing.
  SequenceHandle lowerDeckStep, raiseDeckStep, bottomRampStep, finalPositionStep;
  std::int32_t countedSeconds_ = 0;  // of this mission's playing time, already in the stored total
  std::vector<Ref<MeshRenderer>> markerRenderers_;  // gathered at spawn, scrolled every frame
  static inline Ref<MissionController> cached_;
};

// Small helpers of the mission's files.
namespace mission {
// The entry at index, or "" when the index is outside the list.
std::string At(const std::vector<std::string>& list, std::int32_t index);
// A copy of the template at resource path in the owner's own scene, at the pose of `at` when given;
// nullptr (with the reason logged) when there is no such template.
GameObject* SpawnTemplate(const Component& owner, const std::string& resourcePath,
                          const Transform* at = nullptr);
// The transform of the vehicle the mission spawned, or none before it exists.
Ref<Transform> SpawnedVehicle();
}  // namespace mission

}  // namespace truck
