// A traffic car drives its lane along the nodes, stops with its nose at a node whose junction shows it
// red and drives through on green, taking the junction's other exit; blocked by a wall it honks once,
// waits, backs off until its rays are clear and drives on a second later.
#include <gmock/gmock.h>

#include "world/TrafficFixture.h"

namespace truck::testing {
namespace {

class TrafficDriverTest : public TrafficTest {
 public:
  TrafficDriverTest() {
    junction = &Cross("J", {0, 0, 75});
    approach = &Road("Approach", {{0, 0, 0}, {0, 0, 30}, {0, 0, 64}}, nullptr, junction->node());
    beyond = &Road("Beyond", {{0, 0, 86}, {0, 0, 120}, {0, 0, 160}, {0, 0, 200}}, junction->node());
    junction->exits = {&Node(*approach, 2), &Node(*beyond, 0)};
    junction->phases = {0b10, 0b01};  // the approach red, then green
    junction->phaseTime = 1000;
  }
  Junction* junction;
  RoadPath *approach, *beyond;
};

TEST_F(TrafficDriverTest, StopsAtRedAndGoesAtGreen) {
  GameObject& car = Vehicle("Traffic/Car", Node(*approach, 0));
  auto& driver = *car.GetComponent<TrafficDriver>();
  auto& vc = *car.GetComponent<VehicleController>();
  EXPECT_EQ(vc.status, ControlStatus::Ai);
  Seconds(4);
  EXPECT_GT(vc.speedKmh(), 25) << "up to city speed";
  EXPECT_NEAR(car.transform().position().x, 3, 0.6f) << "in its lane";

  Seconds(12);
  const RoadNode& stop = Node(*approach, 2);
  EXPECT_EQ(driver.target(), &stop);
  EXPECT_TRUE(driver.holding());
  EXPECT_LT(std::abs(vc.speedKmh()), 1);
  const float nose = car.transform().Find("RaycastPoint")->position().z;
  EXPECT_LT(nose, 64.5f) << "not past the stop node";
  EXPECT_GT(nose, 60.0f) << "stopped at it, not short of it";
  EXPECT_EQ(driver.honks(), 0);

  junction->SetPhase(1);
  Seconds(6);
  EXPECT_GT(car.transform().position().z, 90) << "through the junction";
  EXPECT_EQ(driver.target()->path(), beyond);
  EXPECT_TRUE(driver.forward());
  EXPECT_NEAR(car.transform().position().x, 3, 1.0f);
  EXPECT_FALSE(driver.holding());
}

TEST_F(TrafficDriverTest, ABlockedCarHonksOnceWaitsBacksOffAndResumesWhenClear) {
  GameObject& car = Vehicle("Traffic/Car", Node(*approach, 0));
  auto& driver = *car.GetComponent<TrafficDriver>();
  auto& vc = *car.GetComponent<VehicleController>();
  // A wall across the lane 4 units ahead of the nose.
  const float nose = car.transform().Find("RaycastPoint")->position().z;
  GameObject& wall = Make("Wall");
  wall.transform().SetPosition({3, 1, nose + 4 + 0.5f});
  wall.AddComponent<BoxCollider>().SetSize({6, 2, 1});
  Frames(2);

  using State = TrafficDriver::State;
  std::vector<State> states{driver.state()};
  std::vector<int> framesIn{0};
  float reversed = 0, lowestZ = car.transform().position().z;
  const float startZ = lowestZ;
  for (int frame = 0; frame < 60 * 20 && states.back() != State::Driving; ++frame) {
    Frames(1);
    if (driver.state() != states.back()) {
      states.push_back(driver.state());
      framesIn.push_back(0);
    }
    ++framesIn.back();
    if (driver.state() == State::BackingOff) reversed = std::min(reversed, vc.aiThrottle());
    lowestZ = std::min(lowestZ, car.transform().position().z);
  }
  EXPECT_THAT(states,
              ::testing::ElementsAre(State::Waiting, State::BackingOff, State::Clearing, State::Driving));
  EXPECT_EQ(driver.honks(), 1);
  ASSERT_GE(framesIn.size(), 3u);
  EXPECT_GE(framesIn[0], 29) << "waits at least half a second";
  EXPECT_LE(framesIn[0], 61) << "and at most one";
  EXPECT_LT(reversed, 0) << "backs off in reverse";
  EXPECT_LT(lowestZ, startZ - 3) << "until the wall is out of its rays' reach";
  EXPECT_GE(framesIn[2], 59) << "clear for a second before driving on";
  Frames(2);
  EXPECT_GT(vc.aiThrottle(), 0) << "drives on";
}

}  // namespace
}  // namespace truck::testing
