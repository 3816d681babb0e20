// The level's staged scenes, played on the small gameplay scene of the fixture: a level whose director
// has every marker, walker, animal, animation and dressing the scenes use, a cut-scene zone the truck
// drives into, and a truck with its trailer. What is checked is what the player sees: the camera, the
// HUD and the buttons, whether the truck can move, and what appears and moves in the scene.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "mission/CutSceneDirector.h"
#include "mission/MissionFixture.h"
#include "mission/TruckController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/log/Log.h"
#include "platform/vehicle/ChaseCamera.h"
#include "support/KeyScript.h"

namespace truck::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Json = nlohmann::json;

// Play writes the level as L3.json and begins mission kLevel, and the paths inside the JSON start
// with kName, the name of the level's root. The number, the file name and the root's name
// therefore have to change together.
constexpr int kLevel = 3;
constexpr const char* kName = "L3";

// Paths in the level's JSON start at its root: Zone becomes L3/Zone, and OfDirector turns View
// into L3/Director/View. Find() in the fixture takes the same paths without the leading L3/.
std::string InLevel(const std::string& child) {
  return std::string(kName) + "/" + child;
}
std::string OfDirector(const std::string& child) {
  return InLevel("Director/" + child);
}

// Something that walks or flies along a straight line once set off.
Json Walker(const std::string& name, const glm::vec3& from, const glm::vec3& to, float speed = 1.5f) {
  // The mover is disabled at first, so the walker stands at its starting point until a scene sets
  // it off. Its path is a single point, the far end of the line.
  Json walker = Point(name, from);
  walker["components"] = {
      {{"type", "PathMover"}, {"enabled", false}, {"speed", speed}, {"points", {{to.x, to.y, to.z}}}}};
  return walker;
}

// Fill loops while the parameter fill is true, and the controller leaves for Done once it is
// false. The animator starts disabled with fill already true, so enabled() tells whether a scene
// started the filling and fill tells whether it has ended.
constexpr const char* kFillStation = R"({"type": "Animator", "enabled": false, "controller": {
    "defaultState": "Fill", "parameters": [{"name": "fill", "type": "bool", "value": true}],
    "states": [{"name": "Fill", "duration": 1, "loop": true, "tracks": []},
               {"name": "Done", "duration": 1, "tracks": []}],
    "transitions": [{"from": "Fill", "to": "Done", "conditions": [{"parameter": "fill", "mode": "false"}]}]}})";

// The level: three deliveries' views, stops, checkpoints and characters, two fly-by segments (the
// opening and one more), the cut-scene zone, and the director on its own child with what it stages.
std::string CutSceneLevel(int type) {
  // The definition and the director refer to objects by path, so a path added here needs a child
  // of the same name in children or staged below.
  Json definition = {{"type", "LevelDefinition"},
                     {"timeLimit", 300},
                     {"levelReward", 100},
                     {"environment", 1},
                     {"trailerType", 1},
                     {"startsWithTrailer", true},
                     {"deliveries", 3},
                     {"fire", InLevel("Fire")},
                     {"startPos", InLevel("Start")},
                     {"endPos", InLevel("End")},
                     {"flyBySegments",
                      {{{"startPos", InLevel("FlyA")}, {"endPos", InLevel("FlyB")}},
                       {{"startPos", InLevel("FlyC")}, {"endPos", InLevel("FlyD")}}}}};
  // FlyC to FlyD is the second fly-by segment; the loading scenes are expected to leave the camera
  // at FlyD.
  Json children = {Point("Start", {4, 1, 7}),
                   Point("FlyA", {0, 20, -30}),
                   Point("FlyB", {0, 20, -5}),
                   Point("FlyC", {40, 25, 40}, {30, 0, 0}),
                   Point("FlyD", {60, 25, 40}, {30, 90, 0}),
                   Point("End", {80, 0, -40}, {0, 45, 0}),
                   Point("Fire", {-20, 0, 58})};
  for (const char* list : {"stepCameras", "stepStops", "checkpoints", "characters"})
    definition[list] = Json::array();
  // Entry i of the four lists belongs to delivery i. The places differ by ten units from one
  // delivery to the next, so a scene that takes the wrong entry fails its position check. For i =
  // 2, View2 is at (20, 8, -20) with rotation (20, 20, 0), and Stop2 is at (20, 0, 30) with
  // rotation (0, 60, 0).
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    const auto x = static_cast<float>(10 * i);
    children.push_back(Point("View" + n, {x, 8, -20}, {20, x, 0}));
    children.push_back(Point("Stop" + n, {x, 0, 30}, {0, 3 * x, 0}));
    children.push_back(Point("Checkpoint" + n, {x, 0, 20}));
    children.push_back(Walker("Character" + n, {x + 5, 0, 35}, {x + 5, 0, 45}));
    definition["stepCameras"].push_back(InLevel("View" + n));
    definition["stepStops"].push_back(InLevel("Stop" + n));
    definition["checkpoints"].push_back(InLevel("Checkpoint" + n));
    definition["characters"].push_back(InLevel("Character" + n));
  }
  // The zone lies well away from the truck's start at (4, 1, 7), so the truck enters it when a
  // test puts it there and not by itself during the opening.
  Json zone = Point("Zone", {60, 0, 60});
  zone["tag"] = "CutScene";
  zone["components"] = {{{"type", "BoxCollider"}, {"size", {6, 4, 6}}, {"isTrigger", true}}};
  children.push_back(zone);

  // Deer0 and Deer1 stand in both animalPaths and deer: they are expected to be hidden before
  // their crossing, and to appear and run along their paths once it starts.
  Json director = {{"type", "CutSceneDirector"},
                   {"cutSceneType", type},
                   {"pedestrians", {OfDirector("Walker0"), OfDirector("Walker1")}},
                   {"animalPaths", {OfDirector("Deer0"), OfDirector("Deer1")}},
                   {"deer", {OfDirector("Deer0"), OfDirector("Deer1")}},
                   {"camera", OfDirector("View")},
                   {"trigger", OfDirector("Trigger")},
                   {"fireDressing", OfDirector("Dressing")},
                   {"petrolFill", OfDirector("Station")},
                   {"truckSpot", OfDirector("TruckSpot")},
                   {"carSpot", OfDirector("CarSpot")},
                   {"loadingTrailer", OfDirector("LoadingTrailer")},
                   {"path", OfDirector("Plane")}};
  // Inactive from the start, so that a scene which shows the dressing can be told from one that
  // leaves it alone.
  Json dressing = Point("Dressing", {0, 0, 0});
  dressing["active"] = false;
  Json station = Point("Station", {25, 0, 55});
  Json loadingTrailer = Point("LoadingTrailer", {40, 0, 45}, {0, 90, 0});
  loadingTrailer["active"] = false;
  station["components"] = {Json::parse(kFillStation)};
  Json staged = {Point("View", {30, 10, 30}, {15, 200, 0}),
                 Point("Trigger", {60, 0, 70}),
                 dressing,
                 Walker("Walker0", {-5, 0, 40}, {5, 0, 40}),
                 Walker("Walker1", {-6, 0, 42}, {4, 0, 42}),
                 Walker("Deer0", {-10, 0, 50}, {10, 0, 50}, 3),
                 Walker("Deer1", {-12, 0, 52}, {8, 0, 52}, 3),
                 station,
                 Point("TruckSpot", {20, 0, 50}, {0, -90, 0}),
                 Point("CarSpot", {-20, 0, 50}, {0, 180, 0}),
                 loadingTrailer,
                 Walker("Plane", {-100, 60, 0}, {200, 60, 0}, 40)};
  // The director needs a child of its own because the tanker scene moves the director's transform
  // to End. On the root it would carry the whole level along, End included.
  children.push_back({{"name", "Director"}, {"components", {director}}, {"children", staged}});
  return Json{{"name", kName}, {"components", {definition}}, {"children", children}}.dump();
}

// The truck with its hose, delivery box and a cargo trailer that has a body of its own.
constexpr const char* kTruck = R"({"name": "T1", "tag": "Player", "components": [
  {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "size": [2, 2, 4]},
  {"type": "TruckController", "fireHose": "T1/Pipe", "deliveryBox": "T1/Box", "trailers": [null, "T1/Cargo"]}],
  "children": [{"name": "Pipe", "active": false}, {"name": "Box", "active": false},
    {"name": "Cargo", "active": false, "transform": {"position": [0, 0, -6]},
     "components": [{"type": "Rigidbody", "mass": 500, "useGravity": false}]}]})";

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the result is the cosine of half the angle between them: 1 for equal rotations,
// about 0.707 for rotations 90 degrees apart.
float Alike(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b));
}

// Compares both place and rotation. The 1e-5 allowed on the cosine of the half angle lets through
// a difference of about half a degree.
void ExpectOn(const Transform& mover, const Transform& target) {
  EXPECT_NEAR(glm::distance(mover.position(), target.position()), 0.0f, 1e-3f) << target.gameObject().name();
  EXPECT_NEAR(Alike(mover.rotation(), target.rotation()), 1.0f, 1e-5f) << target.gameObject().name();
}

// Play builds the level and starts the mission, DriveIntoTheZone starts the scene, and
// RunUntilScene then counts from that start. They have to be called in this order, since
// sceneStart is set by the listener that Play adds to the director.
class CutScenesTest : public MissionTest {
 public:
  // The truck's file is written here so that it is in place before Play begins a mission with
  // truck 1.
  CutScenesTest() { dir.Write("prefabs/Trucks/T1.json", kTruck); }

  // The mission of a level staging this scene, the truck driving and the HUD up.
  MissionController& Play(int type) {
    // Written anew on each call, and before Begin, so that the mission starts from a level with
    // the scene type asked for.
    dir.Write("prefabs/Levels/L3.json", CutSceneLevel(type));
    MissionController& gm = Begin(kLevel, 1);
    RunUntil(7);  // past the opening
    gm.StartDriving();
    // The transport steps' buttons the fixture's HUD has not got; the final-position one is up.
    gm.carLowerButton = Hidden("CarLower");
    gm.truckLowerButton = Hidden("TruckLower");
    // Left active so that the loading scenes can be seen to take it down when their lowering
    // button comes up.
    gm.carFinalPositionButton = &Make("CarFinalPosition");
    director = CutSceneDirector::Instance();
    // ASSERT_NE needs a function returning void, and this one returns a reference. The test
    // therefore goes on after a failure, and the check below keeps a null director from being
    // used.
    EXPECT_NE(director, nullptr);
    if (director)
      director->sceneStarted.AddListener([this] {
        // Runs inside the director's own start of the scene, so sceneStart is the time of the
        // start itself and not of the frame in which a test notices it.
        ++scenesStarted;
        sceneStart = Time::time();
      });
    return gm;
  }
  GameObject* Hidden(const std::string& name) {
    GameObject& o = Make(name);
    o.SetActive(false);
    return &o;
  }

  // Drives the truck into the cut-scene zone and runs until the scene has started.
  void DriveIntoTheZone() {
    // The truck is placed in the zone, not driven there. Up to five frames are allowed for the
    // trigger to report it, and the loop stops with the frame in which the scene starts, so the
    // caller's first checks see the scene at its beginning. It expects that no scene has started
    // before in the test.
    gm()->spawnedVehicle->transform().SetPosition(Find("Zone").transform().position());
    for (int i = 0; i < 5 && scenesStarted == 0; ++i) Frames(1);
    ASSERT_EQ(scenesStarted, 1) << "the zone starts the scene";
  }
  // Runs until this long after the scene started.
  void RunUntilScene(double seconds) {
    while (Time::time() < sceneStart + seconds - 1e-6) Frames(1);
  }

  // Looks below the root of the current level, and is used for inactive objects such as the
  // dressing as well.
  static GameObject& Find(const std::string& path) {
    Transform* found = LevelDefinition::Instance()->transform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found->gameObject();
  }
  static Transform& Marker(const std::string& path) { return Find(path).transform(); }
  static Rigidbody& Body() { return *gm()->spawnedVehicle->GetComponent<Rigidbody>(); }
  static ChaseCamera& Camera() { return *gm()->chaseCamera; }

  // The truck is the player's: the camera follows it, the HUD is up and the truck can move.
  static bool Driving() {
    // Held() is not the plain opposite of this. A half-finished change, such as a hidden HUD with
    // the camera still following, satisfies neither, so a test of either one covers all its parts.
    return Camera().following() && Camera().gameObject().activeSelf() && Shown(gm()->drivingHud) &&
           !Body().isKinematic();
  }
  // The scene holds the truck: it cannot move, the HUD is gone and the camera has left it.
  static bool Held() { return !Camera().following() && !Shown(gm()->drivingHud) && Body().isKinematic(); }

  CutSceneDirector* director = nullptr;
  // Not reset by Play, so a test that plays more than once goes on counting.
  int scenesStarted = 0;
  // RunUntilScene takes times from this point, not from the last call: 0.9 followed by 1.5 runs a
  // further 0.6 s. It stops 1e-6 s early so that rounding in the summed frame times does not cost
  // an extra frame.
  double sceneStart = 0;
};

// ---- the scenes that hand the truck back ----

struct Hold {
  const char* name;
  CutSceneType type;
  double seconds;                   // how long the camera stays on the director's view
  std::vector<std::string> movers;  // what is set off along its path
};

class HoldingScenes : public CutScenesTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(HoldingScenes, KeepTheCameraOnTheirViewThenHandTheTruckBack) {
  const Hold& h = GetParam();
  // In place before Play, so that errors logged while the level loads count against the test too.
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(h.type));
  // All the director's walkers, animals and the plane, whichever scene is played, so that a scene
  // which sets off another scene's movers is caught.
  const std::vector<std::string> still = {"Walker0", "Walker1", "Deer0", "Deer1", "Plane"};
  std::vector<glm::vec3> before;
  for (const std::string& name : still) before.push_back(Marker("Director/" + name).position());
  ASSERT_TRUE(Driving());
  DriveIntoTheZone();

  EXPECT_TRUE(Held());
  ExpectOn(Camera().transform(), Marker("Director/View"));
  // The hand-over is bracketed by a tenth of a second on both sides: the animals' crossing must
  // still hold the truck at 19.9 s and have given it back by 20.1 s.
  RunUntilScene(h.seconds - 0.1);
  EXPECT_TRUE(Held());
  EXPECT_NEAR(glm::distance(Camera().transform().position(), Marker("Director/View").position()), 0.0f, 1e-3f)
      << "the camera has not moved off the view";
  EXPECT_TRUE(Find("Director/Trigger").activeSelf());
  for (std::size_t i = 0; i < still.size(); ++i) {
    // A mover counts as set off once it is more than one unit from where it stood. The comparison
    // works both ways: in the Aeroplane scene Plane must have moved, and the walkers and deer must
    // not.
    const bool setOff = std::find(h.movers.begin(), h.movers.end(), still[i]) != h.movers.end();
    EXPECT_EQ(glm::distance(Marker("Director/" + still[i]).position(), before[i]) > 1.0f, setOff) << still[i];
  }

  RunUntilScene(h.seconds + 0.1);
  EXPECT_TRUE(Driving()) << "handed back after " << h.seconds << " s";
  EXPECT_FALSE(Find("Director/Trigger").activeSelf());
  EXPECT_EQ(Camera().transform().parent(), nullptr) << "the camera rides on nothing any more";
  EXPECT_FALSE(gm.missionOver);
  EXPECT_THAT(log.Errors(), IsEmpty());
}

// gtest uses the name of a row as the last part of its test's name, so the names have to be unique
// and made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Scenes, HoldingScenes,
    ::testing::Values(
        Hold{"AnimalsCrossing", CutSceneType::AnimalsCrossing, 20, {"Deer0", "Deer1"}},
        Hold{"PedestriansCrossing", CutSceneType::PedestriansCrossing, 10, {"Walker0", "Walker1"}},
        Hold{"AccidentView", CutSceneType::AccidentView, 10, {}},
        Hold{"Aeroplane", CutSceneType::Aeroplane, 7, {"Plane"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutScenesTest, TheDeerStayHiddenUntilTheirCrossingAndInSightAfterIt) {
  Play(static_cast<int>(CutSceneType::AnimalsCrossing));
  EXPECT_FALSE(Find("Director/Deer0").activeSelf());
  EXPECT_FALSE(Find("Director/Deer1").activeSelf());
  DriveIntoTheZone();
  EXPECT_TRUE(Find("Director/Deer0").activeSelf());
  EXPECT_TRUE(Find("Director/Deer1").activeSelf());
  // One second past the 20 s of the crossing, when the truck has been handed back.
  RunUntilScene(21);
  EXPECT_TRUE(Driving());
  EXPECT_TRUE(Find("Director/Deer0").activeSelf());
  EXPECT_TRUE(Find("Director/Deer1").activeSelf());
}

TEST_F(CutScenesTest, TheAeroplaneViewRidesOnTheDirectorsViewWhereverItGoes) {
  Play(static_cast<int>(CutSceneType::Aeroplane));
  DriveIntoTheZone();
  Transform& view = Marker("Director/View");
  // Moves the view while the scene plays. A camera that had merely copied the view's place at the
  // start would now be five units too low.
  view.SetPosition(view.position() + glm::vec3(0, 5, 0));
  Frames(2);
  ExpectOn(Camera().transform(), view);
}

// ---- the scenes that complete the mission ----

struct Completing {
  const char* name;
  CutSceneType type;
  bool stationFills;  // the petrol station's fill animation plays
};

class CompletingScenes : public CutScenesTest, public ::testing::WithParamInterface<Completing> {};

TEST_P(CompletingScenes, PutTheTruckOnItsSpotAndCompleteTenSecondsAfterTheZone) {
  const Completing& c = GetParam();
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(c.type));
  // Taken before the scene starts, while the animator is still disabled, so that enabled() below
  // reflects what the scene did.
  Animator& station = *Find("Director/Station").GetComponent<Animator>();
  DriveIntoTheZone();
  EXPECT_TRUE(Held());
  ExpectOn(Camera().transform(), Marker("Director/View"));
  ExpectOn(gm.spawnedVehicle->transform(), Marker("Director/TruckSpot"));
  EXPECT_EQ(station.enabled(), c.stationFills);
  RunUntilScene(9.9);
  EXPECT_FALSE(gm.missionOver);
  EXPECT_FALSE(Shown(gm.confetti));
  EXPECT_EQ(station.enabled(), c.stationFills);
  RunUntilScene(10.1);
  EXPECT_TRUE(gm.missionOver);
  EXPECT_TRUE(Shown(gm.confetti));
  // Expected of both scenes. The parameter starts as true, so false shows that the end of the
  // scene cleared it, even on the starting point's station, whose animator stays disabled.
  EXPECT_FALSE(station.GetBool("fill")) << "the fill is over";
  EXPECT_EQ(station.enabled(), c.stationFills) << "the starting point starts no animation";
  EXPECT_THAT(log.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, CompletingScenes,
                         ::testing::Values(Completing{"PetrolFill", CutSceneType::PetrolFill, true},
                                           Completing{"StartingPoint", CutSceneType::StartingPoint, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the scenes that stop at a mission button ----

TEST_F(CutScenesTest, TheThirdFoodDeliveryUsesEntryTwoOfEachListThenOffersTheHandOver) {
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(CutSceneType::FoodDelivery));
  // Set before the truck enters the zone, because the scene picks its entries by the number of
  // deliveries done: two done means index 2, the third delivery.
  gm.deliveriesDone = 2;
  // The level starts with trailer type 1, and entry 1 of the truck's trailers is T1/Cargo. Its
  // Rigidbody is separate from the truck's, so the scene has to hold and release it on its own.
  Rigidbody& trailer = *gm.playerTruck->trailer->GetComponent<Rigidbody>();
  const glm::vec3 character2 = Marker("Character2").position();
  DriveIntoTheZone();
  EXPECT_TRUE(Held());
  ExpectOn(Camera().transform(), Marker("View2"));
  ExpectOn(gm.spawnedVehicle->transform(), Marker("Stop2"));
  EXPECT_FALSE(Find("Checkpoint2").activeSelf());
  EXPECT_TRUE(Find("Checkpoint0").activeSelf()) << "the other deliveries' checkpoints are left alone";
  EXPECT_TRUE(Find("Checkpoint1").activeSelf());
  EXPECT_TRUE(trailer.isKinematic()) << "the trailer rests behind the truck";

  RunUntilScene(0.9);
  EXPECT_EQ(Marker("Character2").position(), character2) << "the character waits a second";
  RunUntilScene(1.5);
  EXPECT_NE(Marker("Character2").position(), character2) << "then comes out";
  // The button is due 13 s after the start of the scene, twelve seconds after the character sets
  // off, and the trailer is released by then.
  RunUntilScene(12.9);
  EXPECT_FALSE(Shown(gm.deliverFoodButton));
  RunUntilScene(13.1);
  EXPECT_TRUE(Shown(gm.deliverFoodButton));
  EXPECT_FALSE(trailer.isKinematic());
  EXPECT_TRUE(Held()) << "the hand-over button goes on from here";
  // These have paths of their own, so a scene that set off the whole list would show here.
  for (const char* other : {"Character0", "Character1"})
    EXPECT_FALSE(Find(other).GetComponent<PathMover>()->isMoving()) << other;
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(CutScenesTest, AfterTheCarFireTheGameplayCameraStaysOffUntilTheFireIsPutOut) {
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(CutSceneType::CarFire));
  DriveIntoTheZone();
  // The parts are checked one by one instead of through Held(), because this scene switches the
  // camera's object off and does not just stop it following.
  EXPECT_FALSE(Camera().gameObject().activeSelf());
  EXPECT_FALSE(Shown(gm.drivingHud));
  EXPECT_TRUE(Body().isKinematic());
  EXPECT_TRUE(Find("Director/Dressing").activeSelf());
  EXPECT_TRUE(Shown(gm.putOutFireButton));
  ExpectOn(gm.spawnedVehicle->transform(), Marker("Director/CarSpot"));
  // Longer than the 20 s of the longest scene that hands the truck back, so a timed return of the
  // camera would show.
  RunUntilScene(30);
  EXPECT_FALSE(Camera().gameObject().activeSelf()) << "nothing but the fire-fighting brings it back";
  gm.PutOutFire();
  // The fire-fighting takes time of its own; the camera must be back and the dressing gone within
  // 4.5 s of the call.
  RunFor(4.5);
  EXPECT_TRUE(Camera().gameObject().activeSelf());
  EXPECT_FALSE(Find("Director/Dressing").activeSelf());
  EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(CutScenesTest, TheTankerFillGlidesTheTankerInAndBringsTheGameplayCameraBackTenSecondsLater) {
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(CutSceneType::TankerFuelFill));
  // The tanker is the director's own object, so the objects staged under it glide along with it.
  Transform& tanker = Marker("Director");
  DriveIntoTheZone();
  EXPECT_FALSE(Camera().gameObject().activeSelf());
  EXPECT_FALSE(Shown(gm.drivingHud));
  EXPECT_TRUE(Body().isKinematic());
  EXPECT_FALSE(Find("Director/Dressing").activeSelf()) << "not before the tanker is in";
  int frames = 0;
  // The dressing appearing marks the end of the glide. The limit of 400 frames makes a tanker that
  // does not arrive fail the count below and not hang the test.
  while (!Find("Director/Dressing").activeSelf() && frames < 400) {
    Frames(1);
    ++frames;
  }
  // A hundred passes at 60 frames a second are about 1.67 s of gliding; two frames either way are
  // allowed for where the count begins and ends.
  EXPECT_NEAR(frames, 100, 2) << "a hundred passes, one per 1/60 s";
  ExpectOn(tanker, Marker("End"));
  // The ten seconds run from the end of the glide, not from the start of the scene, so sceneStart
  // is of no use here.
  const double glided = Time::time();
  while (Time::time() < glided + 9.9) {
    Frames(1);
    // Checked in each frame of the wait, so that even a brief return of the camera is caught.
    ASSERT_FALSE(Camera().gameObject().activeSelf());
  }
  RunFor(0.2);
  EXPECT_TRUE(Camera().gameObject().activeSelf());
  EXPECT_FALSE(Find("Director/Dressing").activeSelf());
  EXPECT_TRUE(Shown(gm.drivingHud));
  EXPECT_FALSE(Body().isKinematic());
  EXPECT_THAT(log.Errors(), IsEmpty());
}

struct Loading {
  const char* name;
  CutSceneType type;
  // A pointer to member, because the rows are made before there is a mission; the test applies it
  // to its own controller.
  Ref<GameObject> MissionController::*button;
  // Zero means that the button is up as soon as the scene starts.
  double buttonAfter;  // seconds from the start
};

class LoadingScenes : public CutScenesTest, public ::testing::WithParamInterface<Loading> {};

TEST_P(LoadingScenes, FlyAroundTheTruckAndStopAtTheirLoweringButton) {
  const Loading& l = GetParam();
  LogCapture log;
  MissionController& gm = Play(static_cast<int>(l.type));
  DriveIntoTheZone();
  EXPECT_TRUE(Held());
  EXPECT_TRUE(gm.flyBy->enabled());
  // With no delay there is no earlier moment to look at, so this part is left out for TruckLoad.
  // For CarLoad it looks at 2.9 s, when the final-position button must still be up, and the check
  // after it at 3.1 s.
  if (l.buttonAfter > 0) {
    RunUntilScene(l.buttonAfter - 0.1);
    EXPECT_FALSE(Shown(gm.*l.button));
    EXPECT_TRUE(Shown(gm.carFinalPositionButton));
  }
  RunUntilScene(l.buttonAfter + 0.1);
  EXPECT_TRUE(Shown(gm.*l.button));
  EXPECT_FALSE(Shown(gm.carFinalPositionButton));
  // Long enough for the fly-by to finish: the camera rests at the end of the second segment, and
  // the truck is still held.
  RunUntilScene(20);
  EXPECT_TRUE(Held()) << "the loading steps go on from the button";
  ExpectOn(Camera().transform(), Marker("FlyD"));
  EXPECT_THAT(log.Errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LoadingScenes,
    ::testing::Values(Loading{"CarLoad", CutSceneType::CarLoad, &MissionController::carLowerButton, 3},
                      Loading{"TruckLoad", CutSceneType::TruckLoad, &MissionController::truckLowerButton, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- starting scenes ----

TEST_F(CutScenesTest, ATypeThatNamesNoSceneStartsNothingAndTheTruckDrivesOn) {
  // A level file gives the type as a plain number, so one that names no scene can reach the
  // director. Values below zero and above the known types are tried.
  for (const int type : {-1, 11, 40}) {
    SCOPED_TRACE(type);
    // New for each pass, since exactly one error is expected per type.
    LogCapture log;
    Play(static_cast<int>(CutSceneType::AccidentView));
    // Changed after a normal opening, so that the start of the scene is what meets the unknown
    // type.
    director->cutSceneType = static_cast<CutSceneType>(type);
    // DriveIntoTheZone is not used here because it asserts that a scene has started.
    gm()->spawnedVehicle->transform().SetPosition(Find("Zone").transform().position());
    Frames(5);
    EXPECT_FALSE(Find("Zone").activeSelf()) << "the zone was entered";
    EXPECT_EQ(scenesStarted, 0);
    EXPECT_TRUE(Driving());
    EXPECT_THAT(log.Errors(), ::testing::ElementsAre(HasSubstr("no scene of type " + std::to_string(type))));
  }
}

TEST_F(CutScenesTest, ASecondSceneWhileOnePlaysIsIgnored) {
  LogCapture log;
  Play(static_cast<int>(CutSceneType::PedestriansCrossing));
  DriveIntoTheZone();
  RunUntilScene(5);
  // Called directly, since the zone is not needed for a start. The call must neither raise the
  // count nor restart the running scene's ten seconds.
  director->StartCutScene();
  EXPECT_EQ(scenesStarted, 1);
  RunUntilScene(10.1);
  EXPECT_TRUE(Driving()) << "the first scene ends on its own time";
  // A second scene begun at 5 s would hold the truck until 15 s, so at 14 s it would still show.
  RunUntilScene(14);
  EXPECT_TRUE(Driving()) << "no second scene took the truck";
  EXPECT_THAT(log.Errors(), IsEmpty());
  director->StartCutScene();
  EXPECT_EQ(scenesStarted, 2) << "once the scene is over the next one may start";
  EXPECT_TRUE(Held());
}

TEST_F(CutScenesTest, KeyLStartsTheSceneInDeveloperModeOnly) {
  auto keys = std::make_unique<KeyScript>();
  // The engine takes over the source below, so this reference is kept to queue keys into it
  // afterwards.
  KeyScript& keyScript = *keys;
  engine().SetInputSource(std::move(keys));
  Play(static_cast<int>(CutSceneType::AccidentView));
  const auto tap = [&] {
    // The key goes down in one frame and up in the next, so that a later tap is a new press and
    // not a key still held.
    keyScript.Queue(Key::L, true);
    Frames(1);
    keyScript.Queue(Key::L, false);
    Frames(1);
  };
  tap();
  EXPECT_EQ(scenesStarted, 0);
  EXPECT_TRUE(Driving()) << "a player's L does nothing";
  // The same tap is repeated with the mode as the one thing changed, so the scene's start can be
  // put down to it.
  engine().app().SetDeveloperMode(true);
  tap();
  EXPECT_EQ(scenesStarted, 1);
  EXPECT_TRUE(Held());
  ExpectOn(Camera().transform(), Marker("Director/View"));
}

TEST_F(CutScenesTest, ASceneWithoutItsViewSaysWhatIsMissing) {
  LogCapture log;
  Play(static_cast<int>(CutSceneType::AccidentView));
  // Cleared on the running level, which leaves the rest of the scene's objects in place. The scene
  // must still announce its start, as DriveIntoTheZone asserts, and log this one error and no
  // other.
  director->camera.Reset();
  DriveIntoTheZone();
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(HasSubstr("Accident view: the level has no camera")));
}

}  // namespace
}  // namespace truck::testing
