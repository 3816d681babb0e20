// The road network as content lays it out: a path links its nodes in child order and says which ends
// it was left without; a junction steps through its phases in order, phaseTime each, writing Go and
// Stop to its exits, only while the player is near (or always when told to, or while the player is not
// known yet); an unsignalled junction says Go everywhere; traffic never leaves back the way it came.
#include <gmock/gmock.h>

#include "world/TrafficFixture.h"

namespace truck::testing {
namespace {

TEST_F(TrafficTest, AJunctionWithoutItsNodeSaysSo) {
  LogCapture log;
  GameObject& o = Make("Lonely");
  const Junction& junction = o.AddComponent<Junction>();
  EXPECT_EQ(junction.node(), nullptr);
  EXPECT_THAT(log.Errors(),
              ::testing::ElementsAre(::testing::HasSubstr("Junction 'Lonely' has no RoadNode")));
}

TEST_F(TrafficTest, APathLinksItsNodesAndNamesTheEndsWithoutANeighbour) {
  LogCapture log;
  Junction& ahead = Cross("J", {0, 0, 100});
  RoadPath& road = Road("Main", {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}}, nullptr, ahead.node());
  EXPECT_EQ(Node(road, 0).nextNode.get(), &Node(road, 1));
  EXPECT_EQ(Node(road, 1).previousNode.get(), &Node(road, 0));
  EXPECT_EQ(Node(road, 1).nextNode.get(), &Node(road, 2));
  EXPECT_EQ(Node(road, 2).nextNode.get(), ahead.node()) << "a link content set is kept";
  EXPECT_EQ(Node(road, 2).JunctionAhead(true), &ahead);
  EXPECT_EQ(Node(road, 1).JunctionAhead(true), nullptr);
  EXPECT_EQ(Node(road, 0).JunctionAhead(false), nullptr);
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre("previousNode is missing on : Main Node N0"));

  log.Clear();
  Road("Side", {{50, 0, 0}});
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre("previousNode is missing on : Side Node N0",
                                                   "NextNode is missing on : Side Node N0"));
}

TEST_F(TrafficTest, LanesKeepRightOfTheNodeLineOnTwoWayRoadsOnly) {
  RoadPath& twoWay = Road("TwoWay", {{0, 0, 0}, {0, 0, 30}});
  RoadPath& oneWay = Road("OneWay", {{20, 0, 0}, {20, 0, 30}}, nullptr, nullptr, true);
  const struct {
    RoadNode* node;
    bool forward;
    glm::vec3 lane;
  } cases[] = {
      {&Node(twoWay, 0), true, {3, 0, 0}},     // northbound: east of the line
      {&Node(twoWay, 1), false, {-3, 0, 30}},  // southbound: west of it
      {&Node(oneWay, 0), true, {20, 0, 0}},    // one-way: on the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node->path()->gameObject().name());
    const glm::vec3 lane = c.node->LanePoint(c.node->Heading(c.forward));
    EXPECT_LT(glm::distance(lane, c.lane), 1e-4f) << lane.x << ", " << lane.z;
  }
}

struct Crossing : TrafficTest {
  Crossing() {
    junction = &Cross("J", {0, 0, 0});
    // Four arms, exits in the order north, east, south, west; each arm's node next to the junction.
    north = &Node(Road("North", {{0, 0, 11}, {0, 0, 40}}, junction->node()), 0);
    east = &Node(Road("East", {{11, 0, 0}, {40, 0, 0}}, junction->node()), 0);
    south = &Node(Road("South", {{0, 0, -40}, {0, 0, -11}}, nullptr, junction->node()), 1);
    west = &Node(Road("West", {{-40, 0, 0}, {-11, 0, 0}}, nullptr, junction->node()), 1);
    junction->exits = {north, east, south, west};
    junction->phases = {0b0101, 0b1010};  // north-south, then east-west
    junction->phaseTime = 2;
  }
  std::vector<Signal> Signals() const { return {north->signal, east->signal, south->signal, west->signal}; }
  Junction* junction;
  RoadNode *north, *east, *south, *west;
};

TEST_F(Crossing, TheSignalCyclesThroughItsPhasesInOrderPhaseTimeEach) {
  using enum Signal;
  const std::vector<Signal> northSouth{Go, Stop, Go, Stop}, eastWest{Stop, Go, Stop, Go};
  const struct {
    double at;  // seconds from the start
    int phase;
    std::vector<Signal> signals;
  } timeline[] = {{0.1, 0, northSouth}, {1.9, 0, northSouth}, {2.1, 1, eastWest},
                  {3.9, 1, eastWest},   {4.1, 0, northSouth}, {6.1, 1, eastWest}};
  Frames(1);
  double now = 1.0 / 60;
  for (const auto& step : timeline) {
    SCOPED_TRACE(step.at);
    Seconds(step.at - now);
    now = step.at;
    EXPECT_EQ(junction->phase(), step.phase);
    EXPECT_EQ(Signals(), step.signals);
  }
}

TEST_F(Crossing, ItCyclesOnlyWhileThePlayerIsNearUnlessToldToAlways) {
  TrafficController& traffic = Controller(0);
  GameObject& truck = Make("Truck");
  traffic.SetPlayer(&truck.transform());
  const struct {
    glm::vec3 player;
    bool alwaysCycle;
    bool cycles;
  } cases[] = {{{0, 0, 299}, false, true}, {{0, 0, 301}, false, false}, {{0, 0, 301}, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player.z);
    truck.transform().SetPosition(c.player);
    junction->alwaysCycle = c.alwaysCycle;
    junction->SetPhase(0);
    Seconds(2.2);
    EXPECT_EQ(junction->phase(), c.cycles ? 1 : 0);
  }
}

TEST_F(Crossing, AnUnsignalledJunctionSaysGoAndTrafficNeverTurnsBack) {
  junction->phases.clear();
  Frames(1);
  EXPECT_EQ(Signals(), std::vector<Signal>(4, Signal::Go));
  EXPECT_THAT(junction->ExitsFrom(south), ::testing::UnorderedElementsAre(north, east, west));
  EXPECT_TRUE(junction->LeavesForwards(*north));
  EXPECT_FALSE(junction->LeavesForwards(*west));

  // A one-way arm into the junction is no way out.
  west->path()->oneWay = true;
  EXPECT_THAT(junction->ExitsFrom(south), ::testing::UnorderedElementsAre(north, east));
}

}  // namespace
}  // namespace truck::testing
