// The truck's own timed steps: glides onto the level's markers, fixed camera views, the buttons they
// leave for the next mission step, and what becomes of a step while the pause screen hides the truck.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mission/TruckFixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/log/Log.h"
#include "platform/object/Registry.h"

namespace truck::testing {
namespace {

using ::testing::FloatNear;
using ::testing::HasSubstr;

using Step = Sequence (TruckController::*)();
using MissionObject = Ref<GameObject> MissionController::*;

// How close two rotations are: 1 when they are the same turn.
float Alike(const glm::quat& a, const glm::quat& b) {
  // The absolute value is needed because a quaternion and its negative stand for the same turn.
  // Rotations half a turn apart give 0.
  return std::abs(glm::dot(a, b));
}

// Compares world poses, so mover and target may have different parents. The dot product is the
// cosine of half the angle between the two, so a tolerance of 1e-5 allows about half a degree.
void ExpectOn(const Transform& mover, const Transform& target) {
  EXPECT_THAT(glm::distance(mover.position(), target.position()), FloatNear(0, 1e-4f));
  EXPECT_NEAR(Alike(mover.rotation(), target.rotation()), 1.0f, 1e-5f);
}

// The mission's buttons and bar and a level with every marker and object the truck's steps use.
class SequencesTest : public TruckTest {
 public:
  // Runs after the TruckTest constructor and adds what the timed steps need. The buttons start
  // hidden, so that one found shown was shown by the step under test. The markers have different
  // poses, so a step that uses the wrong one misses its target.
  SequencesTest() {
    mission->fillFuelButton = Hidden("fillFuelButton");
    mission->refuelTankerButton = Hidden("refuelTankerButton");
    mission->liftForkButton = Hidden("liftForkButton");
    mission->lowerForkButton = Hidden("lowerForkButton");
    mission->craneLowerButton = Hidden("craneLowerButton");
    mission->craneRotateButton = Hidden("craneRotateButton");
    mission->pickUpBar = &Hidden("pickUpBar")->AddComponent<Image>();
    mission->pickUpBar->fillAmount = 0;  // as the level's start leaves it
    mission->turningCrane = &Make("TurningCrane");
    turningCrane = &WithRotateAnimator(*mission->turningCrane);

    endPos->SetPositionAndRotation({40, 0, 60}, QuatFromEuler({0, 30, 0}));
    level->stopCamera = Marker("CamPos", {30, 12, 40}, {25, 40, 0});
    level->craneSpot = Marker("CranePoint", {-20, 0, 15}, {0, -90, 0});
    level->craneCamera = Marker("CraneView", {-20, 18, 0}, {45, 0, 0});
    level->pickUpPose = Marker("EndExact", {70, 0.5f, -10}, {0, 180, 0});
    // The order matters: entry 0 is the view and the stop where the forklift takes its load, entry
    // 1 where it puts the load down.
    level->stepCameras = {Marker("LiftView0", {0, 6, -12}, {20, 0, 0}),
                          Marker("LiftView1", {10, 6, -12}, {20, 10, 0})};
    level->stepStops = {Marker("LiftStop0", {0, 0, 8}, {0, 15, 0}),
                        Marker("LiftStop1", {10, 0, 8}, {0, -15, 0})};
    level->fuelPump = Hidden("fuelPump");
    level->forkPickUp = &Make("PickUpObj");
    level->craneHeldLoad = &Make("CraneLoad");
    GameObject& crane = Make("Crane");
    level->craneAnimator = &WithRotateAnimator(crane);
    level->craneAnimator->SetEnabled(false);
  }

  Transform* Marker(const std::string& name, const glm::vec3& position, const glm::vec3& euler) {
    Transform& t = Make(name).transform();
    t.SetPositionAndRotation(position, QuatFromEuler(euler));
    return &t;
  }

  // The controller has a single looping state and no transitions. Setting "rotate" therefore moves
  // nothing, and a test reads the flag back to see that a step has set it.
  static Animator& WithRotateAnimator(GameObject& object) {
    auto& animator = object.AddComponent<Animator>();
    std::vector<std::string> errors;
    animator.SetController(MakeAnimatorController(Json::parse(R"({"defaultState": "Idle",
        "parameters": [{"name": "rotate", "type": "bool", "value": false}],
        "states": [{"name": "Idle", "duration": 1, "loop": true, "tracks": []}]})"),
                                                  object.name(), errors));
    EXPECT_THAT(errors, ::testing::IsEmpty());
    return animator;
  }

  // The truck with what its steps show and move: the forklift's loads and fork markers, the crane's
  // container, and a trailer body that physics would move.
  TruckController& RiggedTruck() {
    // SpawnTruck runs the first frame, after which the truck has its trailer and the recorded rest
    // pose. The trailer's body can only be added after that, and tests that displace the trailer
    // measure from this pose.
    TruckController& truck = SpawnTruck();
    Transform& root = truck.transform();
    truck.forkBox = &Child(root, "forkBox");
    truck.forkBurningCar = &Child(root, "forkBurningCar");
    truck.forkSecondCar = &Child(root, "forkSecondCar");
    truck.container = &Child(root, "container");
    truck.forkTop = &CreateGameObject("Up", &root).transform();
    // The markers are 2.5 units apart in height, from 0.5 to 3, and that is the forkTravel the
    // forklift test expects.
    truck.forkTop->SetLocalPosition({0, 3, 1.5f});
    truck.forkBottom = &CreateGameObject("Down", &root).transform();
    truck.forkBottom->SetLocalPosition({0, 0.5f, 1.5f});
    auto& trailerBody = truck.trailer->AddComponent<Rigidbody>();
    trailerBody.SetUseGravity(false);
    return truck;
  }

  GameObject& Child(Transform& parent, const std::string& name) {
    GameObject& o = CreateGameObject(name, &parent);
    o.SetActive(false);
    return o;
  }

  Rigidbody& Body(const TruckController& truck) { return *truck.GetComponent<Rigidbody>(); }
  ChaseCamera& Camera() { return *mission->chaseCamera; }
  // The argument is a pointer to a member, so one helper can look at whichever of the mission's
  // buttons a test case names.
  bool Shown(MissionObject object) { return (mission->*object)->activeSelf(); }

  // Frames until `done` holds, at most `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
    // The condition is tested before each frame, so 0 means that it held already. A result equal
    // to the limit can mean that it never held, which is why callers demand less than the limit or
    // an exact count.
    int frames = 0;
    while (!done() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }

  Animator* turningCrane = nullptr;
};

// ---- the fuel and tanker stops: glide, fixed view, button ----

struct StopCase {
  const char* name;
  // A pointer to the method, not a started sequence: the sequence belongs to one truck, which does
  // not exist until the test body runs.
  Step step;
  // How far short of the end point the truck starts, along z.
  float distance;
  MissionObject button;
  bool pump;  // the fuel stop shows the pump at the end of the glide and its button a second later
};

// GoogleTest finds this overload through the namespace of StopCase and uses it to name the case in
// failures, instead of printing the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name << " from " << c.distance << " m";
}

class StopGlide : public SequencesTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopGlide, GlidesInOneHundredOneFramesWhateverTheDistanceAndLeavesTheButton) {
  const StopCase& c = GetParam();
  TruckController& truck = RiggedTruck();
  // The fixture's truck is kinematic from the start. It is released here so that the check after
  // the start proves that the step froze it.
  Body(truck).SetIsKinematic(false);
  GameObject& trailer = *truck.trailer;
  trailer.transform().SetLocalPosition(truck.trailerRestPosition + glm::vec3(2, 0, -1));
  trailer.transform().SetLocalEulerAngles({0, 35, 0});
  truck.transform().SetPositionAndRotation(endPos->position() - glm::vec3(0, 0, c.distance),
                                           glm::quat(1, 0, 0, 0));

  // No frame runs before the checks that follow, so freezing the truck, hiding the HUD, placing
  // the camera and putting the trailer at rest must all happen in the part of the step that
  // StartSequence runs at once.
  truck.StartSequence((truck.*c.step)());
  EXPECT_TRUE(Body(truck).isKinematic());
  EXPECT_FALSE(mission->drivingHud->activeSelf());
  EXPECT_FALSE(Camera().following());
  ExpectOn(Camera().transform(), *level->stopCamera);
  EXPECT_TRUE(trailer.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(trailer.transform().localPosition(), truck.trailerRestPosition);
  EXPECT_EQ(trailer.transform().localRotation(), truck.trailerRestRotation);

  // What appears the moment the glide is over.
  const Ref<GameObject> glideEnd = c.pump ? level->fuelPump : mission->*c.button;
  // The count is the same from 1 m and from 100 m, so each frame covers a share of the way and not
  // a fixed length. A glide at constant speed would fail one of the two cases.
  const int frames = FramesUntil([&] { return glideEnd->activeSelf(); });
  EXPECT_EQ(frames, 101);
  ExpectOn(truck.transform(), *endPos);
  if (c.pump) {
    EXPECT_FALSE(Shown(c.button));
    // The two waits close in on the one-second delay: after 54 frames the button must still be
    // hidden, and after 66 it must be out.
    Seconds(0.9);
    EXPECT_FALSE(Shown(c.button));
    Seconds(0.2);
  }
  EXPECT_TRUE(Shown(c.button));
  // The button's step hands control back, not this one.
  Seconds(1);
  EXPECT_TRUE(Body(truck).isKinematic());
  EXPECT_FALSE(Camera().following());
  EXPECT_FALSE(mission->drivingHud->activeSelf());
  ExpectOn(truck.transform(), *endPos);
}

// Each stop runs from 1 m and from 100 m, so a dependence on distance shows up as a different
// frame count.
INSTANTIATE_TEST_SUITE_P(Stops, StopGlide,
                         ::testing::Values(StopCase{"FuelStop", &TruckController::FuelStopSequence, 1,
                                                    &MissionController::fillFuelButton, true},
                                           StopCase{"FuelStop", &TruckController::FuelStopSequence, 100,
                                                    &MissionController::fillFuelButton, true},
                                           StopCase{"RefuelTanker", &TruckController::RefuelTankerSequence, 1,
                                                    &MissionController::refuelTankerButton, false},
                                           StopCase{"RefuelTanker", &TruckController::RefuelTankerSequence,
                                                    100, &MissionController::refuelTankerButton, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           // The stop's name alone would occur twice, and GoogleTest needs unique
                           // names of letters, digits and underscores. The first case becomes
                           // FuelStop_1m.
                           return std::string(info.param.name) + "_" +
                                  std::to_string(static_cast<int>(info.param.distance)) + "m";
                         });

// ---- the pick-up ----

TEST_F(SequencesTest, PickPointFillsInOneHundredFramesWithoutFreezingTheTruckThenParksItOnce) {
  TruckController& truck = RiggedTruck();
  Rigidbody& body = Body(truck);
  body.SetIsKinematic(false);
  GameObject& zone = Zone("PickPoint");
  truck.transform().SetPosition(zone.transform().position());
  // The velocity makes a frozen truck visible: at 4 units a second, 40 frames carry it about 2.67
  // units, which is more than the 2 checked below.
  body.SetVelocity({0, 0, 4});  // driving on through the zone
  ASSERT_LT(FramesUntil([&] { return truck.parkingStep.running(); }, 5), 5);
  const Image& bar = *mission->pickUpBar;
  EXPECT_TRUE(bar.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.01f) << "the first step fills as the truck enters";

  Frames(40);
  EXPECT_FALSE(body.isKinematic());
  EXPECT_GT(truck.transform().position().z, zone.transform().position().z + 2) << "the truck keeps moving";
  const float before = bar.fillAmount;
  Leave(truck);  // out of the zone half-way
  EXPECT_GT(bar.fillAmount, before) << "leaving neither stops nor resets the fill";

  // The 42 are the 40 frames above and the 2 that Leave runs. Counting them all from the start of
  // the fill shows that leaving the zone cost no time.
  const int frames = 42 + FramesUntil([&] { return truck.pickedUp; });
  EXPECT_EQ(frames, 100);
  EXPECT_GE(bar.fillAmount, 0.99f);
  EXPECT_FALSE(truck.parkingStep.running());
  EXPECT_TRUE(truck.trailer->activeSelf());
  // Parked at the pick point: the truck on the exact end pose, the camera on the end view.
  ExpectOn(truck.transform(), *level->pickUpPose);
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(Camera().following());
  ExpectOn(Camera().transform(), *endPos);

  // Done once: nothing puts the truck back there, not even the zone again.
  truck.transform().SetPosition(kAway);
  Frames(30);
  EXPECT_EQ(truck.transform().position(), kAway);
  // Coming back into the same zone must not start the fill again, since the load has already been
  // picked up.
  Enter(truck, zone);
  Frames(30);
  EXPECT_FALSE(truck.parkingStep.running());
  EXPECT_EQ(truck.transform().position(), zone.transform().position());
}

// ---- the forklift ----

struct LiftLoad {
  // Cast to ForkLoad below. Values outside the three kinds are allowed and leave the forks empty.
  int pickObj;
  const char* shown;  // the load on the forks, or nullptr
};

class ForkLiftStopLoad : public SequencesTest, public ::testing::WithParamInterface<LiftLoad> {};

TEST_P(ForkLiftStopLoad, GlidesToTheLoadAndShowsTheLevelsKindOnTheForks) {
  const LiftLoad& c = GetParam();
  // Set before the step starts, since the step shows the load that the level names at that time.
  level->forkLoad = static_cast<ForkLoad>(c.pickObj);
  TruckController& truck = RiggedTruck();
  Body(truck).SetIsKinematic(false);

  truck.StartSequence(truck.ForkLiftStopSequence());
  // Height of the upper fork marker less that of the lower one: 3 - 0.5 = 2.5. It must be known as
  // soon as the step has started.
  EXPECT_FLOAT_EQ(truck.forkTravel, 2.5f);
  EXPECT_TRUE(Body(truck).isKinematic());
  EXPECT_FALSE(mission->drivingHud->activeSelf());
  EXPECT_FALSE(Camera().following());
  ExpectOn(Camera().transform(), *level->stepCameras[0]);

  EXPECT_EQ(FramesUntil([&] { return Shown(&MissionController::liftForkButton); }), 101);
  ExpectOn(truck.transform(), *level->stepStops[0]);
  EXPECT_FALSE(level->forkPickUp->activeSelf()) << "the load leaves the ground whatever its kind";
  // All three loads are checked, so a wrong one shown beside the right one fails. The test for
  // null comes first because a name cannot be compared with a null pointer.
  for (const Ref<GameObject>& load : {truck.forkBox, truck.forkBurningCar, truck.forkSecondCar})
    EXPECT_EQ(load->activeSelf(), c.shown && load->name() == c.shown) << load->name();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForkLiftStopLoad,
                         ::testing::Values(LiftLoad{0, "forkBox"}, LiftLoad{1, "forkBurningCar"},
                                           LiftLoad{2, "forkSecondCar"}, LiftLoad{3, nullptr},
                                           LiftLoad{-1, nullptr}),
                         [](const ::testing::TestParamInfo<LiftLoad>& info) {
                           // The index is used and not the value, because -1 would put a minus
                           // sign into the test name, which GoogleTest does not accept. That case
                           // is called pickObj_4_none.
                           return "pickObj_" + std::to_string(info.index) + "_" +
                                  (info.param.shown ? info.param.shown : "none");
                         });

TEST_F(SequencesTest, LifterDownGlidesToTheDropPointUnderTheSecondView) {
  TruckController& truck = RiggedTruck();
  truck.StartSequence(truck.ForkLowerStopSequence());
  EXPECT_FALSE(mission->drivingHud->activeSelf());
  // This step takes entry 1 of both lists, for the view here and for the stop below. The entries
  // lie 10 units apart, so using entry 0 would be noticed.
  ExpectOn(Camera().transform(), *level->stepCameras[1]);
  EXPECT_EQ(FramesUntil([&] { return Shown(&MissionController::lowerForkButton); }), 101);
  ExpectOn(truck.transform(), *level->stepStops[1]);
  EXPECT_FALSE(Shown(&MissionController::liftForkButton));
  EXPECT_TRUE(Body(truck).isKinematic());
}

// ---- the crane ----

struct CraneParkingCase {
  TrailerType type;
  bool craneView;
};

class CraneParking : public SequencesTest, public ::testing::WithParamInterface<CraneParkingCase> {};

TEST_P(CraneParking, PutsTheTruckUnderTheCraneAndOnlyALoaderGetsTheCraneView) {
  const CraneParkingCase& c = GetParam();
  level->trailerType = c.type;
  TruckController& truck = RiggedTruck();
  Body(truck).SetIsKinematic(false);
  // Shown beforehand so that the two outcomes differ: the flatbed's step has to hide this button,
  // while for the other trailers it stays as it was.
  mission->craneRotateButton->SetActive(true);
  // An arbitrary place away from the crane view, compared again at the end to show that without
  // the crane view the camera was not moved.
  Camera().transform().SetPosition({1, 2, 3});
  truck.trailer->transform().SetLocalPosition(truck.trailerRestPosition + glm::vec3(0, 0, -2));

  truck.StartSequence(truck.CraneParkingSequence());
  // There is no glide here: the truck stands on the crane's spot as soon as the step has started,
  // whichever trailer it tows.
  ExpectOn(truck.transform(), *level->craneSpot);
  EXPECT_TRUE(Body(truck).isKinematic());
  Frames(1);
  EXPECT_EQ(!Camera().following(), c.craneView);
  EXPECT_EQ(!mission->drivingHud->activeSelf(), c.craneView);
  if (c.craneView) {
    ExpectOn(Camera().transform(), *level->craneCamera);
    // Just over a second in, the trailer is already back on its rest but the button is not out
    // yet. It must have appeared after the two further seconds below.
    Seconds(1.05);
    EXPECT_EQ(truck.trailer->transform().localPosition(), truck.trailerRestPosition)
        << "the trailer back on its rest";
    EXPECT_TRUE(truck.trailer->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(Shown(&MissionController::craneLowerButton));
  }
  Seconds(2);
  EXPECT_EQ(Shown(&MissionController::craneLowerButton), c.craneView);
  EXPECT_EQ(Shown(&MissionController::craneRotateButton), !c.craneView);
  EXPECT_TRUE(Body(truck).isKinematic());
  ExpectOn(truck.transform(), *level->craneSpot);
  if (!c.craneView) {
    EXPECT_EQ(Camera().transform().position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(mission->drivingHud->activeSelf());
  }
}

// The flatbed is the type that gets the crane view. The other two stand on either side of it in
// the enum, so a range check in place of an exact one would fail.
INSTANTIATE_TEST_SUITE_P(TrailerTypes, CraneParking,
                         ::testing::Values(CraneParkingCase{TrailerType::OilTanker, false},
                                           CraneParkingCase{TrailerType::Flatbed, true},
                                           CraneParkingCase{TrailerType::Forklift, false}),
                         [](const ::testing::TestParamInfo<CraneParkingCase>& info) {
                           return "type_" + std::to_string(static_cast<int>(info.param.type));
                         });

TEST_F(SequencesTest, CraneTurnZoneTurnsTheCraneASecondLater) {
  TruckController& truck = RiggedTruck();
  truck.StartSequence(truck.CraneTurnSequence());
  // After 54 frames the flag must still be off and after 66 it must be on, which places the change
  // at about one second.
  Seconds(0.9);
  EXPECT_FALSE(turningCrane->GetBool("rotate"));
  Seconds(0.2);
  EXPECT_TRUE(turningCrane->GetBool("rotate"));
}

// ---- the short ones: a brake, a fixed view ----

TEST_F(SequencesTest, CameraOffBrakesForThreeSecondsThenLeavesTheTruckAlmostFree) {
  TruckController& truck = RiggedTruck();
  Rigidbody& body = Body(truck);
  // A drag unlike both values that the step sets, so the last check can tell a fixed final value
  // from a restored one.
  body.SetDrag(0.5f);
  truck.trailer->SetActive(true);
  truck.StartSequence(truck.HardBrakeSequence());
  EXPECT_FALSE(truck.trailer->activeSelf());
  EXPECT_FLOAT_EQ(body.drag(), 20.0f);
  // The drag is read at 2.9 s and again at 3.1 s, on either side of the three-second brake.
  Seconds(2.9);
  EXPECT_FLOAT_EQ(body.drag(), 20.0f);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(body.drag(), 0.01f) << "not the 0.5 it had before the zone";
}

TEST_F(SequencesTest, CraneViewHoldsTheCameraOnTheViewForTwoSecondsThenHandsBack) {
  TruckController& truck = RiggedTruck();
  Rigidbody& body = Body(truck);
  body.SetIsKinematic(false);
  Transform& view = *level->stopCamera;
  truck.StartSequence(truck.CraneViewSequence());
  EXPECT_FALSE(Camera().following());
  // The camera becomes a child of the view and is not merely placed on it, which is what lets it
  // follow when the view moves later on.
  EXPECT_EQ(Camera().transform().parent(), &view);
  ExpectOn(Camera().transform(), view);
  EXPECT_TRUE(body.isKinematic());

  Seconds(1);
  view.SetPosition(view.position() + glm::vec3(0, 0, 5));  // the view moves: the camera rides with it
  Seconds(0.9);
  ExpectOn(Camera().transform(), view);
  EXPECT_TRUE(body.isKinematic());
  // The first check comes at 1.9 s and this one at 2.1 s. Handing back has three parts: the camera
  // follows again, it is no longer a child of the view, and the truck is free to move.
  Seconds(0.2);
  EXPECT_TRUE(Camera().following());
  EXPECT_EQ(Camera().transform().parent(), nullptr);
  EXPECT_FALSE(body.isKinematic());
}

// ---- levels without the markers a step needs ----

struct MissingCase {
  const char* name;
  const char* step;  // how the errors name the step
  const char* zone;
  // Removes the markers from the level before the truck is spawned.
  std::function<void(LevelDefinition&)> strip;
  std::vector<const char*> missing;                    // named in the errors
  // Takes the whole fixture because the end looks different from step to step: mostly a button,
  // but for the crane view it is the camera and the truck set free.
  std::function<bool(const SequencesTest&)> finished;  // the step still ends as it would
};

void PrintTo(const MissingCase& c, std::ostream* out) {
  *out << c.name;
}

class MissingMarker : public SequencesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingMarker, LogsWhatIsMissingForWhichTruckAndCarriesOn) {
  const MissingCase& c = GetParam();
  c.strip(*level);
  TruckController& truck = RiggedTruck();
  GameObject& zone = Zone(c.zone);
  LogCapture log;
  // The step is started through the zone and not by StartSequence, so the case also covers the way
  // from the zone's tag to its step.
  Enter(truck, zone);
  // Longer than a glide of 101 frames and the second of waiting after it, so a step that carries
  // on has time to reach its end.
  Seconds(4);
  const std::vector<std::string> errors = log.Errors();
  // The count must match exactly: a missing marker is reported once, not again in each frame of
  // the glide. The sizes are asserted because the loop below indexes the list of missing names
  // with the number of errors.
  ASSERT_EQ(errors.size(), c.missing.size()) << ::testing::PrintToString(errors);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_THAT(errors[i], HasSubstr(c.step));
    EXPECT_THAT(errors[i], HasSubstr(c.missing[i]));
  }
  EXPECT_EQ(truck.transform().position(), zone.transform().position()) << "no glide without a target";
  EXPECT_TRUE(c.finished(*this));
}

// The predicates get a const fixture, on which the non-const member Shown cannot be called, so
// this free function does the same lookup.
bool ShownIn(const SequencesTest& t, MissionObject object) {
  return (t.mission->*object)->activeSelf();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MissingMarker,
    ::testing::Values(
        MissingCase{"FuelStop",
                    "Fuel stop",
                    "FuelStop",
                    [](LevelDefinition& l) {
                      l.stopCamera = nullptr;
                      l.endPos = nullptr;
                    },
                    {"stopCamera", "endPos"},
                    [](const SequencesTest& t) { return ShownIn(t, &MissionController::fillFuelButton); }},
        MissingCase{
            "RefuelTanker",
            "Tanker refuel",
            "RefuelTanker",
            [](LevelDefinition& l) { l.endPos = nullptr; },
            {"endPos"},
            [](const SequencesTest& t) { return ShownIn(t, &MissionController::refuelTankerButton); }},
        MissingCase{"ForkLiftStop",
                    "Forklift",
                    "ForkLiftStop",
                    [](LevelDefinition& l) {
                      // Empty lists, so that even entry 0 is missing and the step has to check the
                      // size before it reads.
                      l.stepCameras.clear();
                      l.stepStops.clear();
                    },
                    {"stepCameras entry 0", "stepStops entry 0"},
                    [](const SequencesTest& t) { return ShownIn(t, &MissionController::liftForkButton); }},
        MissingCase{"ForkLowerStop",
                    "Forklift",
                    "ForkLowerStop",
                    [](LevelDefinition& l) {
                      // Entry 0 stays, which shows that the step reports its own entry and does
                      // not fall back on the first one.
                      l.stepCameras.resize(1);
                      l.stepStops.resize(1);
                    },
                    {"stepCameras entry 1", "stepStops entry 1"},
                    [](const SequencesTest& t) { return ShownIn(t, &MissionController::lowerForkButton); }},
        MissingCase{"CraneParking",
                    "Crane loading",
                    "CraneParking",
                    [](LevelDefinition& l) {
                      // Only a trailer that gets the crane view needs craneCamera, so with another
                      // type the second error would not appear.
                      l.trailerType = TrailerType::Flatbed;
                      l.craneSpot = nullptr;
                      l.craneCamera = nullptr;
                    },
                    {"craneSpot", "craneCamera"},
                    [](const SequencesTest& t) { return ShownIn(t, &MissionController::craneLowerButton); }},
        MissingCase{"CraneView",
                    "Crane view",
                    "CraneView",
                    [](LevelDefinition& l) { l.stopCamera = nullptr; },
                    {"stopCamera"},
                    [](const SequencesTest& t) {
                      // This step leaves no button behind. The fixture's truck starts out
                      // kinematic, so finding it free shows that the step ran to the point where
                      // it hands back control.
                      return t.mission->chaseCamera->following() &&
                             !t.mission->spawnedVehicle->GetComponent<Rigidbody>()->isKinematic();
                    }}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// ---- the pause screen hides the truck in the middle of a parking or pick-up ----

struct PausedCase {
  const char* zone;
  // Reads the flag that the step sets when it completes, pickedUp or parked, which is also what
  // keeps the zone from starting it again.
  std::function<bool(const TruckController&)> done;
};

void PrintTo(const PausedCase& c, std::ostream* out) {
  *out << c.zone;
}

class PausedStep : public SequencesTest, public ::testing::WithParamInterface<PausedCase> {};

TEST_P(PausedStep, WaitsWhileTheTruckIsHiddenAndFinishesAfterResume) {
  const PausedCase& c = GetParam();
  TruckController& truck = RiggedTruck();
  GameObject& zone = Zone(c.zone);
  // Thirty units ahead, so the parking glide moves the truck far enough for any progress during
  // the pause to show in its position.
  endPos->SetPosition(zone.transform().position() + glm::vec3(0, 0, 30));
  truck.transform().SetPosition(zone.transform().position());
  ASSERT_LT(FramesUntil([&] { return truck.parkingStep.running(); }, 5), 5);
  Frames(30);

  // How far the step has got: the fill of the pick-up, the truck's place for the parking.
  const auto progress = [&] {
    // Both values are taken for both zones; the one that the running step does not change simply
    // compares equal.
    return std::pair(mission->pickUpBar->fillAmount, truck.transform().position());
  };
  const auto before = progress();
  mission->Pause();
  ASSERT_FALSE(truck.gameObject().activeInHierarchy());
  // Longer than either step takes from start to end, about 160 frames for the parking, so a step
  // still running in the background would have finished by now.
  Frames(300);
  EXPECT_EQ(progress(), before) << "nothing advances while the truck is hidden";
  EXPECT_TRUE(truck.parkingStep.running());
  EXPECT_FALSE(c.done(truck));

  mission->Resume();
  ASSERT_TRUE(truck.gameObject().activeInHierarchy());
  // The step goes on from where it stood. The limit is well above what is left of it, and reaching
  // it means that the step was lost in the pause.
  EXPECT_LT(FramesUntil([&] { return !truck.parkingStep.running(); }, 400), 400);
  EXPECT_TRUE(c.done(truck));
  Frames(5);
  EXPECT_FALSE(truck.parkingStep.running()) << "the zone, entered anew, starts no second one";
}

INSTANTIATE_TEST_SUITE_P(
    Zones, PausedStep,
    ::testing::Values(PausedCase{"PickPoint", [](const TruckController& t) { return t.pickedUp; }},
                      PausedCase{"ParkingPoint", [](const TruckController& t) { return t.parked; }}),
    [](const ::testing::TestParamInfo<PausedCase>& info) { return info.param.zone; });

}  // namespace
}  // namespace truck::testing
