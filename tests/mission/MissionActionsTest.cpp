// The mission steps behind the HUD's action buttons, on the small gameplay scene of the fixture with a
// level and a truck that carry what the steps show, hide and move.
#include <gmock/gmock.h>

#include "mission/CutSceneDirector.h"
#include "mission/MissionFixture.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"

namespace truck::testing {
namespace {

// Disabled at first, so that a test can see a step switch it on. It is inserted as a format
// argument, and its braces therefore stay single while those of the level text are doubled.
constexpr const char* kAnimator =
    R"({"type": "Animator", "enabled": false, "controller": {"defaultState": "Idle",
        "parameters": [{"name": "rotate", "type": "bool", "value": false}],
        "states": [{"name": "Idle", "duration": 1, "loop": true, "tracks": []}]}})";

// A level with every object the steps use: `index` is the level index it is saved as.
std::string ActionLevel(int index, int vehicleType = 0, int deliveries = 0) {
  // Object paths in the definition start with the level's own name, so for index 17 the crane is
  // "L17/Crane". The same index sets `craneCargo` to 1 at level 17 and to 0 elsewhere, which
  // decides the load that the crane test expects.
  const std::string n = "L" + std::to_string(index);
  return fmt::format(R"({{"name": "{0}", "components": [
    {{"type": "LevelDefinition", "timeLimit": 300, "levelReward": 100, "environment": 1, "startPos": "{0}/Start",
      "vehicleType": {1}, "deliveries": {2}, "craneCargo": {4},
      "droppedTrailer": "{0}/WoodenTrailer", "parkedTrailer": "{0}/Container",
      "craneCamera": "{0}/CraneView", "craneAnimator": "{0}/Crane", "craneHeldLoad": "{0}/Crane/Load",
      "fuelAttendant": "{0}/Worker", "fuelStream": "{0}/Petrol", "fire": "{0}/Fire",
      "checkpoints": ["{0}/Delivery0", "{0}/Delivery1", "{0}/Delivery2"],
      "pickUpPose": "{0}/Exact", "endPos": "{0}/EndView",
      "flyBySegments": [{{"startPos": "{0}/FlyA", "endPos": "{0}/FlyB"}}]}},
    {{"type": "CutSceneDirector", "fireDressing": "{0}/FireDressing"}}], "children": [
    {{"name": "Start", "transform": {{"position": [4, 1, 7]}}}},
    {{"name": "FlyA", "transform": {{"position": [0, 20, -30]}}}}, {{"name": "FlyB", "transform": {{"position": [0, 20, -5]}}}},
    {{"name": "WoodenTrailer", "active": false}}, {{"name": "Container"}},
    {{"name": "CraneView", "transform": {{"position": [0, 15, -10], "rotation": [40, 0, 0]}}}},
    {{"name": "Crane", "components": [{3}], "children": [{{"name": "Load"}}]}},
    {{"name": "TurningCrane", "components": [{3}]}},
    {{"name": "Worker", "components": [{3}]}},
    {{"name": "Petrol", "active": false}}, {{"name": "Fire"}}, {{"name": "FireDressing"}},
    {{"name": "Delivery0"}}, {{"name": "Delivery1", "active": false}}, {{"name": "Delivery2", "active": false}},
    {{"name": "Exact", "transform": {{"position": [30, 0.5, 40], "rotation": [0, 90, 0]}}}},
    {{"name": "EndView", "transform": {{"position": [20, 8, 30], "rotation": [20, 45, 0]}}}}]}})",
                     n, vehicleType, deliveries, kAnimator, index == 17 ? 1 : 0);
}

// The truck with its hose, delivery box and loader trailer with both loads; the forklift with its fork.
constexpr const char* kTruck = R"({"name": "T1", "tag": "Player", "components": [
  {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [2, 2, 4]},
  {"type": "TruckController", "fireHose": "T1/Pipe", "deliveryBox": "T1/Box", "trailers": [null, null, null, "T1/Loader"],
   "container": "T1/Loader/Container", "steelPipes": "T1/Loader/Pipes"}], "children": [
  {"name": "Pipe", "active": false}, {"name": "Box", "active": false},
  {"name": "Loader", "active": false, "children": [
    {"name": "Container", "active": false}, {"name": "Pipes", "active": false}]}]})";
// The fork starts at the height of Down, and Up is 1.2 - 0.2 = 1 unit above it; the fork test
// relies on that distance. The body is kinematic, so physics does not move it while heights are
// compared.
constexpr const char* kForklift = R"({"name": "Forklifter", "tag": "Player", "components": [
  {"type": "Rigidbody", "mass": 1000, "useGravity": false, "isKinematic": true},
  {"type": "BoxCollider", "size": [2, 2, 3]},
  {"type": "TruckController", "fork": "Forklifter/Fork", "forkTop": "Forklifter/Up",
   "forkBottom": "Forklifter/Down"}], "children": [
  {"name": "Fork", "transform": {"position": [0, 0.2, 1.5]}},
  {"name": "Up", "transform": {"position": [0, 1.2, 1.5]}},
  {"name": "Down", "transform": {"position": [0, 0.2, 1.5]}}]})";

class ActionsTest : public MissionTest {
 public:
  // Both vehicle prefabs are written before a test can call Play, since the mission spawns one of
  // them as it begins.
  ActionsTest() {
    dir.Write("prefabs/Trucks/T1.json", kTruck);
    dir.Write("prefabs/Trucks/Forklifter.json", kForklift);
  }
  // Writes the level anew under its index before starting it, so one test can play several levels
  // in turn. Take the controller from the latest call, as the tests do.
  MissionController& Play(int level, int vehicleType = 0, int deliveries = 0) {
    dir.Write("prefabs/Levels/L" + std::to_string(level) + ".json",
              ActionLevel(level, vehicleType, deliveries));
    MissionController& gm = Begin(level, 1);
    RunUntil(7);  // past the opening
    return gm;
  }
  Rigidbody& Body(MissionController& gm) { return *gm.spawnedVehicle->GetComponent<Rigidbody>(); }
  // `child` is a path below the level's root, such as "Crane/Load", and may name an inactive
  // object; the tests read the active flag of hidden ones this way.
  static GameObject& Level(const std::string& child) {
    Transform* found = LevelDefinition::Instance()->transform().Find(child);
    EXPECT_NE(found, nullptr) << child;
    return found->gameObject();
  }
  // Frames until `done` holds, or -1 after `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    // The condition is tested after a frame has run, so one that already holds still returns 1,
    // not 0.
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done()) return frame;
    }
    // A timeout gives a value far from the 200 frames the fill test expects, so it shows up there
    // as a failed comparison.
    return -1;
  }
  static Ref<GameObject> ParentOfBar(MissionController& gm) {
    return &gm.forkBar->transform().parent()->gameObject();
  }
  // Repeats the bar's own hundred additions because 0.01 has no exact float: the rounding errors
  // add up to a sum slightly below 1, while 100 * 0.01f would round to 1. The same steps give the
  // same bits, which lets the fill test compare for equality.
  static float JustUnderFull() {
    float v = 0;
    for (int i = 0; i < 100; ++i) v += 0.01f;
    return v;
  }
};

// Each fill step: the bar's group shows, the bar climbs 0.01 every second frame to just under full, the
// group goes a second later and the mission ends after the step's own waits.
struct Fill {
  const char* name;
  // Members are held as pointers to members, so a row can be built before a controller exists and
  // is applied to the one that Play returns.
  void (MissionController::*press)();
  Ref<Image> MissionController::*bar;
  double barStartsAfter;     // seconds from the press
  double completesAfterBar;  // seconds from the bar's last value to the completion
};

class FillSteps : public ActionsTest, public ::testing::WithParamInterface<Fill> {};

// Runs one fill step along its whole timeline, with a check shortly before and shortly after each
// moment at which something should change.
TEST_P(FillSteps, FillToJustUnderFullThenHideTheBarAndComplete) {
  MissionController& gm = Play(3);
  const Fill& f = GetParam();
  Image& bar = *(gm.*f.bar);
  GameObject& group = bar.transform().parent()->gameObject();
  (gm.*f.press)();
  RunFor(f.barStartsAfter);
  EXPECT_TRUE(group.activeSelf());
  // Exact equality is intended: the bar must stop on this very value, and a different step size or
  // a final write of 1 would leave the loop to run into its limit.
  const int frames = FramesUntil([&] { return bar.fillAmount == JustUnderFull(); });
  // A hundred steps of 0.01 at two frames each make 200 frames; the margin of 3 allows for the
  // frame on which the filling starts.
  EXPECT_NEAR(frames, 200, 3) << "one step every second frame";
  EXPECT_LT(bar.fillAmount, 1.0f);
  // 0.9 and then 1.1 seconds after the last step lie on either side of the one-second delay.
  RunFor(0.9);
  EXPECT_TRUE(group.activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(group.activeSelf()) << "hidden a second after the bar is full";
  EXPECT_FLOAT_EQ(bar.fillAmount, JustUnderFull()) << "never written full";
  EXPECT_FALSE(gm.missionOver);
  // 1.1 seconds have passed since the bar's last step, so this stops 0.1 before the completion.
  // For fuel that is 3 - 1.1 - 0.1 = 1.8 more, which makes 2.9, and the next 0.2 lead to 3.1.
  RunFor(f.completesAfterBar - 1.1 - 0.1);
  EXPECT_FALSE(gm.missionOver);
  RunFor(0.2);
  EXPECT_TRUE(gm.missionOver);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FillSteps,
    ::testing::Values(Fill{"Fuel", &MissionController::FillFuel, &MissionController::fuelBar, 0, 3},
                      Fill{"Tanker", &MissionController::RefuelTanker, &MissionController::tankerBar, 1, 4},
                      Fill{"Fire", &MissionController::PutOutFire, &MissionController::waterBar, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Each block plays a level of its own, so what one step shows or hides cannot carry over into the
// checks of the next.
TEST_F(ActionsTest, EachFillStepStartsAndEndsItsOwnScene) {
  {
    MissionController& gm = Play(3);
    // No zone is driven into here, so the button is shown by hand; otherwise the check that the
    // step hides it could pass without the step doing anything.
    gm.fillFuelButton->SetActive(true);
    gm.FillFuel();
    EXPECT_FALSE(Shown(gm.fillFuelButton));
    EXPECT_TRUE(gm.level->fuelAttendant->enabled()) << "the attendant starts working";
    // The bar takes about 200 frames, 3.3 seconds at 60 a second, and goes a second later. 4.5
    // seconds is past that and still before the completion at about 6.3.
    RunFor(4.5);
    EXPECT_TRUE(gm.flyBy->enabled()) << "then the fly-by";
  }
  {
    MissionController& gm = Play(4);
    gm.refuelTankerButton->SetActive(true);
    gm.RefuelTanker();
    EXPECT_FALSE(Shown(gm.refuelTankerButton));
    RunFor(1.1);
    EXPECT_TRUE(Level("Petrol").activeSelf()) << "fuel runs while the bar fills";
    // This ends 5.6 seconds after the press. The bar starts at 1, is full at about 4.3 and is
    // hidden at about 5.3, so the stream has to have stopped by then.
    RunFor(4.5);
    EXPECT_FALSE(Level("Petrol").activeSelf());
  }
  {
    MissionController& gm = Play(5);
    gm.putOutFireButton->SetActive(true);
    gm.chaseCamera->gameObject().SetActive(false);  // as the fire's cut scene leaves it
    gm.drivingHud->SetActive(false);
    gm.PutOutFire();
    EXPECT_FALSE(Shown(gm.putOutFireButton));
    EXPECT_TRUE(Shown(gm.playerTruck->fireHose)) << "the hose comes out";
    // Past the hiding of the bar at about 4.3 seconds but before the completion at about 5.3, so
    // the scene is put back by the step and not by the end of the mission.
    RunFor(4.5);
    EXPECT_FALSE(Shown(gm.playerTruck->fireHose));
    EXPECT_FALSE(Level("Fire").activeSelf());
    EXPECT_FALSE(Level("FireDressing").activeSelf());
    EXPECT_TRUE(gm.chaseCamera->gameObject().activeSelf());
    EXPECT_TRUE(Shown(gm.drivingHud));
  }
}

TEST_F(ActionsTest, DetachingLeavesTheWoodenTrailerAndCompletes) {
  MissionController& gm = Play(3);
  gm.dropTrailerPanel->SetActive(true);
  gm.playerTruck->trailer = gm.playerTruck->deliveryBox;  // any slot the level uses
  // Shown first, so that the check below sees DropTrailer hide it.
  gm.playerTruck->trailer->SetActive(true);
  gm.DropTrailer();
  EXPECT_FALSE(Shown(gm.dropTrailerPanel));
  EXPECT_FALSE(Shown(gm.playerTruck->trailer));
  EXPECT_TRUE(Level("WoodenTrailer").activeSelf());
  EXPECT_TRUE(gm.flyBy->enabled());
  // No frame runs after DropTrailer, so the fly-by and the completion both have to happen inside
  // the call.
  EXPECT_TRUE(gm.missionOver);
}

TEST_F(ActionsTest, TakingOverTheContainerPutsItOnTheTruckWhichMovesAgainThreeSecondsLater) {
  MissionController& gm = Play(6);
  gm.takeOverTrailerPanel->SetActive(true);
  Body(gm).SetIsKinematic(true);  // as the zone left it
  gm.TakeOverTrailer();
  EXPECT_FALSE(Shown(gm.takeOverTrailerPanel));
  EXPECT_FALSE(Level("Container").activeSelf());
  // The truck prefab fills one trailer slot, the loader, which starts inactive; taking over the
  // container has to switch it on.
  EXPECT_TRUE(Shown(gm.playerTruck->TrailerSlot(TrailerType::Flatbed)));
  EXPECT_TRUE(Shown(gm.drivingHud));
  // 2.9 and 3.1 seconds lie on either side of the release. Until then the body stays kinematic,
  // although the HUD is already back.
  RunFor(2.9);
  EXPECT_TRUE(Body(gm).isKinematic());
  RunFor(0.2);
  EXPECT_FALSE(Body(gm).isKinematic());
  EXPECT_FALSE(gm.missionOver) << "the load still has to be driven away";
}

// Follows the crane through its two presses. Lowering has to finish before the rotate button
// appears, and the load changes over at the end of the turn.
TEST_F(ActionsTest, TheCraneLowersThenRotatesAndLoadsPipesAtLevel17AndAContainerElsewhere) {
  struct Case {
    int level;
    const char* load;
  };
  for (const Case c : {Case{13, "Container"}, Case{17, "Pipes"}, Case{24, "Container"}}) {
    SCOPED_TRACE(c.level);
    MissionController& gm = Play(c.level);
    Animator& crane = *gm.level->craneAnimator;
    // The button, HUD, camera and body are set to the opposite of what is expected later, so the
    // checks prove that the crane steps changed them.
    gm.craneLowerButton->SetActive(true);
    gm.drivingHud->SetActive(false);
    gm.chaseCamera->SetFollowing(false);
    Body(gm).SetIsKinematic(true);
    gm.LowerCrane();
    // The camera hangs under the crane's viewpoint while the crane works; at the end it must have
    // no parent again, or it could not follow the truck.
    EXPECT_EQ(gm.chaseCamera->transform().parent(), &Level("CraneView").transform());
    EXPECT_FALSE(Shown(gm.craneLowerButton));
    EXPECT_TRUE(crane.enabled());
    RunFor(1.9);
    EXPECT_FALSE(Shown(gm.craneRotateButton));
    RunFor(0.2);
    // Fatal, because the second half of the test presses this button.
    ASSERT_TRUE(Shown(gm.craneRotateButton));

    gm.RotateCrane();
    EXPECT_TRUE(crane.GetBool("rotate"));
    EXPECT_FALSE(Shown(gm.craneRotateButton));
    RunFor(2.9);
    EXPECT_TRUE(Level("Crane/Load").activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(Level("Crane/Load").activeSelf()) << "the load leaves the crane";
    const Transform& loader = gm.playerTruck->TrailerSlot(TrailerType::Flatbed)->transform();
    // Both loads start inactive, and each is compared with the expected name, so the check also
    // fails when the wrong one appears beside the right one.
    EXPECT_EQ(loader.Find("Pipes")->gameObject().activeSelf(), std::string(c.load) == "Pipes");
    EXPECT_EQ(loader.Find("Container")->gameObject().activeSelf(), std::string(c.load) == "Container");
    EXPECT_TRUE(Shown(gm.drivingHud));
    EXPECT_TRUE(gm.chaseCamera->following());
    EXPECT_FALSE(Body(gm).isKinematic());
    EXPECT_EQ(gm.chaseCamera->transform().parent(), nullptr);
    EXPECT_FALSE(gm.missionOver);
  }
}

// Plays a level with three deliveries and three checkpoints, of which the first starts active.
TEST_F(ActionsTest, DeliveriesLeadToTheNextCheckpointUntilTheLastCompletes) {
  MissionController& gm = Play(11, 0, 3);
  for (int delivery = 1; delivery <= 3; ++delivery) {
    SCOPED_TRACE(delivery);
    // Set again on each round, because the previous delivery hid the button, brought back the HUD
    // and released the truck.
    gm.deliverFoodButton->SetActive(true);
    gm.drivingHud->SetActive(false);
    Body(gm).SetIsKinematic(true);
    gm.DeliverFood();
    EXPECT_FALSE(Shown(gm.deliverFoodButton));
    EXPECT_TRUE(Shown(gm.playerTruck->deliveryBox)) << "the box is handed over";
    RunFor(2.1);
    EXPECT_EQ(gm.deliveriesDone, delivery);
    if (delivery < 3) {
      // Checkpoints count from 0 and deliveries from 1, so after delivery 1 the second checkpoint,
      // "Delivery1", comes on. After the third there is none left and the other branch applies.
      EXPECT_TRUE(Level("Delivery" + std::to_string(delivery)).activeSelf()) << "on to the next";
      EXPECT_FALSE(Shown(gm.playerTruck->deliveryBox));
      EXPECT_TRUE(Shown(gm.drivingHud));
      EXPECT_FALSE(Body(gm).isKinematic());
      EXPECT_FALSE(gm.missionOver);
    } else {
      EXPECT_TRUE(gm.flyBy->enabled());
      EXPECT_FALSE(gm.missionOver);
      // The last delivery ends in two stages: the fly-by is running 2.1 seconds after the press,
      // and the mission is over by 4.1.
      RunFor(2.0);
      EXPECT_TRUE(gm.missionOver);
    }
  }
}

// Vehicle type 1 brings the forklift, whose prefab has the fork and its two end points.
TEST_F(ActionsTest, TheForkRisesWhileHeldStopsWhenLetGoAndGoesOnFromThere) {
  MissionController& gm = Play(7, 1);
  TruckController& lift = *gm.playerTruck;
  // Matches the distance between the Up and Down points, 1.2 - 0.2; the bar shows the height
  // gained as a share of this travel.
  lift.forkTravel = 1.0f;  // the lift-up zone measures it
  Transform& fork = *lift.fork;
  // Taken from the running scene because world height also depends on where the vehicle stands.
  const float bottom = fork.position().y;
  gm.liftForkButton->SetActive(true);

  gm.LiftForkReleased();  // letting go of nothing changes nothing
  Frames(30);
  EXPECT_FLOAT_EQ(fork.position().y, bottom);

  gm.LiftForkPressed();
  EXPECT_TRUE(Shown(ParentOfBar(gm)));
  // One second at half a unit a second gives 0.5, which is half of the travel and so half of the
  // bar.
  RunFor(1.0);
  EXPECT_NEAR(fork.position().y - bottom, 0.5f, 0.02f) << "half a unit a second";
  EXPECT_NEAR(gm.forkBar->fillAmount, 0.5f, 0.02f);
  gm.LiftForkReleased();
  const float held = fork.position().y;
  const float bar = gm.forkBar->fillAmount;
  RunFor(1.0);
  EXPECT_FLOAT_EQ(fork.position().y, held) << "the fork stays where it was let go";
  EXPECT_FLOAT_EQ(gm.forkBar->fillAmount, bar);

  gm.drivingHud->SetActive(false);
  gm.LiftForkPressed();
  // The remaining 0.5 takes one more second. The extra 0.1 shows that the fork stops at the top
  // and does not overshoot.
  RunFor(1.1);
  EXPECT_FLOAT_EQ(fork.position().y, lift.forkTop->position().y) << "it went on from there";
  EXPECT_FLOAT_EQ(gm.forkBar->fillAmount, 1.0f);
  EXPECT_FALSE(Shown(gm.liftForkButton));
  RunFor(1.1);
  EXPECT_FALSE(Shown(ParentOfBar(gm)));
  EXPECT_TRUE(Shown(gm.drivingHud)) << "control comes back to drive to the drop";
  // Unlike the fill steps, a full bar does not end the mission here; lowering the fork does.
  EXPECT_FALSE(gm.missionOver);

  gm.lowerForkButton->SetActive(true);
  gm.LowerForkPressed();
  // The whole unit of travel would take 2 seconds at the rate of the lift, so 2.1 is enough to
  // reach the bottom.
  RunFor(2.1);
  EXPECT_FLOAT_EQ(fork.position().y, bottom);
  EXPECT_FALSE(Shown(gm.lowerForkButton));
  EXPECT_TRUE(gm.missionOver) << "putting the load down ends the mission at once";
}

TEST_F(ActionsTest, ALevelBringsTheCraneThatTheTrucksCraneZoneDrives) {
  MissionController& gm = Play(24);
  // No field of the level's definition refers to this object, so the controller has to find it in
  // the level by itself.
  EXPECT_EQ(gm.turningCrane.get(), &Level("TurningCrane"));
}

TEST_F(ActionsTest, APickUpPutsTheTruckOnTheExactPoseAndTheCameraOnTheEndView) {
  MissionController& gm = Play(14);
  // Truck and camera are compared straight after the call with no frame between, so both have to
  // be placed at once. The kinematic body then keeps physics from pushing the truck off the pose.
  gm.ParkedAtPickPoint();
  EXPECT_EQ(gm.spawnedVehicle->transform().position(), Level("Exact").transform().position());
  EXPECT_TRUE(Body(gm).isKinematic());
  EXPECT_FALSE(gm.chaseCamera->following());
  EXPECT_EQ(gm.chaseCamera->transform().position(), Level("EndView").transform().position());
}

}  // namespace
}  // namespace truck::testing
