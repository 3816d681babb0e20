// The transport steps on the small gameplay scene of the fixture: a level whose loading scene stands the
// truck before a loading trailer (decks, slots and slot zones), three cars to be carried and a water
// zone. What is checked is what the player sees and can do: which car shows, which one the controls and
// the camera are on, the buttons, the trailer's animation parameters and the outcome, by game time.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <string>

#include "mission/CarriedVehicle.h"
#include "mission/CutSceneDirector.h"
#include "mission/MissionFixture.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace truck::testing {
namespace {

using ::testing::IsEmpty;
using Json = nlohmann::json;

constexpr int kLevel = 10;  // a transport level: its scene holds the truck once begun
constexpr const char* kName = "L10";

// References inside the level's JSON start at its root, so "Car0" becomes "L10/Car0". The
// fixture's Find already searches below that root and takes the path without this prefix.
std::string InLevel(const std::string& child) {
  return std::string(kName) + "/" + child;
}

// A trigger box reports what enters it without blocking it, so a test can set a vehicle down in
// the middle of one. Zones made inactive wait for the mission to show them.
Json Zone(const std::string& name, const std::string& tag, const glm::vec3& position, bool active) {
  Json zone = Point(name, position);
  zone["tag"] = tag;
  zone["active"] = active;
  zone["components"] = {{{"type", "BoxCollider"}, {"size", {3, 2, 3}}, {"isTrigger", true}}};
  return zone;
}

// An animator whose states follow one int or bool parameter, so a test reads what was asked of it.
Json StateAnimator(bool enabled, const std::string& parameter, const std::string& kind) {
  const bool isInt = kind == "int";
  Json states = Json::array();
  Json transitions = Json::array();
  for (const char* state : {"Rest", "One", "Two"}) states.push_back({{"name", state}, {"duration", 1}});
  // The int transitions leave from "*", any state, so setting 1 or 2 reaches "One" or "Two"
  // whatever the animator was showing before.
  if (isInt) {
    transitions.push_back(
        {{"from", "*"},
         {"to", "One"},
         {"conditions", {{{"parameter", parameter}, {"mode", "equals"}, {"threshold", 1}}}}});
    transitions.push_back(
        {{"from", "*"},
         {"to", "Two"},
         {"conditions", {{{"parameter", parameter}, {"mode", "equals"}, {"threshold", 2}}}}});
  } else {
    // The bool starts out true, so once the animator runs it goes from "Rest" to "One" by itself,
    // and clearing the parameter then takes it on to "Two".
    transitions.push_back(
        {{"from", "Rest"}, {"to", "One"}, {"conditions", {{{"parameter", parameter}, {"mode", "true"}}}}});
    transitions.push_back(
        {{"from", "One"}, {"to", "Two"}, {"conditions", {{{"parameter", parameter}, {"mode", "false"}}}}});
  }
  return {{"type", "Animator"},
          {"enabled", enabled},
          {"controller",
           {{"defaultState", "Rest"},
            {"parameters", {{{"name", parameter}, {"type", kind}, {"value", isInt ? Json(0) : Json(true)}}}},
            {"states", states},
            {"transitions", transitions}}}};
}

// A car to be carried: a body, a vehicle controller without wheels and its place in the chain.
Json Car(int index, Carrier carrier, bool last, bool raisesUpperDeck) {
  const std::string n = std::to_string(index);
  // The cars wait in a row at x = -20, -25 and -30, clear of the water zone at -60 and of the
  // carrier at 30.
  Json car = Point("Car" + n, {-20.0f - 5.0f * index, 1, 0});
  // Hidden until its turn, so a car that shows in a test was brought out by the mission.
  car["active"] = false;
  Json carried = {{"type", "CarriedVehicle"},
                  {"carrier", static_cast<int>(carrier)},
                  {"slot", InLevel("Carrier/Slot" + n)},
                  {"lastVehicle", last},
                  {"raisesUpperDeck", raisesUpperDeck}};
  // The chain is linked by index: car 0 names car 1 and SlotZone1. The last car gets no links,
  // since there is no fourth car or slot zone to name.
  if (!last) {
    carried["nextVehicle"] = InLevel("Car" + std::to_string(index + 1));
    carried["nextSlotZone"] = InLevel("Carrier/SlotZone" + std::to_string(index + 1));
  }
  car["components"] = {{{"type", "Rigidbody"}, {"mass", 1000}, {"useGravity", false}},
                       {{"type", "BoxCollider"}, {"size", {1.6, 1.4, 3.8}}},
                       {{"type", "VehicleController"}},
                       carried};
  return car;
}

// The level: its scene at a zone, three fly-by segments (the opening, the scene's, the last car's), the
// loading trailer with three slots (the first slot zone up, the others shown with their cars), three
// cars (the second fills the upper deck) and a water zone.
std::string TransportLevel(CutSceneType type, Carrier carrier) {
  Json definition = {{"type", "LevelDefinition"},
                     {"timeLimit", 300},
                     {"levelReward", 100},
                     {"environment", 1},
                     {"trailerType", 1},
                     {"startsWithTrailer", true},
                     {"startPos", InLevel("Start")},
                     {"loadingCar", InLevel("Car0")},
                     {"trailerAnimator", InLevel("Carrier")},
                     {"flyBySegments",
                      {{{"startPos", InLevel("FlyA")}, {"endPos", InLevel("FlyB")}},
                       {{"startPos", InLevel("FlyB")}, {"endPos", InLevel("FlyC")}},
                       {{"startPos", InLevel("FlyC")}, {"endPos", InLevel("FlyD")}}}}};
  Json children = {Point("Start", {4, 1, 7}),
                   Point("FlyA", {0, 20, -30}),
                   Point("FlyB", {0, 20, -5}),
                   Point("FlyC", {40, 25, 40}, {30, 0, 0}),
                   Point("FlyD", {60, 25, 40}, {30, 90, 0}),
                   Zone("Zone", "CutScene", {60, 0, 60}, true),
                   Zone("Water", "Water", {-60, 0, 0}, true)};
  Json carrierParts = {Point("Slot0", {0, 3, 2}),
                       Point("Slot1", {0, 3, -3}),
                       Point("Slot2", {0, 1, 0}),
                       Zone("SlotZone0", "LoaderParking", {0, 3, 2}, true),
                       Zone("SlotZone1", "LoaderParking", {0, 3, -3}, false),
                       Zone("SlotZone2", "LoaderParking", {0, 1, 0}, false)};
  Json upperDeck = Point("UpperDeck", {0, 3, 0});
  // This animator and the loader's start disabled, so finding one enabled later proves that the
  // lowering button switched it on.
  upperDeck["components"] = {StateAnimator(false, "state", "int")};
  carrierParts.push_back(upperDeck);
  Json loader = Point("Loader", {0, 1, 0});
  loader["components"] = {StateAnimator(false, "lower", "bool"),
                          {{"type", "Rigidbody"}, {"mass", 500}, {"useGravity", false}}};
  carrierParts.push_back(loader);
  // Turned by 90 degrees and away from the origin, so a truck that merely kept its own place or
  // heading would fail the check of its pose before the trailer.
  Json loadingTrailer = Point("Carrier", {30, 0, -40}, {0, 90, 0});
  loadingTrailer["active"] = false;
  // This animator is a different one from the upper deck's, though both have an int called
  // "state". The level's trailerAnimator refers to this one.
  loadingTrailer["components"] = {StateAnimator(true, "state", "int")};
  loadingTrailer["children"] = carrierParts;
  children.push_back(loadingTrailer);
  children.push_back(Car(0, carrier, false, false));
  // The second car raises the upper deck on the car carrier alone; on the truck loader no car is
  // marked for it.
  children.push_back(Car(1, carrier, false, carrier == Carrier::CarCarrier));
  children.push_back(Car(2, carrier, true, false));

  Json director = {{"type", "CutSceneDirector"},
                   {"cutSceneType", static_cast<int>(type)},
                   {"camera", InLevel("Director/View")},
                   {"trigger", InLevel("Zone")},
                   {"carLoading", InLevel("Carrier/UpperDeck")},
                   {"truckLoading", InLevel("Carrier/Loader")},
                   {"loadingTrailer", InLevel("Carrier")}};
  // The camera reference above points at this child, so its pose is what the chase camera must
  // match when the scene cuts to the loading view.
  children.push_back({{"name", "Director"},
                      {"components", {director}},
                      {"children", {Point("View", {30, 10, -20}, {15, 200, 0})}}});
  return Json{{"name", kName}, {"components", {definition}}, {"children", children}}.dump();
}

// The truck with a cargo trailer of its own, 6 m behind it.
constexpr const char* kTruck = R"({"name": "T1", "tag": "Player", "components": [
  {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [2, 2, 4]},
  {"type": "VehicleController", "trailer": "T1/Cargo", "trailerVisible": true},
  {"type": "TruckController", "trailers": [null, "T1/Cargo"]}],
  "children": [{"name": "Cargo", "active": false, "transform": {"position": [0, 0, -6]},
     "components": [{"type": "Rigidbody", "mass": 500, "useGravity": false}]}]})";

// Writes the truck and level prefabs, plays the mission into its loading scene and offers queries
// on the level, cars, camera and controls. Play must come first in a test, because it sets up the
// level and the cars that the other helpers read.
class TransportTest : public MissionTest {
 public:
  TransportTest() { dir.Write("prefabs/Trucks/T1.json", kTruck); }

  // The mission of a transport level, played up to the loading scene's button.
  MissionController& Play(CutSceneType type, Carrier carrier = Carrier::CarCarrier) {
    // The level file depends on the scene type and the carrier, so it is written here, before
    // Begin loads the level, while the truck file is the same for every test.
    dir.Write("prefabs/Levels/L10.json", TransportLevel(type, carrier));
    MissionController& gm = Begin(kLevel, 1);
    RunUntil(7);  // past the opening
    gm.StartDriving();
    // The transport buttons the fixture's HUD has not got.
    for (auto [button, name] : {std::pair{&MissionController::carLowerButton, "CarLower"},
                                {&MissionController::carUpperButton, "CarUpper"},
                                {&MissionController::openBottomRampButton, "OpenBottomRamp"},
                                {&MissionController::carFinalPositionButton, "CarFinalPosition"},
                                {&MissionController::truckLowerButton, "TruckLower"},
                                {&MissionController::truckUpperButton, "TruckUpper"}}) {
      GameObject& o = Make(name);
      // Made hidden, so a button that shows later was shown by the mission.
      o.SetActive(false);
      gm.*button = &o;
    }
    // The truck is set down in the zone instead of being driven there; the trigger then needs a
    // frame or so to notice it, hence the short wait of up to five frames.
    gm.spawnedVehicle->transform().SetPosition(Find("Zone").transform().position());
    for (int i = 0; i < 5 && !gm.truckInCutScene; ++i) Frames(1);
    EXPECT_TRUE(gm.truckInCutScene) << "the zone starts the loading scene";
    RunFor(3.1);  // the car carrier's lowering button shows 3 s into its scene
    for (int i = 0; i < 3; ++i) cars[i] = &Find("Car" + std::to_string(i));
    return gm;
  }

  static GameObject& Find(const std::string& path) {
    Transform* found = LevelDefinition::Instance()->transform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->gameObject();
  }
  // Held from the start: a parked car moves under its slot.
  Ref<GameObject> Car(int index) const { return cars[index]; }
  static ChaseCamera& Camera() { return *gm()->chaseCamera; }
  static DrivingInput* HudInput() { return gm()->drivingHud->GetComponent<DrivingInput>(); }
  static Animator& Deck() { return *gm()->level->trailerAnimator; }
  static Animator& Animation(const std::string& path) { return *Find(path).GetComponent<Animator>(); }
  // Three things must agree: the mission names this vehicle as the driven one, the vehicle accepts
  // input, and that input is the HUD's. A vehicle that accepts input from elsewhere does not
  // count.
  static bool DrivenBy(const Ref<GameObject>& vehicle) {
    const VehicleController* driven = gm()->drivenVehicle.get();
    return driven && &driven->gameObject() == vehicle.get() && driven->receivesInput() &&
           driven->input.get() == HudInput();
  }
  Ref<GameObject> cars[3];

  // Tells which vehicle the camera is aimed at, not whether it moves with it. During a cut the
  // target can already be the next car while following() is still false, so tests check the two
  // separately.
  static bool CameraOn(const Ref<GameObject>& vehicle) {
    return Camera().target.get() == &vehicle->transform();
  }

  // The car drives into the slot zone it is shown with; returns the game time it entered.
  double DriveIntoItsSlot(int index) {
    const GameObject& zone = Find("Carrier/SlotZone" + std::to_string(index));
    // An inactive zone would not notice the car, so the previous car must have handed over before
    // this is called.
    EXPECT_TRUE(zone.activeInHierarchy());
    Car(index)->transform().SetPosition(zone.transform().position());
    // Stops at the first frame that finds the zone hidden, so the returned time is at most about a
    // frame after the entry. The callers' margins of 0.1 s absorb that.
    for (int i = 0; i < 5 && zone.activeSelf(); ++i) Frames(1);
    EXPECT_FALSE(zone.activeSelf()) << "the slot zone hides itself on entry";
    return Time::time();
  }
  // Runs up to an absolute game time, so successive checks do not add up their rounding. The small
  // tolerance prevents an extra frame when the clock is a hair short of the target.
  void RunUntilTime(double t) {
    while (Time::time() < t - 1e-6) Frames(1);
  }
};

TEST_F(TransportTest, TheLoadingScenePutsTheTruckBeforeTheLoadingTrailerInPlaceOfItsOwn) {
  LogCapture log;
  MissionController& gm = Play(CutSceneType::CarLoad);
  const Transform& carrier = Find("Carrier").transform();
  const Transform& truck = gm.spawnedVehicle->transform();
  EXPECT_TRUE(carrier.gameObject().activeSelf());
  EXPECT_FALSE(gm.playerTruck->trailer->activeSelf()) << "the truck's own trailer goes";
  // Where the truck would tow its trailer, the loading trailer stands.
  const glm::vec3 rest = truck.position() + truck.rotation() * gm.playerTruck->trailerRestPosition;
  EXPECT_NEAR(rest.x, carrier.position().x, 1e-3f);
  EXPECT_NEAR(rest.z, carrier.position().z, 1e-3f);
  EXPECT_NEAR(truck.position().y, Find("Zone").transform().position().y, 1e-3f)
      << "on the ground it stood on";
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
  // and its absolute value is compared.
  EXPECT_NEAR(std::abs(glm::dot(truck.rotation(), carrier.rotation())), 1.0f, 1e-5f);
  EXPECT_TRUE(Shown(gm.carLowerButton));
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// One trailer's way of lowering: which scene offers it, which method and button belong to it and
// which animator must start. The timeline that follows is the same for both trailers.
struct Lowering {
  const char* name;
  CutSceneType scene;
  void (MissionController::*press)();
  Ref<GameObject> MissionController::*button;
  const char* animation;
};

class LoweringTest : public TransportTest, public ::testing::WithParamInterface<Lowering> {};

TEST_P(LoweringTest, ShowsTheFirstCarTwoSecondsAfterThePressAndHandsItOverTwoSecondsLater) {
  const Lowering& l = GetParam();
  LogCapture log;
  MissionController& gm = Play(l.scene);
  const Ref<GameObject> truck = gm.spawnedVehicle;
  ASSERT_TRUE(Shown(gm.*l.button));
  (gm.*l.press)();
  // No frame runs between the press and this reading, so it is the exact start of the sequence.
  // The checks then bracket the steps at 2 s and 4 s by 0.1 s on either side, which catches a step
  // that comes early as well as one that comes late.
  const double pressed = Time::time();
  EXPECT_FALSE(Shown(gm.*l.button));
  EXPECT_TRUE(Animation(l.animation).enabled()) << "the deck comes down";

  RunUntilTime(pressed + 1.9);
  EXPECT_FALSE(Shown(Car(0)));
  RunUntilTime(pressed + 2.1);
  EXPECT_TRUE(Shown(Car(0)));
  // The camera is aimed at the car two seconds before it starts to follow it.
  EXPECT_TRUE(CameraOn(Car(0)));
  EXPECT_FALSE(Camera().following());
  // Passes whether or not the truck still has the controls; it fails if the car has them already.
  EXPECT_TRUE(DrivenBy(truck) || !DrivenBy(Car(0))) << "not yet the player's";

  RunUntilTime(pressed + 3.9);
  EXPECT_FALSE(Shown(gm.drivingHud));
  EXPECT_FALSE(DrivenBy(Car(0)));
  RunUntilTime(pressed + 4.1);
  EXPECT_TRUE(Shown(gm.drivingHud));
  EXPECT_TRUE(Camera().following());
  EXPECT_TRUE(DrivenBy(Car(0)));
  // With both vehicles listening, one press of the pedals would move the truck as well as the car.
  EXPECT_FALSE(truck->GetComponent<VehicleController>()->receivesInput()) << "the truck takes no input";
  EXPECT_FALSE(Find("Zone").activeSelf());
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// The last argument names the runs after the trailer, so a failure reads "CarCarrier" or
// "TruckLoader" instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Trailers, LoweringTest,
    ::testing::Values(Lowering{"CarCarrier", CutSceneType::CarLoad, &MissionController::LowerCarDeck,
                               &MissionController::carLowerButton, "Carrier/UpperDeck"},
                      Lowering{"TruckLoader", CutSceneType::TruckLoad, &MissionController::LowerTruckLoader,
                               &MissionController::truckLowerButton, "Carrier/Loader"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, EachCarLocksOntoItsSlotAndHandsTheControlsToTheNext) {
  LogCapture log;
  MissionController& gm = Play(CutSceneType::CarLoad);
  gm.LowerCarDeck();
  // The handover comes 4 s after the press, so 4.1 s is just enough for the first car to be the
  // player's.
  RunFor(4.1);
  ASSERT_TRUE(DrivenBy(Car(0)));

  const double entered = DriveIntoItsSlot(0);
  const Transform& slot = Find("Carrier/Slot0").transform();
  RunUntilTime(entered + 0.4);
  // Cars start as siblings under the level's root, so sharing a parent with the second car means
  // that this one is not attached to its slot yet.
  EXPECT_EQ(Car(0)->transform().parent(), Find("Car1").transform().parent()) << "still free";
  RunUntilTime(entered + 0.6);
  EXPECT_EQ(Car(0)->transform().parent(), &slot);
  EXPECT_NEAR(glm::distance(Car(0)->transform().position(), slot.position()), 0.0f, 1e-4f);
  // A kinematic body is not moved by forces or collisions, so the parked car stays on its slot and
  // goes where the trailer takes it.
  EXPECT_TRUE(Car(0)->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(Car(0)->GetComponent<VehicleController>()->receivesInput());
  EXPECT_TRUE(Car(0)->GetComponent<CarriedVehicle>()->parked());
  // Locking and handing over are separate steps: the car locks about 0.5 s after entry, and the
  // next one appears later, by 1.6 s.
  EXPECT_FALSE(Shown(Car(1)));

  RunUntilTime(entered + 1.6);
  EXPECT_TRUE(Shown(Car(1)));
  EXPECT_TRUE(Find("Carrier/SlotZone1").activeSelf());
  EXPECT_TRUE(DrivenBy(Car(1)));
  EXPECT_TRUE(CameraOn(Car(1)));
  EXPECT_FALSE(Shown(gm.carUpperButton)) << "only the car marked for it offers the upper deck";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(TransportTest, TheCarThatFillsTheUpperDeckCutsToTheLoadingViewAndOffersCarUp) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  gm.LowerCarDeck();
  RunFor(4.1);
  DriveIntoItsSlot(0);
  // The second car and its slot zone have to be shown before that car can drive in.
  RunFor(1.6);
  const double entered = DriveIntoItsSlot(1);
  RunUntilTime(entered + 1.6);
  EXPECT_TRUE(Shown(gm.carUpperButton));
  EXPECT_FALSE(Shown(gm.drivingHud));
  // The camera stands still at the director's view although its target is already the third car;
  // once following is switched on again it has the right vehicle.
  EXPECT_FALSE(Camera().following());
  const Transform& view = Find("Director/View").transform();
  EXPECT_NEAR(glm::distance(Camera().transform().position(), view.position()), 0.0f, 1e-3f);
  EXPECT_TRUE(DrivenBy(Car(2))) << "the next car is handed over behind the cut";
  EXPECT_TRUE(CameraOn(Car(2)));
}

TEST_F(TransportTest, CarUpThenOpenBottomRampSendStateOneThenTwoAndTheCameraFollowsThreeSecondsLater) {
  LogCapture log;
  MissionController& gm = Play(CutSceneType::CarLoad);
  // Called directly to reach the raising step without parking two cars first.
  gm.UpperDeckLoaded();
  ASSERT_TRUE(Shown(gm.carUpperButton));

  gm.RaiseCarDeck();
  double pressed = Time::time();
  EXPECT_FALSE(Shown(gm.carUpperButton));
  EXPECT_TRUE(Shown(gm.drivingHud));
  // The parameter changes with the press itself, while the animator's current state follows as
  // frames run, so that state is checked after the wait.
  EXPECT_EQ(Deck().GetInteger("state"), 1);
  RunUntilTime(pressed + 1.9);
  EXPECT_FALSE(Shown(gm.openBottomRampButton));
  RunUntilTime(pressed + 2.1);
  EXPECT_TRUE(Shown(gm.openBottomRampButton));
  // The ramp button takes the place of the driving HUD, which returns when the ramp is opened.
  EXPECT_FALSE(Shown(gm.drivingHud));
  EXPECT_EQ(Deck().currentStateName(), "One");

  gm.OpenBottomRamp();
  // Times from here on count from the second press.
  pressed = Time::time();
  EXPECT_FALSE(Shown(gm.openBottomRampButton));
  EXPECT_TRUE(Shown(gm.drivingHud));
  EXPECT_EQ(Deck().GetInteger("state"), 2);
  RunUntilTime(pressed + 2.9);
  // Opening the ramp gives the HUD back at once but leaves the camera at its view for 3 s, the
  // time in which the deck reaches its second state.
  EXPECT_FALSE(Camera().following());
  RunUntilTime(pressed + 3.1);
  EXPECT_TRUE(Camera().following());
  EXPECT_EQ(Deck().currentStateName(), "Two");
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(TransportTest, TheFinalPositionButtonSetsTheUpperDecksStateTwoAndHides) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  // Shown by hand, so that the check below proves the press hid it.
  gm.carFinalPositionButton->SetActive(true);
  gm.CarDeckFinalPosition();
  EXPECT_EQ(Animation("Carrier/UpperDeck").GetInteger("state"), 2);
  EXPECT_FALSE(Shown(gm.carFinalPositionButton));
  // Both animators have a parameter with this name, so a value sent to the wrong one would show up
  // here.
  EXPECT_EQ(Deck().GetInteger("state"), 0) << "the decks' own animation is left alone";
}

TEST_F(TransportTest, TruckUpperCompletesTheMissionTwoSecondsAfterThePressNotEarlier) {
  LogCapture log;
  MissionController& gm = Play(CutSceneType::TruckLoad, Carrier::TruckLoader);
  gm.truckUpperButton->SetActive(true);
  gm.RaiseTruckLoader();
  const double pressed = Time::time();
  EXPECT_FALSE(Shown(gm.truckUpperButton));
  // The parameter starts as true in the level, so false can only come from the press.
  EXPECT_FALSE(Animation("Carrier/Loader").GetBool("lower"));
  // The level leaves the loader's body without a kinematic setting; the raising makes it so.
  EXPECT_TRUE(Find("Carrier/Loader").GetComponent<Rigidbody>()->isKinematic());
  RunUntilTime(pressed + 1.9);
  EXPECT_FALSE(gm.missionOver);
  RunUntilTime(pressed + 2.1);
  EXPECT_TRUE(gm.missionOver);
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// One trailer's ending: the car carrier's last car completes the mission outright, while the truck
// loader's brings up the raise button, whose press completes it.
struct LastCar {
  const char* name;
  Carrier carrier;
  CutSceneType scene;
  void (MissionController::*lower)();
  bool completes;  // else it offers the loader's raise button
};

class LastCarTest : public TransportTest, public ::testing::WithParamInterface<LastCar> {};

TEST_P(LastCarTest, EndsTheLoadingSixAndAHalfSecondsAfterEnteringItsSlotZone) {
  const LastCar& c = GetParam();
  LogCapture log;
  MissionController& gm = Play(c.scene, c.carrier);
  (gm.*c.lower)();
  RunFor(4.1);
  // Each of the first two cars needs its handover to finish before the next can drive in, and 1.6
  // s covers that.
  for (int i = 0; i < 2; ++i) {
    DriveIntoItsSlot(i);
    RunFor(1.6);
  }
  // Past the upper deck's buttons, as the player would be.
  gm.carUpperButton->SetActive(false);
  gm.drivingHud->SetActive(true);
  ASSERT_TRUE(DrivenBy(Car(2)));

  const double entered = DriveIntoItsSlot(2);
  RunUntilTime(entered + 1.6);
  EXPECT_FALSE(Camera().following());
  EXPECT_TRUE(gm.flyBy->enabled()) << "the fly-by shows the loaded trailer";
  // The HUD was showing before the entry, so on the truck loader it must have been hidden by the
  // last car, and on the car carrier it must have been left alone.
  EXPECT_EQ(Shown(gm.drivingHud), c.completes) << "the truck loader's last vehicle hides the HUD";
  RunUntilTime(entered + 6.4);
  // At 6.4 s neither ending may have happened; at 6.6 s exactly one of them must have, depending
  // on the trailer.
  EXPECT_FALSE(gm.missionOver);
  EXPECT_FALSE(Shown(gm.truckUpperButton));
  RunUntilTime(entered + 6.6);
  EXPECT_EQ(gm.missionOver, c.completes);
  EXPECT_EQ(Shown(gm.truckUpperButton), !c.completes);
  EXPECT_THAT(log.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Trailers, LastCarTest,
                         ::testing::Values(LastCar{"CarCarrier", Carrier::CarCarrier, CutSceneType::CarLoad,
                                                   &MissionController::LowerCarDeck, true},
                                           LastCar{"TruckLoader", Carrier::TruckLoader,
                                                   CutSceneType::TruckLoad,
                                                   &MissionController::LowerTruckLoader, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, APressWhileItsSequenceRunsStartsNothing) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  gm.UpperDeckLoaded();
  gm.RaiseCarDeck();
  RunFor(1.0);
  // This call comes 1 s into a sequence of 2 s. Had it started a second one, that would end 3 s
  // after the first press, which is 0.9 s after the ramp is opened below.
  gm.RaiseCarDeck();  // the button is gone, but a second call must not start the sequence again
  RunFor(1.1);
  ASSERT_TRUE(Shown(gm.openBottomRampButton));
  // The player opens the ramp; a second raising would hide the HUD and offer the ramp again.
  gm.OpenBottomRamp();
  RunFor(1.0);
  // Again 1 s into a running sequence, which turns the camera on 3 s after the first ramp press.
  gm.OpenBottomRamp();
  RunFor(1.5);
  // By now 2.5 s have passed since the ramp was opened, so a second raising would already have
  // shown this button again and hidden the HUD.
  EXPECT_FALSE(Shown(gm.openBottomRampButton));
  EXPECT_TRUE(Shown(gm.drivingHud));
  RunFor(0.6);
  EXPECT_TRUE(Camera().following());
  // Switched off by hand to expose a late repeat: the first ramp sequence has ended, and a second
  // would switch following on 3 s after its own press, within the next 1.5 s.
  Camera().SetFollowing(false);
  RunFor(1.5);
  EXPECT_FALSE(Camera().following()) << "no second ramp sequence turns the camera on again";
}

TEST_F(TransportTest, ACarDrivenIntoWaterFailsTheMissionAsTheTruckWould) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  gm.LowerCarDeck();
  RunFor(4.1);
  // The car is put straight into the water zone; the trigger is noticed during the next frames.
  Car(0)->transform().SetPosition(Find("Water").transform().position());
  Frames(3);
  ASSERT_TRUE(gm.failCaption->gameObject().activeSelf());
  EXPECT_EQ(gm.failCaption->text, "You Can't Drive a Truck in Water");
  EXPECT_FALSE(Shown(gm.drivingHud));
  // The caption shows first, and the end of the mission with its panel comes after a delay that
  // these 5 s cover.
  RunFor(5);
  EXPECT_TRUE(gm.missionOver);
  EXPECT_TRUE(Shown(gm.missionFailPanel));
}

TEST_F(TransportTest, ResetPutsTheCarThePlayerDrivesBackOnItsWheelsNotTheTruck) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  gm.LowerCarDeck();
  RunFor(4.1);
  // Remembered before the reset, to show that the truck, which is no longer driven, is not the one
  // moved.
  const glm::vec3 truckAt = gm.spawnedVehicle->transform().position();
  Car(0)->transform().SetRotation(QuatFromEuler({0, 30, 170}));  // on its roof
  RunFor(3.0);                                                   // resets are spaced
  gm.ResetTruck();
  // The world direction of the car's own up axis. Rolled by 170 degrees its y is about -0.98;
  // above 0.99 the car leans by no more than about 8 degrees.
  const glm::vec3 up = Car(0)->transform().rotation() * glm::vec3(0, 1, 0);
  EXPECT_GT(up.y, 0.99f) << "upright again";
  EXPECT_NEAR(glm::distance(gm.spawnedVehicle->transform().position(), truckAt), 0.0f, 1e-3f);
}

TEST_F(TransportTest, ASlotZoneDoesNothingToTheTruck) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  const GameObject& zone = Find("Carrier/SlotZone0");
  // The first slot zone is active from the start, so it could react to the truck if it did not
  // tell the vehicles apart.
  gm.spawnedVehicle->transform().SetPosition(zone.transform().position());
  Frames(3);
  // A zone hides itself when its car enters, so one used up by the truck would leave the first car
  // with nowhere to park.
  EXPECT_TRUE(zone.activeSelf()) << "kept for its car";
}

TEST_F(TransportTest, ResumingDuringTheLoadingBringsTheTruckBackWhereTheSceneHoldsIt) {
  MissionController& gm = Play(CutSceneType::CarLoad);
  const glm::vec3 held = gm.spawnedVehicle->transform().position();
  gm.Pause();
  // Pausing hides the truck, so resuming has to show it again even though a car or the scene may
  // have the stage.
  EXPECT_FALSE(Shown(gm.spawnedVehicle));
  gm.Resume();
  EXPECT_TRUE(Shown(gm.spawnedVehicle)) << "the truck does not vanish from the yard";
  // A second of frames gives the resumed mission time to move or release the truck, which the next
  // checks rule out.
  RunFor(1.0);
  // The scene holds the truck by its kinematic body; if resuming made it dynamic again, it could
  // be pushed away from the carrier.
  EXPECT_TRUE(gm.spawnedVehicle->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_NEAR(glm::distance(gm.spawnedVehicle->transform().position(), held), 0.0f, 1e-3f);
  EXPECT_FALSE(gm.playerTruck->trailer->activeSelf()) << "the loading trailer still stands in for its own";
}

}  // namespace
}  // namespace truck::testing
