#include <gmock/gmock.h>

#include "mission/FlyByCamera.h"
#include "mission/LevelDefinition.h"
#include "mission/MissionController.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

struct Pose {
  glm::vec3 position;
  float heading;  // degrees about the vertical axis
};

// A level with authored fly-by segments, the controller that holds it, and the gameplay camera with
// its fly-by switched off as the scene has it.
class FlyByCameraTest : public EngineTest {
 public:
  FlyByCameraTest() {
    // The controller only holds the level here; its own start-up is not under test.
    GameObject& gmObject = Make("MissionController");
    gmObject.SetActive(false);
    MissionController& gm = gmObject.AddComponent<MissionController>();
    MissionController::instance = &gm;
    level = &Make("Level").AddComponent<LevelDefinition>();
    gm.level = level;
    GameObject& cam = Make("GameplayCamera");
    cam.SetActive(false);
    fly = &cam.AddComponent<FlyByCamera>();
    fly->SetEnabled(false);
    cam.SetActive(true);
  }
  void AddSegment(const Pose& from, const Pose& to) {
    const auto n = std::to_string(level->flyBySegments.size());
    level->flyBySegments.push_back({Marker("Start" + n, from), Marker("End" + n, to)});
  }
  Ref<Transform> Marker(const std::string& name, const Pose& pose) {
    GameObject& m = Make(name);
    m.transform().SetPositionAndRotation(pose.position, QuatFromEuler({0, pose.heading, 0}));
    return &m.transform();
  }
  // Counts the frames until the fly-by has switched itself off.
  int FramesUntilOff(int limit = 400) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (!fly->enabled()) return frame;
    }
    return -1;
  }
  Transform& camera() { return fly->transform(); }

  LevelDefinition* level = nullptr;
  FlyByCamera* fly = nullptr;
};

struct SpeedCase {
  const char* name;
  Pose from, to;
  float moveSpeed, rotateSpeed;
};

class FlyBySpeeds : public FlyByCameraTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FlyBySpeeds, EverySegmentTakesTwoAndAHalfSecondsAndEndsOnItsEndPose) {
  const SpeedCase& c = GetParam();
  AddSegment(c.from, c.to);
  fly->SetEnabled(true);
  EXPECT_EQ(camera().position(), c.from.position) << "placed at the start pose";
  EXPECT_NEAR(fly->moveSpeed, c.moveSpeed, 1e-4f);
  EXPECT_NEAR(fly->rotateSpeed, c.rotateSpeed, 1e-3f);

  const int frames = FramesUntilOff();
  const bool still = c.from.position == c.to.position;
  if (still) {
    EXPECT_EQ(frames, 1) << "nothing to fly: ends on its first frame";
  } else {
    EXPECT_GE(frames, 149);
    EXPECT_LE(frames, 151);
  }
  EXPECT_LT(glm::distance(camera().position(), c.to.position), 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(camera().rotation(), QuatFromEuler({0, c.to.heading, 0}))), 1.0f, 1e-5f);
  EXPECT_EQ(fly->counter, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, FlyBySpeeds,
    ::testing::Values(SpeedCase{"TenUnitsQuarterTurn", {{0, 5, 0}, 0}, {{0, 5, 10}, 90}, 4, 36},
                      SpeedCase{"LongHalfTurn", {{0, 0, 0}, 0}, {{15, 0, 20}, 180}, 10, 72},
                      SpeedCase{"StraightOnly", {{1, 1, 1}, 45}, {{1, 6, 1}, 45}, 2, 0},
                      SpeedCase{"SamePlace", {{3, 4, 5}, 0}, {{3, 4, 5}, 0}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyByCameraTest, SegmentsAreUsedInOrderAndPastTheLastTheThirdEndIsFlownAgain) {
  AddSegment({{0, 10, 0}, 0}, {{0, 10, 10}, 90});    // 4 u/s, 36 deg/s
  AddSegment({{50, 10, 0}, 0}, {{50, 10, 20}, 0});   // 8 u/s
  AddSegment({{90, 10, 0}, 0}, {{90, 10, 5}, 180});  // 2 u/s, 72 deg/s
  for (int i = 0; i < 3; ++i) {
    fly->SetEnabled(true);
    FramesUntilOff();
  }
  EXPECT_EQ(fly->counter, 3);
  EXPECT_LT(glm::distance(camera().position(), glm::vec3(90, 10, 5)), 1e-4f);

  // A fourth hand-over: the camera is elsewhere by then and flies back from where it is.
  camera().SetPositionAndRotation({90, 10, 2}, QuatFromEuler({0, 180, 0}));
  fly->SetEnabled(true);
  EXPECT_EQ(camera().position(), glm::vec3(90, 10, 2)) << "no new start pose";
  EXPECT_FLOAT_EQ(fly->moveSpeed, 2.0f);
  EXPECT_NEAR(fly->rotateSpeed, 72.0f, 1e-3f);
  const int frames = FramesUntilOff();
  EXPECT_GE(frames, 89);  // 3 units at 2 u/s
  EXPECT_LE(frames, 91);
  EXPECT_LT(glm::distance(camera().position(), glm::vec3(90, 10, 5)), 1e-4f);
  EXPECT_EQ(fly->counter, 4);
}

TEST_F(FlyByCameraTest, ALevelWithoutSegmentsDoesNotHoldTheCameraUp) {
  camera().SetPosition({7, 7, 7});
  fly->SetEnabled(true);
  EXPECT_EQ(FramesUntilOff(), 1);
  EXPECT_EQ(camera().position(), glm::vec3(7, 7, 7));
  EXPECT_EQ(fly->counter, 1);
}

// The real hand-over: a controller that loaded its level template, whose opening segment leads on to
// the objective panel and whose later segments do not.
constexpr const char* kLevel = R"({"name": "Level_Fly", "components": [{"type": "LevelDefinition",
  "flyBySegments": [{"startPos": "Level_Fly/A", "endPos": "Level_Fly/B"},
                          {"startPos": "Level_Fly/B", "endPos": "Level_Fly/A"}]}],
  "children": [{"name": "A", "transform": {"position": [0, 20, 0]}},
               {"name": "B", "transform": {"position": [0, 20, 25]}}]})";

struct FlyDir {
  FlyDir() { dir.Write("prefabs/Levels/Level_Fly.json", kLevel); }
  TempDir dir;
};

class FlyByHandOverTest : public FlyDir, public EngineTest {
 public:
  FlyByHandOverTest() : EngineTest(dir.path()) {
    objective = &Make("ObjectivePanel");
    objective->SetActive(false);
    GameObject& cam = Make("GameplayCamera");
    cam.SetActive(false);
    fly = &cam.AddComponent<FlyByCamera>();
    fly->SetEnabled(false);
    cam.SetActive(true);
    GameObject& gmObject = Make("MissionController");
    gmObject.SetActive(false);
    MissionController& gm = gmObject.AddComponent<MissionController>();
    gm.levelNames = {"Level_Fly"};
    gm.objectivePanel = objective;
    gm.flyBy = fly;
    gmObject.SetActive(true);
  }
  // Seconds of game time, in whole frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  GameObject* objective = nullptr;
  FlyByCamera* fly = nullptr;
};

TEST_F(FlyByHandOverTest, OnlyTheOpeningSegmentLeadsOnToTheObjectivePanelTwoSecondsLater) {
  ASSERT_TRUE(MissionController::instance && MissionController::instance->level);
  fly->SetEnabled(true);
  Seconds(2.5);
  Frames(1);
  EXPECT_FALSE(fly->enabled());
  Seconds(1.9);
  EXPECT_FALSE(objective->activeSelf()) << "not before 2 s";
  Seconds(0.2);
  EXPECT_TRUE(objective->activeSelf());

  objective->SetActive(false);
  fly->SetEnabled(true);  // a later hand-over, at the end of the mission
  Seconds(6);
  EXPECT_FALSE(fly->enabled());
  EXPECT_LT(glm::distance(fly->transform().position(), glm::vec3(0, 20, 0)), 1e-4f);
  EXPECT_FALSE(objective->activeSelf());
}

}  // namespace
}  // namespace truck::testing
