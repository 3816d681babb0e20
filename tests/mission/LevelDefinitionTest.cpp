/*
 * Checks the level component where content meets code: loading a template from JSON, reading
 * stored enum numbers, reporting objects left active, setting the health panel and placing the
 * trailer. Tests that need a whole template spawn a copy from a temporary resource directory, and
 * the others build bare objects by hand. MissionController::instance is static state: the health
 * bar tests set it before the level becomes active, while another test needs it to be empty.
 */
#include <gmock/gmock.h>

#include "mission/Checkpoint.h"
#include "mission/LevelDefinition.h"
#include "mission/MissionController.h"
#include "platform/object/LoadContext.h"
#include "platform/object/Resources.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A level template as a designer writes it: markers, objects left inactive, two fly-by segments.
constexpr const char* kLevel = R"({
  "name": "Level_T",
  "components": [{"type": "LevelDefinition", "trailerType": 3, "vehicleType": 1, "timeLimit": 125,
    "levelReward": 400, "environment": 3, "showsStartMessage": true, "startMessage": "Park the truck",
    "forkLoad": 2, "showsHealthBar": true, "deliveries": 2,
    "startPos": "Level_T/Start", "endPos": "Level_T/End", "parkingPoint": "Level_T/Parking",
    "checkpoints": ["Level_T/Cp1", "Level_T/Cp2"],
    "flyBySegments": [{"startPos": "Level_T/Fly0a", "endPos": "Level_T/Fly0b"},
                            {"startPos": "Level_T/Fly1a", "endPos": "Level_T/Fly1b"}]}],
  "children": [
    {"name": "Start", "transform": {"position": [1, 0, 2]}},
    {"name": "End", "transform": {"position": [5, 0, 9]}},
    {"name": "Parking", "active": false},
    {"name": "Cp1", "tag": "Checkpoint", "components": [
      {"type": "Checkpoint", "nextCheckpoint": "Level_T/Cp2", "showMessage": true,
       "message": "Turn left"}]},
    {"name": "Cp2", "tag": "Checkpoint", "active": false},
    {"name": "Fly0a", "transform": {"position": [0, 10, 0]}},
    {"name": "Fly0b", "transform": {"position": [0, 10, 10]}},
    {"name": "Fly1a"}, {"name": "Fly1b"}]})";

struct LevelDir {
  LevelDir() { dir.Write("prefabs/Levels/Level_T.json", kLevel); }
  TempDir dir;
};

// The order of the bases matters. They are constructed as listed, so LevelDir has created the
// directory and written the template before EngineTest receives dir.path(). Destruction runs in
// reverse, so the directory outlives the engine fixture.
class LevelDefinitionTest : public LevelDir, public EngineTest {
 public:
  LevelDefinitionTest() : EngineTest(dir.path()) {}
  // Each call instantiates another copy of the template. The result is null if the template does
  // not load, the copy fails or the copy has no LevelDefinition, so tests check it before use.
  LevelDefinition* Spawn() {
    GameObject* tmpl = Resources::Current().Load("Levels/Level_T");
    if (!tmpl) return nullptr;
    GameObject* copy = Instantiate(*tmpl);
    return copy ? copy->GetComponent<LevelDefinition>() : nullptr;
  }
};

TEST_F(LevelDefinitionTest, ATemplateLoadsWithItsValuesAndReferencesIntoTheCopy) {
  // The capture has to exist before Spawn, or errors logged while loading would be missed.
  LogCapture log;
  LevelDefinition* level = Spawn();
  ASSERT_NE(level, nullptr);
  EXPECT_THAT(log.Errors(), IsEmpty());
  EXPECT_EQ(level->trailerType, TrailerType::Flatbed);
  EXPECT_EQ(level->vehicleType, VehicleType::Forklift);
  EXPECT_EQ(level->forkLoad, ForkLoad::SecondCar);
  EXPECT_EQ(level->timeLimit, 125);
  EXPECT_EQ(level->levelReward, 400);
  // The environment is a plain number that gets joined to a name prefix, so 3 gives "City_3".
  EXPECT_EQ("City_" + std::to_string(level->environment), "City_3");
  EXPECT_EQ(level->startMessage, "Park the truck");
  ASSERT_TRUE(level->startPos);
  EXPECT_EQ(level->startPos->position(), glm::vec3(1, 0, 2));
  EXPECT_TRUE(level->startPos->IsChildOf(level->transform())) << "the copy's own marker, not the template's";
  ASSERT_EQ(level->flyBySegments.size(), 2u);
  EXPECT_EQ(level->flyBySegments[0].endPos->position(), glm::vec3(0, 10, 10));
  // Fly1a has no transform in the template, so it is identified by name and not by position.
  EXPECT_EQ(level->flyBySegments[1].startPos->gameObject().name(), "Fly1a");
  ASSERT_EQ(level->checkpoints.size(), 2u);
  auto* cp = level->checkpoints[0]->GetComponent<Checkpoint>();
  ASSERT_NE(cp, nullptr);
  // Level_T/Cp2 is named twice in the JSON, in the level's list and in Cp1. Both paths must
  // resolve to the same object, even though Cp2 is inactive.
  EXPECT_EQ(cp->nextCheckpoint, level->checkpoints[1]);
  EXPECT_TRUE(cp->showMessage);
  EXPECT_EQ(cp->message, "Turn left");
}

TEST_F(LevelDefinitionTest, InstanceFindsTheCurrentLevelAndTheNextOneAfterItGoes) {
  EXPECT_EQ(LevelDefinition::Instance(), nullptr);
  LevelDefinition* first = Spawn();
  EXPECT_EQ(LevelDefinition::Instance(), first);
  Destroy(&first->gameObject());
  // Runs a frame after the destroy request, before the second level is spawned, so that the two
  // levels do not overlap and Instance must move on from the first.
  Frames(1);
  LevelDefinition* second = Spawn();
  EXPECT_EQ(LevelDefinition::Instance(), second);
}

// A number as stored in content, and the type that EffectiveTrailerType must give for it.
struct TrailerCase {
  int stored;
  TrailerType used;
};

class LevelDefinitionTrailerType : public EngineTest, public ::testing::WithParamInterface<TrailerCase> {};

TEST_P(LevelDefinitionTrailerType, ContentNumbersSelectTheTrailerAndUnknownOnesTheTanker) {
  GameObject& o = Make("Level");
  auto& level = o.AddComponent<LevelDefinition>();
  LoadContext ctx("level", world(), nullptr);
  // Reads through the registered field instead of assigning the enum, so the step from JSON number
  // to member is tested too.
  Registry::Instance()
      .Find("LevelDefinition")
      ->FindField("trailerType")
      ->Read(static_cast<Component*>(&level), Json(GetParam().stored), ctx);
  // An unknown number such as 10 is not a load failure. The fallback shows in the effective type
  // checked next.
  EXPECT_FALSE(ctx.failed());
  EXPECT_EQ(EffectiveTrailerType(level.trailerType), GetParam().used);
}

// 0 to 9 each have their own type. 10 and -1 lie just outside that range on either side and give
// the tanker, the same as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, LevelDefinitionTrailerType,
    ::testing::Values(TrailerCase{0, TrailerType::OilTanker}, TrailerCase{1, TrailerType::Cargo},
                      TrailerCase{2, TrailerType::CarCarrier}, TrailerCase{3, TrailerType::Flatbed},
                      TrailerCase{4, TrailerType::Transport}, TrailerCase{5, TrailerType::Logs},
                      TrailerCase{6, TrailerType::FireBrigade}, TrailerCase{7, TrailerType::BoxCarrier},
                      TrailerCase{8, TrailerType::FireLoader}, TrailerCase{9, TrailerType::Forklift},
                      TrailerCase{10, TrailerType::OilTanker}, TrailerCase{-1, TrailerType::OilTanker}));

// Templates store these as numbers, as kLevel does with vehicleType 1 and forkLoad 2. Reordering
// the enumerators would silently change what existing levels mean.
TEST(LevelDefinitionEnums, OtherEnumerationsKeepTheirContentNumbers) {
  EXPECT_EQ(static_cast<int>(VehicleType::Truck), 0);
  EXPECT_EQ(static_cast<int>(VehicleType::Forklift), 1);
  EXPECT_EQ(static_cast<int>(ForkLoad::Box), 0);
  EXPECT_EQ(static_cast<int>(ForkLoad::BurningCar), 1);
  EXPECT_EQ(static_cast<int>(ForkLoad::SecondCar), 2);
}

// The flags say which of the four objects is left active, and lines holds the exact messages
// expected, in order.
struct CheckCase {
  const char* name;
  bool arrows, pathTriggers, parking, connecting;
  std::vector<std::string> lines;
};

class LevelDefinitionCheck : public EngineTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(LevelDefinitionCheck, NamesEachObjectLeftActiveInOrderAndChangesNothing) {
  const CheckCase& c = GetParam();
  GameObject& o = Make("Level_5");
  auto& level = o.AddComponent<LevelDefinition>();
  auto child = [&](const char* name, bool active) {
    GameObject& g = Make(name);
    g.transform().SetParent(&o.transform());
    g.SetActive(active);
    return Ref<GameObject>(&g);
  };
  level.arrows = child("Arrows", c.arrows);
  level.pathZones = child("PathTriggers", c.pathTriggers);
  level.parkingPoint = child("Parking", c.parking);
  level.couplingRig = child("Rig", c.connecting);
  // Starts after the set-up, so that the lines compared come from CheckTemplate alone.
  LogCapture log;
  level.CheckTemplate();
  std::vector<std::string> lines;
  for (const LogLine& l : log.Lines()) lines.push_back(l.text);
  EXPECT_THAT(lines, ElementsAreArray(c.lines));
  // The check only reports: a parking point left active stays active.
  EXPECT_EQ(level.parkingPoint->activeSelf(), c.parking);
}

// ParkingOnly shows that inactive objects add no line of their own. AllActive fixes the order of
// the messages: arrows, path triggers, parking, connecting. Each message carries the name of the
// level object, Level_5, and not that of the child.
INSTANTIATE_TEST_SUITE_P(Templates, LevelDefinitionCheck,
                         ::testing::Values(CheckCase{"AllInactive", false, false, false, false, {}},
                                           CheckCase{"ParkingOnly",
                                                     false,
                                                     false,
                                                     true,
                                                     false,
                                                     {"parking point's obj is not disabled for Level_5"}},
                                           CheckCase{"AllActive",
                                                     true,
                                                     true,
                                                     true,
                                                     true,
                                                     {"arrow's obj is not disabled for Level_5",
                                                      "path trigger's obj is not disabled for Level_5",
                                                      "parking point's obj is not disabled for Level_5",
                                                      "connecting anim object is not disabled for Level_5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the level asks for, and whether the panel was visible before the level was created.
struct HealthCase {
  bool showsHealthBar;
  bool shownBefore;
};

class LevelDefinitionHealthBar : public EngineTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(LevelDefinitionHealthBar, IsShownOrHiddenFromTheLevelsCreation) {
  // The controller registered itself before the level is created; its own start-up is not under test.
  GameObject& gmObject = Make("MissionController");
  gmObject.SetActive(false);
  MissionController& gm = gmObject.AddComponent<MissionController>();
  MissionController::instance = &gm;
  GameObject& health = Make("healthPanel");
  health.SetActive(GetParam().shownBefore);
  gm.healthPanel = &health;

  GameObject& levelObject = Make("Level");
  // The object stays inactive until showsHealthBar is set. Otherwise the component could start up
  // with the field's default and set the panel from that.
  levelObject.SetActive(false);
  levelObject.AddComponent<LevelDefinition>().showsHealthBar = GetParam().showsHealthBar;
  levelObject.SetActive(true);
  EXPECT_EQ(health.activeSelf(), GetParam().showsHealthBar);
}

// The first two cases need a change, from hidden to shown and from shown to hidden. In the last
// two the panel already matches and must stay as it is.
INSTANTIATE_TEST_SUITE_P(Levels, LevelDefinitionHealthBar,
                         ::testing::Values(HealthCase{true, false}, HealthCase{false, true},
                                           HealthCase{true, true}, HealthCase{false, false}));

// kLevel sets showsHealthBar, so this level asks for a health bar while there is no controller to
// supply the panel.
TEST_F(LevelDefinitionTest, WithoutAControllerALevelStillLoads) {
  EXPECT_FALSE(MissionController::instance);
  EXPECT_NE(Spawn(), nullptr);
}

// The trailer template has a pose of its own, (-7, 1, 2) turned by 30 degrees, which must not
// carry over. With a zero local offset the copy lands exactly on the mount at (3, 0, 4) and takes
// its 90 degree turn.
TEST_F(LevelDefinitionTest, PlaceTrailerPutsACopyUnderTheMountWithNoOffset) {
  GameObject& o = Make("Level");
  auto& level = o.AddComponent<LevelDefinition>();
  GameObject& mount = Make("TrailerPos");
  mount.transform().SetPosition({3, 0, 4});
  mount.transform().SetEulerAngles({0, 90, 0});
  GameObject& trailer = Make("CargoTrailer");
  trailer.transform().SetPosition({-7, 1, 2});
  trailer.transform().SetEulerAngles({0, 30, 0});
  level.trailerPos = &mount.transform();
  level.trailerTemplate = &trailer;
  level.PlaceTrailer();
  ASSERT_EQ(mount.transform().childCount(), 1u);
  const Transform& placed = mount.transform().GetChild(0);
  EXPECT_EQ(placed.gameObject().name(), "CargoTrailer");
  EXPECT_EQ(placed.localPosition(), glm::vec3(0));
  // A quaternion and its negation are the same rotation, so the absolute dot product is compared
  // with 1. The glm constructor takes w first, which makes (1, 0, 0, 0) the identity.
  EXPECT_NEAR(std::abs(glm::dot(placed.localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_EQ(placed.position(), glm::vec3(3, 0, 4));
}

}  // namespace
}  // namespace truck::testing
