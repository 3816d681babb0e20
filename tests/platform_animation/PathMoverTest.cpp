#include <gmock/gmock.h>

#include "platform/animation/Animator.h"
#include "platform/animation/PathMover.h"
#include "platform/log/Log.h"
#include "platform_animation/ContentFixture.h"

namespace truck::testing {
namespace {

class PathMoverTest : public ContentTest {
 protected:
  // A mover at the origin on a path of child waypoints (2,0,0), (2,0,2), (0,0,2): three sides of a
  // square, 2 units each, one second each at speed 2.
  PathMover& MakeMover(PathMode mode) {
    GameObject& path = Make("Path");
    for (const glm::vec3& p : {glm::vec3(2, 0, 0), glm::vec3(2, 0, 2), glm::vec3(0, 0, 2)})
      world().CreateGameObject("Point", nullptr, &path.transform()).transform().SetPosition(p);
    GameObject& car = Make("Car");
    PathMover& m = car.AddComponent<PathMover>();
    m.path = &path.transform();
    m.speed = 2;
    m.mode = mode;
    m.reachedEndCallback = [this] { ++ends; };
    return m;
  }
  glm::vec3 Where(const PathMover& m) { return m.transform().position(); }
  int ends = 0;
};

TEST_F(PathMoverTest, PauseHoldsMidPathThenResumeRunsToTheEndOnce) {
  PathMover& m = MakeMover(PathMode::Once);
  EXPECT_TRUE(m.isMoving());  // enabled on an active object: moving
  Seconds(0.5);
  EXPECT_LT(glm::distance(Where(m), {1, 0, 0}), 1e-3f);
  m.Pause();
  Seconds(1);
  EXPECT_FALSE(m.isMoving());
  EXPECT_LT(glm::distance(Where(m), {1, 0, 0}), 1e-3f);
  m.Resume();
  Seconds(1);  // 1 unit to the corner, 1 of the 2 up the side
  EXPECT_LT(glm::distance(Where(m), {2, 0, 1}), 1e-3f);
  Seconds(0.5);
  EXPECT_FALSE(m.reachedEnd());
  EXPECT_EQ(ends, 0);
  Seconds(1.5);
  EXPECT_TRUE(m.reachedEnd());
  EXPECT_FALSE(m.isMoving());
  EXPECT_LT(glm::distance(Where(m), {0, 0, 2}), 1e-6f);
  m.Resume();  // a finished mover stays finished until started again
  Seconds(1);
  EXPECT_EQ(ends, 1);
  EXPECT_LT(glm::distance(Where(m), {0, 0, 2}), 1e-6f);
}

TEST_F(PathMoverTest, ModesAfterTheLastWaypoint) {
  // Out along the path takes 3 s. A loop then closes along the diagonal (2*sqrt(2)) to the first
  // waypoint; a ping-pong turns back along the path.
  struct Case {
    PathMode mode;
    double seconds;
    glm::vec3 expected;
    int ends;
  };
  const float d = std::sqrt(0.5f);               // a unit step along the diagonal, per axis
  const float lap2 = 2 * (2 - std::sqrt(2.0f));  // along the diagonal at 7 s, the second lap ended at 6.41 s
  for (const Case& c :
       {Case{PathMode::Once, 4, {0, 0, 2}, 1}, Case{PathMode::Loop, 3.5, {d, 0, 2 - d}, 1},
        Case{PathMode::Loop, 7, {lap2 * d, 0, 2 - lap2 * d}, 2}, Case{PathMode::PingPong, 3.5, {1, 0, 2}, 1},
        Case{PathMode::PingPong, 6.5, {1, 0, 2}, 1}, Case{PathMode::PingPong, 7.5, {1, 0, 2}, 2}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.seconds));
    Restart(GameAssets());
    ends = 0;
    PathMover& m = MakeMover(c.mode);
    Seconds(c.seconds);
    EXPECT_LT(glm::distance(Where(m), c.expected), 2e-3f);
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(m.isMoving(), c.mode != PathMode::Once);
  }
}

TEST_F(PathMoverTest, FacesTheDirectionOfTravel) {
  PathMover& m = MakeMover(PathMode::Once);
  m.faceDirection = true;
  Seconds(0.5);
  EXPECT_LT(glm::distance(m.transform().forward(), {1, 0, 0}), 1e-4f);
  Seconds(1);
  EXPECT_LT(glm::distance(m.transform().forward(), {0, 0, 1}), 1e-4f);
}

TEST_F(PathMoverTest, EnablingFromContentSetsItMovingAndTheEndBindingFires) {
  GameObject* root = Build(Json::parse(R"([
    {"name": "Gate", "components": [{"type": "Animator", "controller": {
      "states": [{"name": "Shut", "duration": 1}, {"name": "Open", "duration": 1}],
      "transitions": [{"from": "Shut", "to": "Open", "conditions": [{"parameter": "arrived", "mode": "trigger"}]}]}}]},
    {"name": "Bus", "components": [{"type": "PathMover", "enabled": false, "speed": 4, "points": [[0, 0, 4]],
      "onReachedEnd": [{"target": "Gate", "component": "Animator", "op": "SetTrigger", "arg": "arrived"}]}]}
  ])"));
  ASSERT_NE(root, nullptr);
  PathMover& bus = *world().Find("Bus")->GetComponent<PathMover>();
  const Animator& gate = *world().Find("Gate")->GetComponent<Animator>();
  Seconds(1);
  EXPECT_FALSE(bus.isMoving());
  EXPECT_EQ(bus.transform().position(), glm::vec3(0));
  bus.SetEnabled(true);
  EXPECT_TRUE(bus.isMoving());
  Seconds(0.5);
  EXPECT_LT(glm::distance(bus.transform().position(), {0, 0, 2}), 1e-3f);
  bus.SetEnabled(false);  // disabled mid-path it holds; enabled again it carries on
  Seconds(1);
  bus.SetEnabled(true);
  EXPECT_LT(glm::distance(bus.transform().position(), {0, 0, 2}), 1e-3f);
  Seconds(1);
  EXPECT_TRUE(bus.reachedEnd());
  EXPECT_EQ(gate.currentStateName(), "Open");
}

TEST_F(PathMoverTest, NoWaypointsIsReportedOnceAndStops) {
  LogCapture log;
  PathMover& m = Make("Lonely").AddComponent<PathMover>();
  Seconds(0.5);
  EXPECT_FALSE(m.isMoving());
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre("PathMover on 'Lonely': no waypoints to move along"));
}

}  // namespace
}  // namespace truck::testing
