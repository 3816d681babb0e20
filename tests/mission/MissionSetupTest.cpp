/*
 * Checks how a stored level and truck choice becomes a mission ready to drive: spawning, camera
 * framing, the opening, steering choice and trailer coupling, as well as content that cannot be
 * found. Without a fly-by the objective panel opens about four seconds after the spawn; with one,
 * the camera flies first and the panel follows later. StartDriving then closes it and shows the
 * HUD. Changed prefabs are written before the scene is loaded, and timed steps are checked shortly
 * before and after they are due.
 */
#include <gmock/gmock.h>

#include "mission/LevelDefinition.h"
#include "mission/MissionFixture.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DrivingInput.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(MissionTest, TheChosenTruckSpawnsAtTheStartWithTheLevelOnTheHudAndTheClockRunning) {
  MissionController& gm = Begin(0, 1);
  ASSERT_TRUE(gm.spawnedVehicle);
  EXPECT_EQ(gm.spawnedVehicle->name(), "T1");
  EXPECT_EQ(gm.spawnedVehicle->transform().position(), glm::vec3(4, 1, 7));
  // The HUD counts from one, while Prefs and the analytics event use the index from zero.
  EXPECT_EQ(TextAt(gm.levelText), "LEVEL: 1");
  EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
  EXPECT_FALSE(Shown(gm.drivingHud));
  // The scene file starts this bar at 1, so 0 shows that the controller emptied it.
  EXPECT_EQ(gm.pickUpBar->fillAmount, 0.0f);
  EXPECT_TRUE(gm.environmentReady);
  EXPECT_EQ(gm.chaseCamera->target.get(), &gm.spawnedVehicle->transform());
  EXPECT_FALSE(gm.chaseCamera->following()) << "the fly-by owns the camera first";
  EXPECT_THAT(Progressions(), ElementsAre("Start:LevelNo0"));
  EXPECT_TRUE(engine().app().keepScreenOn());
}

TEST_F(MissionTest, SomeLevelsRaiseOrPullBackTheChaseCamera) {
  struct Case {
    int level;
    float height, distance;
  };
  // The fixture's camera has height 3 and distance 8 of its own.
  const Case cases[] = {{16, 8, 20}, {15, 3, 8}, {11, 7.38f, 8}, {20, 6.66f, 8}, {24, 8, 8}, {0, 3, 8}};
  // Level 15 comes right after 16 and must show the camera's own 3 and 8 again, which proves that
  // an adjustment does not outlive its level.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MissionController& gm = Begin(c.level);
    EXPECT_FLOAT_EQ(gm.chaseCamera->height, c.height);
    EXPECT_FLOAT_EQ(gm.chaseCamera->distance, c.distance);
  }
}

// A vehicle that carries its own framing brings it to the camera, and the level's adjustments apply to
// it; the camera's own values do not leak into it.
TEST_F(MissionTest, AVehicleThatCarriesCameraSettingsIsFramedByThemAdjustedPerLevel) {
  nlohmann::json truck = nlohmann::json::parse(VehicleJson("T0"));
  truck["components"].push_back({{"type", "ChaseCameraSettings"}, {"height", 3.5}, {"distance", 6}});
  dir.Write("prefabs/Trucks/T0.json", truck.dump());
  struct Case {
    int level;
    float height, distance;
  };
  // Level 5 adjusts nothing and keeps the vehicle's 3.5 and 6. Level 16 replaces both values.
  // Level 11 replaces only the height, so the distance is the vehicle's 6 and not the camera's 8.
  for (const Case c : {Case{5, 3.5f, 6}, Case{16, 8, 20}, Case{11, 7.38f, 6}}) {
    SCOPED_TRACE(c.level);
    MissionController& gm = Begin(c.level);
    EXPECT_FLOAT_EQ(gm.chaseCamera->height, c.height);
    EXPECT_FLOAT_EQ(gm.chaseCamera->distance, c.distance);
  }
}

TEST_F(MissionTest, AForkliftLevelSpawnsTheForkliftWhateverTruckWasChosen) {
  // Truck 1 is chosen in both cases, so a T1 here would mean that the level's vehicle kind was
  // ignored.
  WriteLevel(4, {.vehicleType = 1});
  WriteLevel(5, {.vehicleType = 7});
  EXPECT_EQ(Begin(4, 1).spawnedVehicle->name(), "Forklifter");
  MissionController& other = Begin(5, 1);
  EXPECT_FALSE(other.spawnedVehicle) << "an unknown vehicle kind spawns nothing";
}

TEST_F(MissionTest, ALevelWithoutItsTemplateOrEnvironmentLogsItsNameAndReturnsToTheMainMenu) {
  nlohmann::json level = nlohmann::json::parse(LevelJson("L9", {}));
  // Component 0 is the LevelDefinition, the only component LevelJson writes on the root.
  level["components"][0]["environment"] = 7;
  dir.Write("prefabs/Levels/L9.json", level.dump());
  // Index 2 is listed under a name without a template file. Index 9 has its template but asks for
  // an environment scene that does not exist, so it gets one step further before it stops.
  const std::pair<int, const char*> cases[] = {{2, "Levels/Missing"}, {9, "City_7"}};
  for (const auto& [index, missing] : cases) {
    SCOPED_TRACE(missing);
    // Created per case, so an error logged for the first level cannot satisfy the second.
    LogCapture log;
    Prefs::SetInt("CurrentLevel", index);
    Prefs::SetInt("GameTime", 0);
    // Loaded directly because Begin returns the controller, and here the controller goes away with
    // its scene.
    ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    Frames(120);
    EXPECT_TRUE(log.ContainsError(missing));
    // The whole list is compared, so neither the gameplay scene nor an environment may stay loaded
    // beside the menu.
    EXPECT_EQ(engine().scenes().loadedSceneNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(Prefs::GetInt("GameTime"), 0) << "nothing was played";
  }
}

TEST_F(MissionTest, OnlyAReverseStartOperatesTheGearButtonOnceASecondAfterTheSpawn) {
  WriteLevel(6, {.startsInReverse = true});
  for (const int level : {6, 7}) {
    SCOPED_TRACE(level);
    MissionController& gm = Begin(level);
    // The gear button's click is wired to this component in the scene file, so the toggles counted
    // here show presses of the button.
    auto* gearInput = gm.gear->GetComponent<DrivingInput>();
    RunUntil(0.9);
    EXPECT_EQ(gearInput->TakeGearToggles(), 0);
    RunUntil(5);
    // Waiting until five seconds shows that the press is not repeated; level 7 starts forwards and
    // must count none.
    EXPECT_EQ(gearInput->TakeGearToggles(), level == 6 ? 1 : 0);
  }
}

TEST_F(MissionTest, TheOpeningLeadsToTheObjectiveAndThePanelsToTheDrivingHud) {
  WriteLevel(3, {.showsStartMessage = true, .startMessage = "Park the truck"});
  MissionController& gm = Begin(3);
  // Together with the check at 4.1 this pins the end of the opening to four seconds after the
  // spawn.
  RunUntil(3.9);
  EXPECT_FALSE(Shown(gm.objectivePanel));
  RunUntil(4.1);
  EXPECT_TRUE(Shown(gm.objectivePanel));
  EXPECT_TRUE(gm.chaseCamera->following());
  EXPECT_TRUE(Shown(gm.messagePanel));
  EXPECT_EQ(TextAt(gm.messageText), "Park the truck");
  gm.StartDriving();
  EXPECT_FALSE(Shown(gm.objectivePanel));
  EXPECT_TRUE(Shown(gm.drivingHud));

  // The steering mode is read from a static function, so each call must replace the mode set by
  // the one before.
  const std::pair<void (MissionController::*)(), SteeringMode> modes[] = {
      {&MissionController::SteerWithWheel, SteeringMode::Wheel},
      {&MissionController::SteerWithTilt, SteeringMode::Tilt},
      {&MissionController::SteerWithButtons, SteeringMode::Buttons}};
  for (const auto& [op, mode] : modes) {
    (gm.*op)();
    EXPECT_EQ(DrivingInput::steeringMode(), mode);
  }
}

TEST_F(MissionTest, TheFlyByStartsAtItsFirstSegmentAndEndsOnTheObjectivePanel) {
  WriteLevel(8, {.flyBy = true});
  MissionController& gm = Begin(8);
  Transform& camera = gm.chaseCamera->transform();
  // The camera already waits at the start of the segment when the vehicle spawns, well before the
  // flight begins.
  EXPECT_EQ(camera.position(), glm::vec3(0, 20, -30));
  RunUntil(1.9);
  EXPECT_FALSE(gm.flyBy->enabled()) << "two seconds before it flies";
  RunUntil(2.1);
  EXPECT_TRUE(gm.flyBy->enabled());
  // By now the camera has covered the 25 units to the end point, and it rests there until the
  // panel opens about 6.5 seconds after the spawn.
  RunUntil(4.7);
  EXPECT_NEAR(glm::distance(camera.position(), glm::vec3(0, 20, -5)), 0.0f, 0.01f);
  RunUntil(6.3);
  EXPECT_FALSE(Shown(gm.objectivePanel));
  RunUntil(6.7);
  EXPECT_TRUE(Shown(gm.objectivePanel));
  EXPECT_TRUE(gm.chaseCamera->following());
}

TEST_F(MissionTest, CouplingCarriesTruckAndCameraOnTheRigForFiveSecondsAndEndsTheFirstLevel) {
  struct Case {
    int level;
    bool completes;
  };
  // Level 0 carries the rule couplingCompletesMission and level 3 does not, so the same ride ends
  // one mission and lets the other go on.
  for (const Case c : {Case{0, true}, Case{3, false}}) {
    SCOPED_TRACE(c.level);
    WriteLevel(c.level, {.couplingRig = true});
    // Truck 1 is the one with a TruckController and a trailer, without which playerTruck would be
    // empty.
    MissionController& gm = Begin(c.level, 1);
    ASSERT_TRUE(gm.playerTruck);
    // Past the opening, so the camera is following the truck before the rig takes it.
    RunUntil(7);
    gm.drivingHud->SetActive(true);
    gm.CoupleTrailer();
    Frames(2);
    Transform& truck = gm.spawnedVehicle->transform();
    Transform& camera = gm.chaseCamera->transform();
    EXPECT_FALSE(Shown(gm.drivingHud));
    EXPECT_EQ(truck.parent()->gameObject().name(), "TruckMount");
    EXPECT_EQ(camera.parent()->gameObject().name(), "CameraMount");
    EXPECT_EQ(truck.position(), glm::vec3(10, 1, 10));
    EXPECT_FALSE(gm.chaseCamera->following());
    // The checks at about 4.8 and 5.2 seconds enclose the five second ride.
    RunFor(4.8);
    EXPECT_EQ(truck.parent()->gameObject().name(), "TruckMount");
    RunFor(0.4);
    EXPECT_EQ(truck.parent(), nullptr);
    EXPECT_EQ(camera.parent(), nullptr);
    EXPECT_EQ(gm.chaseCamera->following(), !c.completes) << "a completion takes the camera again";
    EXPECT_TRUE(Shown(gm.drivingHud));
    // The ride must leave no axis of the body frozen, or the truck could not be driven freely
    // afterwards.
    EXPECT_EQ(gm.spawnedVehicle->GetComponent<Rigidbody>()->constraints(), kFreezeNone);
    EXPECT_EQ(gm.missionOver, c.completes);
    EXPECT_EQ(Shown(gm.playerTruck->trailer), !c.completes) << "other levels go on with the trailer";
  }
}

}  // namespace
}  // namespace truck::testing
