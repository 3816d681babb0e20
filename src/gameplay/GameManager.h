#pragma once
// The controller of the gameplay scene: one mission, from the scene's creation to the moment the player
// leaves the result screen. It sets the level up (template, city environment, vehicle, chase camera),
// runs the mission clock and the distance sampler, shows the HUD messages, decides what completing and
// failing do (coins, unlocks, result screens, analytics) and owns the HUD panels and mission buttons.
// Every other gameplay component reaches it through the static `instance`.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>
#include "core/Shown.h"

// The types of its references, so a caller can use what it reads from the controller.
#include "gameplay/CameraFly.h"
#include "gameplay/LevelInfo.h"
#include "core/SceneLoader.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Sequence.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "world/M_CarController.h"

namespace truck {

// The analytics service's progression status, as `SendGameAnalyticsEvent` takes it.
enum class GameProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// Why a mission failed (argument of `MissionFail`): 0 is a plain failure, any other value time-up.
enum class MissionFailReason : std::int32_t { LevelFailed = 0, TimeUp = 1 };

// Which rewarded-video offer of the result screens is pending (`currentReward`).
enum class RewardOffer : std::int32_t { TripleCoins = 0, SkipLevel = 1 };

class GameManager : public Component {
 public:
  // The registered controller, set when it is created.
  static inline Ref<GameManager> instance;
  // The controller, searched for in the loaded scenes the first time (the cut scenes use this).
  static GameManager* Instance();

  // ---- panels and scene objects, shown or hidden as wholes ----
  Ref<GameObject> rain;
  Ref<GameObject> CarainRef;  // when unset, the level's child named kCarainChild
  static constexpr const char* kCarainChild = "Carain";
  Ref<GameObject> pausePanel;
  Ref<GameObject> gameplayPanel;
  Ref<GameObject> missionCompletePanel;
  Ref<GameObject> missionFailPanel;
  Ref<GameObject> messagePanel;
  Ref<GameObject> objectivePanel;
  Ref<GameObject> ControlsPanel;
  Ref<GameObject> startPanel;
  Ref<GameObject> loadingPanel;  // carries the SceneLoader that leaves the scene
  Ref<GameObject> confettiObj;
  Ref<GameObject> attachTrailerButton, craneLowerButton, craneRotateButton, fuelButton, disattached, attached,
      carLowerButton, carUpperButton, truckLowerButton, truckUpperButton, refuelTankerButton,
      openBottomRampButton, lifterUpButton, lifterDownButton, carFinalpostion, carfire, fooddilvery;
  Ref<GameObject> coinsCutAnim;
  Ref<GameObject> HealthRef;

  // ---- texts, bars and controls of the HUD and the result screens ----
  Ref<Image> healthBar;
  Ref<Text> messagetext;
  Ref<Text> LevelNo;
  Ref<Image> lifterFillBar;
  Ref<Text> timerText;
  Ref<Text> coinsTextGameover;
  Ref<Text> levelCompleteRewardText;
  Ref<Text> coinsTextGameComplete;
  Ref<Text> failReasonText;
  Ref<Text> failText;
  Ref<Image> parkingFillBar;
  Ref<Button> tripleRewardButton;
  Ref<Image> fuelFillBar;
  Ref<Image> refulerTankerBar;
  Ref<Image> waterBar;
  Ref<Button> gear;  // the driving HUD's drive/reverse button

  // ---- run-time state ----
  bool Entered = false;  // the truck has entered the cut-scene zone
  bool IsEnviormentLoaded = false;
  Ref<GameObject> vehicleObj;
  glm::vec3 velocity{0.0f};  // saved by Pause
  glm::vec3 oldPos{0.0f};    // last sampled vehicle position
  Ref<LevelInfo> levelInfo;
  Ref<ChaseCamera> chaseCamera;
  Ref<CameraFly> cameraFly;
  Ref<M_CarController> carController;
  std::int32_t currentLevel = 0;
  std::int32_t currentVehicle = 0;
  std::int32_t startCoins = 0;
  std::int32_t startTime = 0;  // whole seconds of game time at spawn
  std::int32_t levelReward = 0;
  std::int32_t timeLeft = 0;  // seconds on the mission clock
  std::int32_t currentReward = 0;
  bool isGameOver = false;
  SequenceHandle timerHandle;
  std::vector<std::string> levelsString;  // level template names, by level index
  std::vector<std::string> trucksString;  // truck template names, by truck index
  Ref<SceneLoader> SceneLoaderObj;        // loads the city environment
  // The checkpoint markers' renderers whose texture scrolls; the current level's checkpoint markers
  // scroll as well.
  std::vector<Ref<MeshRenderer>> checkPointMat;
  glm::vec2 checkPointOffset{0.0f};
  float resetTime = 3.0f;  // earliest game time of the next vehicle reset
  std::int32_t currentLevelTarget = 0;
  SequenceHandle lifterUpHandle, lifterDownHandle;

  // ---- engine hooks ----
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // ---- set-up ----
  // The city environment is ready: spawn the vehicle, start the clock, the sampler and the fly-by.
  void ObjectsToInstanciate();
  // The same, only once the environment has been created.
  void EviormentLoadd();
  void closeTutorial();
  void Controls();
  void StartGame();
  void Steering();
  void Arrows();
  void TiltSetting();
  // Timed steps of the start, started on the controller: `StartSequence(gm->OnCameraAnimEnd())`.
  Sequence SetReverseGear();
  Sequence StartCameraAnim();
  Sequence OnCameraAnimEnd();  // the fly-by starts this when its first segment ends

  // ---- clock, distance and HUD messages ----
  void CalculateGameTime();
  void ShowMessagePanel(const std::string& str);
  // The clock text for a number of seconds: "2 : 05".
  static std::string FormatClock(std::int32_t seconds);

  // ---- outcome ----
  void MissionComplete();
  void MissionFail(int reason);
  void WaterEnter();
  void CopKilled();
  void RewardUser();
  void SendGameAnalyticsEvent(int status);
  void Pause();
  void Resume();
  void Home();
  void Restart();
  void Next();
  void ResetCar();
  void WatchVideoFor3xCoins();
  void WatchVideoForSkipLevel();

  // ---- mission steps, started by the HUD's action buttons ----
  void AttachTrailer();
  void DisAttach();
  void Attach();
  void LowerCrane();
  void RotateCrane();
  void FillFuel();
  void RefuelTanker();
  void CarFire();
  void Fooddilvery();
  // The forklift's lift runs while its button is held; letting go stops the fork where it is.
  void LifterUpButtonDown();
  void LifterUpButtonUp();
  void LifterDownButtonDown();
  void LifterDownButtonUp();
  // The truck's pick-up has filled the parking bar: the truck goes onto the level's exact end pose.
  void ParkedAtPickPoint();

 private:
  Sequence MissionClock();
  Sequence DistanceSampler();
  Sequence HideMessageAfter();
  Sequence CompletionSequence();
  Sequence FailSequence();
  Sequence DelayedFail(int reason);
  Sequence CountUp(Ref<Text> text, std::int32_t target);
  Sequence CouplingSequence();
  Sequence FillLoop(Ref<Image> bar);
  Sequence AttachSequence();
  Sequence LowerCraneSequence();
  Sequence RotateCraneSequence();
  Sequence FillFuelSequence();
  Sequence RefuelTankerSequence();
  Sequence CarFireSequence();
  Sequence DeliverySequence();
  Sequence LiftSequence(bool up);
  // Chase camera following, the driving HUD and a dynamic truck again.
  void HandBackControl();
  // The fly-by camera flies the level's next segment.
  void FlyBy();

  static constexpr std::int32_t kSteelPipesLevel = 17;  // the crane puts pipes, not a container, on the truck
  static constexpr float kForkSpeed = 0.5f;             // units per second

  void LeaveTo(const std::string& sceneName);
  void ScrollCheckpoints();
  void AddGameEarnings();

  bool spawned_ = false;
  std::vector<Ref<MeshRenderer>> checkpointRenderers_;  // gathered at spawn, scrolled every frame
  static inline Ref<GameManager> cached_;
};

// Small helpers of the controller's own files.
namespace mission {
// The entry at index, or "" when the index is outside the list.
std::string At(const std::vector<std::string>& list, std::int32_t index);
// A copy of the template at resource path in the owner's own scene, at the pose of `at` when given;
// nullptr (with the reason logged) when there is no such template.
GameObject* SpawnTemplate(const Component& owner, const std::string& resourcePath,
                          const Transform* at = nullptr);
std::int32_t CoinBalance();
void SetCoinBalance(std::int32_t coins);
void AddDistanceTravelled(float distance);
// The transform of the vehicle the mission spawned, or none before it exists.
Ref<Transform> SpawnedVehicle();
}  // namespace mission

// Lives in every city environment scene: tells the controller that the environment is ready.
class EnviormentLoading : public Component {
 public:
  void Awake() override;
};

// A bar that fills itself over 4 s of game time after each enabling and labels its fill as a
// percentage, coloured red, yellow or green by how full it is.
class healthBarHandler : public Component {
 public:
  Ref<Image> HealthBarImage;  // found on the same object when unset
  Ref<Text> PercentageText;
  float Health = 0.0f;
  float maxHealth = 100.0f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void SetHealthBarValue(float value);
  void SetHealthBarColor(const glm::vec4& color);
};

}  // namespace truck
