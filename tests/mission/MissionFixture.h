/*
 * Writes a small content tree into a temporary directory and runs the engine on it, so mission
 * tests drive the real MissionController through scenes and prefabs. GameplayContent fills the
 * directory, and MissionTest then starts the engine on its path. A test may rewrite level or truck
 * files, then calls Begin, which stores the choice in Prefs, loads the scene and steps frames
 * until the vehicle exists. After that the helpers step frames by game time, and results are read
 * from the controller's fields, Prefs and the analytics outbox.
 */
#pragma once
// A small gameplay scene for the mission controller: HUD, result screens, loading panels, an analytics
// facade, thirty level templates "L0".."L29" (one start marker, no fly-by), two trucks "T0" and "T1",
// the forklift, the environment "City_1" and a main menu. A test may rewrite a level before Begin.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SceneLoader.h"
#include "mission/MissionController.h"
#include "platform/object/Instantiate.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/store/Prefs.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {

// The Mission component finds its panels and widgets by object path, so renaming or moving an
// object here means changing the matching path as well. The text is not valid JSON until
// GameplayContent replaces %LEVELS%. The HUD and the panels start inactive, so a test that finds
// one shown knows it was switched on after loading. ParkingBar starts full for the same reason: an
// empty bar shows that the setup reset it.
constexpr const char* kGamePlayScene = R"({"objects": [
  {"name": "Camera", "components": [{"type": "ChaseCamera", "height": 3, "distance": 8},
    {"type": "FlyByCamera", "enabled": false}]},
  {"name": "Analytics", "components": [{"type": "ProgressionAnalytics"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Hud", "active": false, "children": [
      {"name": "Timer", "components": [{"type": "Text"}]},
      {"name": "Level", "components": [{"type": "Text"}]},
      {"name": "ParkingBar", "components": [{"type": "Image", "fillAmount": 1}]},
      {"name": "Gear", "components": [{"type": "Image"}, {"type": "DrivingInput", "keyboardEnabled": false},
        {"type": "Button", "onClick": [{"target": "Canvas/Hud/Gear", "component": "DrivingInput", "op": "Gear"}]}]}]},
    {"name": "Bars", "children": [
      {"name": "FuelBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
      {"name": "RefuelBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
      {"name": "WaterBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
      {"name": "LifterBar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]},
    {"name": "Actions", "children": [
      {"name": "DropTrailer", "active": false}, {"name": "TakeOverTrailer", "active": false},
      {"name": "CraneLower", "active": false}, {"name": "CraneRotate", "active": false},
      {"name": "FillFuel", "active": false}, {"name": "RefuelTanker", "active": false},
      {"name": "LiftFork", "active": false}, {"name": "LowerFork", "active": false},
      {"name": "PutOutFire", "active": false}, {"name": "DeliverFood", "active": false}]},
    {"name": "Objective", "active": false},
    {"name": "Pause", "active": false},
    {"name": "Message", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "FailCaption", "active": false, "components": [{"type": "Text"}]},
    {"name": "Complete", "active": false, "children": [
      {"name": "Reward", "components": [{"type": "Text"}]},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "Triple", "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Fail", "active": false, "children": [
      {"name": "Reason", "components": [{"type": "Text"}]},
      {"name": "Coins", "components": [{"type": "Text"}]}]},
    {"name": "Confetti", "active": false},
    {"name": "Loading", "active": false, "components": [
      {"type": "SceneLoader", "executeInStart": true, "waitTimeToLoad": 0.5}]},
    {"name": "EnvLoading", "active": false, "components": [{"type": "SceneLoader", "waitTimeToLoad": 0}]}]},
  {"name": "Mission", "components": [{"type": "MissionController",
    "chaseCamera": "Camera", "flyBy": "Camera", "drivingHud": "Canvas/Hud", "objectivePanel": "Canvas/Objective",
    "pausePanel": "Canvas/Pause", "messagePanel": "Canvas/Message", "messageText": "Canvas/Message/Text",
    "failCaption": "Canvas/FailCaption", "missionCompletePanel": "Canvas/Complete",
    "rewardText": "Canvas/Complete/Reward", "completeCoinsText": "Canvas/Complete/Coins",
    "tripleRewardButton": "Canvas/Complete/Triple", "missionFailPanel": "Canvas/Fail",
    "failReasonText": "Canvas/Fail/Reason", "failCoinsText": "Canvas/Fail/Coins",
    "confetti": "Canvas/Confetti", "loadingPanel": "Canvas/Loading", "environmentLoader": "Canvas/EnvLoading",
    "clockText": "Canvas/Hud/Timer", "levelText": "Canvas/Hud/Level", "pickUpBar": "Canvas/Hud/ParkingBar",
    "gear": "Canvas/Hud/Gear", "fuelBar": "Canvas/Bars/FuelBar/Fill", "tankerBar": "Canvas/Bars/RefuelBar/Fill",
    "waterBar": "Canvas/Bars/WaterBar/Fill", "forkBar": "Canvas/Bars/LifterBar/Fill",
    "dropTrailerPanel": "Canvas/Actions/DropTrailer", "takeOverTrailerPanel": "Canvas/Actions/TakeOverTrailer",
    "craneLowerButton": "Canvas/Actions/CraneLower", "craneRotateButton": "Canvas/Actions/CraneRotate",
    "fillFuelButton": "Canvas/Actions/FillFuel", "refuelTankerButton": "Canvas/Actions/RefuelTanker",
    "liftForkButton": "Canvas/Actions/LiftFork", "lowerForkButton": "Canvas/Actions/LowerFork",
    "putOutFireButton": "Canvas/Actions/PutOutFire", "deliverFoodButton": "Canvas/Actions/DeliverFood",
    "levelNames": %LEVELS%, "truckNames": ["T0", "T1"]}]}]})";

// A named marker object of level content at a position and (euler degrees) rotation.
inline nlohmann::json Point(const std::string& name, const glm::vec3& position,
                            const glm::vec3& euler = glm::vec3(0.0f)) {
  return {{"name", name},
          {"transform",
           {{"position", {position.x, position.y, position.z}}, {"rotation", {euler.x, euler.y, euler.z}}}}};
}

// What a level template sets; the rest keeps its defaults.
struct LevelValues {
  // In seconds, and far longer than the tests play, so time runs short only where a test lowers
  // it.
  int timeLimit = 300;
  // The coin totals in the outcome tests rest on this default: a balance of 1000 becomes 1200 on
  // completion, and 1600 once the reward is tripled.
  int levelReward = 200;
  // 0 spawns the truck chosen in Prefs and 1 the forklift; the setup test uses 7 as a kind that
  // spawns nothing.
  int vehicleType = 0;
  bool startsInReverse = false;
  bool showsStartMessage = false;
  std::string startMessage;
  // Matches the position of the one filled trailer slot of T1, where slot 0 is null.
  int trailerType = 1;
  bool flyBy = false;                               // one fly-by segment from (0, 20, -30) to (0, 20, -5)
  bool couplingRig = false;                         // an inactive rig with a truck mount and a camera mount
  nlohmann::json rules = nlohmann::json::object();  // more LevelDefinition fields, as content writes them
};

// The rules the shipped levels give each index, so a test level behaves like the level of its number.
inline nlohmann::json ShippedRules(int index) {
  // Starts as an empty object rather than null, because update() in LevelJson and WriteLevel needs
  // an object as its argument. The conditions below overlap, so an index can collect several
  // rules: 29 gets the menu rule, no unlock and no moving on after a skip.
  nlohmann::json rules = nlohmann::json::object();
  if (index == 0) rules["couplingCompletesMission"] = true;
  if (index == 0 || index == 29) rules["nextGoesToMenuForNewPlayers"] = true;
  // 29 is the last index, so completing it must leave LevelsUnlocked at 29 instead of raising it
  // to 30.
  if (index == 29) rules["completionUnlocksNext"] = false;
  // Skipping level 18 still moves on to 19, while skipping 19 loads 19 again.
  if (index > 18) rules["skipMovesOn"] = false;
  if (index == 10 || index == 15 || index == 19) rules["cutSceneHoldsTruck"] = true;
  if (index == 17) rules["craneCargo"] = 1;
  if (index == 11) rules["chaseCameraHeight"] = 7.38;
  // The one index that changes the distance as well as the height.
  if (index == 16) rules.update({{"chaseCameraHeight", 8.0}, {"chaseCameraDistance", 20.0}});
  if (index == 20) rules["chaseCameraHeight"] = 6.66;
  if (index == 24) rules["chaseCameraHeight"] = 8.0;
  return rules;
}

// Builds the prefab text of one level. References inside it are paths that begin with the root
// object's name, so the same name has to be used for the root, for the paths and in the scene's
// level list.
inline std::string LevelJson(const std::string& name, const LevelValues& s) {
  nlohmann::json info = {{"type", "LevelDefinition"},
                         {"timeLimit", s.timeLimit},
                         {"levelReward", s.levelReward},
                         {"environment", 1},
                         {"vehicleType", s.vehicleType},
                         {"startsInReverse", s.startsInReverse},
                         {"showsStartMessage", s.showsStartMessage},
                         {"startMessage", s.startMessage},
                         {"startPos", name + "/Start"}};
  info["trailerType"] = s.trailerType;
  // Merged after the plain values, so a rule with the same key replaces the value set above. The
  // fly-by segments and the coupling rig are written later and would in turn replace a rule of
  // their name.
  info.update(s.rules);
  // The outer braces make an array with one object in it. The library reads a brace list as an
  // object only when each element is a pair that starts with a string, so dropping a level of
  // braces changes the shape. The vehicle is expected to spawn at exactly (4, 1, 7).
  nlohmann::json children = {{{"name", "Start"}, {"transform", {{"position", {4, 1, 7}}}}}};
  if (s.flyBy) {
    children.push_back({{"name", "FlyA"}, {"transform", {{"position", {0, 20, -30}}}}});
    children.push_back({{"name", "FlyB"}, {"transform", {{"position", {0, 20, -5}}}}});
    info["flyBySegments"] = {{{"startPos", name + "/FlyA"}, {"endPos", name + "/FlyB"}}};
  }
  if (s.couplingRig) {
    // Mount positions are relative to the rig: (0, 1, 0) under a rig at (10, 0, 10) puts the truck
    // at (10, 1, 10) in the world, the position the coupling test expects.
    children.push_back({{"name", "Rig"},
                        {"active", false},
                        {"transform", {{"position", {10, 0, 10}}}},
                        {"children",
                         {{{"name", "TruckMount"}, {"transform", {{"position", {0, 1, 0}}}}},
                          {{"name", "CameraMount"}, {"transform", {{"position", {0, 5, -8}}}}}}}});
    info["couplingRig"] = name + "/Rig";
  }
  nlohmann::json level = {{"name", name}, {"components", {info}}, {"children", children}};
  return level.dump();
}

// Literal braces are doubled because fmt takes single ones as fields; the one single pair receives
// the name. Gravity and both drags are off so that a velocity set by a test lasts, which the pause
// test needs to compare speeds within 0.05.
inline std::string VehicleJson(const std::string& name) {
  return fmt::format(R"({{"name": "{}", "tag": "Player", "components": [
    {{"type": "Rigidbody", "mass": 1000, "useGravity": false, "drag": 0, "angularDrag": 0}},
    {{"type": "BoxCollider", "size": [2, 2, 4]}}]}})",
                     name);
}

// Holds the content on disk apart from the engine, so that it can be a base class that is complete
// before the engine is constructed.
struct GameplayContent {
  GameplayContent() {
    std::vector<std::string> levels;
    // Index 2 names a template that is never written, which gives the setup test a level that
    // cannot be loaded. Writing L2 would not help such a test, as the list does not name it.
    for (int i = 0; i < 30; ++i) levels.push_back(i == 2 ? "Missing" : "L" + std::to_string(i));
    std::string scene = kGamePlayScene;
    // 8 is the length of %LEVELS%. If the placeholder were gone from the scene, find would return
    // npos and replace would throw.
    scene.replace(scene.find("%LEVELS%"), 8, nlohmann::json(levels).dump());
    dir.Write("scenes/GamePlay.json", scene);
    // Levels ask for environment 1, which leads to the scene City_1; a level asking for 7 looks
    // for City_7, which does not exist here.
    dir.Write("scenes/City_1.json",
              R"({"objects": [{"name": "Env", "components": [{"type": "EnvironmentReady"}]}]})");
    dir.Write("scenes/MainMenu.json", R"({"objects": [{"name": "MenuRoot"}]})");
    for (int i = 0; i < 30; ++i)
      if (i != 2) WriteLevel(i, {.rules = ShippedRules(i)});
    // These two are bare vehicles without a TruckController, so a test that couples a trailer has
    // to begin with truck 1.
    for (const char* truck : {"T0", "Forklifter"})
      dir.Write(std::string("prefabs/Trucks/") + truck + ".json", VehicleJson(truck));
    // The second truck carries its mission side with one trailer slot.
    nlohmann::json t1 = nlohmann::json::parse(VehicleJson("T1"));
    // The trailer child starts inactive, so seeing it shown after coupling means that the coupling
    // switched it on.
    t1["components"].push_back({{"type", "TruckController"}, {"trailers", {nullptr, "T1/cargoTrailer"}}});
    t1["children"] = {{{"name", "cargoTrailer"}, {"active", false}}};
    dir.Write("prefabs/Trucks/T1.json", t1.dump());
  }
  // A level of this index with these values and, unless they say otherwise, its shipped rules.
  void WriteLevel(int index, LevelValues values) const {
    const std::string name = "L" + std::to_string(index);
    nlohmann::json rules = ShippedRules(index);
    // The caller's keys go in last and win over the shipped ones, while untouched rules survive.
    // For example, rewriting level 0 just to add a coupling rig keeps couplingCompletesMission,
    // which the coupling test depends on.
    rules.update(values.rules);
    values.rules = rules;
    dir.Write("prefabs/Levels/" + name + ".json", LevelJson(name, values));
  }
  // Constructed before the constructor body writes into it, and public so that tests can replace
  // files of their own choice before Begin.
  TempDir dir;
};

// The order of the bases matters. GameplayContent comes first, so the files and the path exist
// when EngineTest is constructed, and since bases are destroyed in reverse, the engine is gone
// before the directory is.
class MissionTest : public GameplayContent, public EngineTest {
 public:
  MissionTest() : EngineTest(dir.path()), analytics(AnalyticsService::Install(engine(), {})) {}

  // Starts the gameplay scene for the stored level and truck and runs until the vehicle is spawned.
  MissionController& Begin(int level, int truck = 0) {
    Prefs::SetInt("CurrentLevel", level);
    Prefs::SetInt("CurrentVehicle", truck);
    EXPECT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
    // Gives up after 120 frames without failing, so a level whose vehicle kind is unknown returns
    // with spawnedVehicle empty. The controller itself must still be there for the return below,
    // so a level that falls back to the main menu has to be loaded without Begin.
    for (int i = 0; i < 120 && !(gm() && gm()->spawnedVehicle); ++i) Frames(1);
    spawnTime = Time::time();
    return *gm();
  }
  // Null while no controller is live, which is why Begin tests it before looking at the vehicle.
  static MissionController* gm() { return MissionController::instance.get(); }
  // Runs frames until `seconds` of game time have passed since the spawn.
  void RunUntil(double seconds) {
    while (Time::time() < spawnTime + seconds - 1e-6) Frames(1);
  }
  // Counts from now, where RunUntil counts from the spawn. The small tolerance in both saves an
  // extra frame when the summed frame times land a hair short of the target.
  void RunFor(double seconds) {
    const double end = Time::time() + seconds;
    while (Time::time() < end - 1e-6) Frames(1);
  }
  // The marker keeps a missing text apart from an empty one, so expecting "" also proves that the
  // widget exists.
  static std::string TextAt(const Ref<Text>& text) { return text ? text->text : "<none>"; }
  // An unset reference counts as not shown, so expecting false does not prove that the object
  // exists.
  static bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
  std::string LoaderScene() const { return gm()->loadingPanel->GetComponent<SceneLoader>()->sceneName; }
  // Progression events in the outbox, as "Start:LevelNo3".
  std::vector<std::string> Progressions() const {
    // Keeps outbox order and clears nothing. Events of earlier levels in the same test stay in the
    // list, so a test with several levels must skip the ones it had before.
    std::vector<std::string> out;
    for (const auto& row : analytics.OutboxRows()) {
      // The defaults of value() let rows of another kind, or without these fields, pass through
      // without an exception.
      const auto e = nlohmann::json::parse(row.body);
      if (e.value("kind", "") == "progression")
        out.push_back(e.value("status", "") + ":" + e.value("progression", ""));
    }
    return out;
  }

  AnalyticsService& analytics;
  // Game time at which Begin stopped waiting; the zero point for RunUntil.
  double spawnTime = 0;
};

}  // namespace truck::testing
