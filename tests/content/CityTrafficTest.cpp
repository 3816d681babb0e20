// The road network of each shipped city as its scene loads it: every node is linked both ways (a road
// that ends turns its traffic on a loop instead of leaving it at a dead end), every junction exit is a
// node of the network next to the junction and no junction traps the traffic coming in, the lanes stand
// on drivable ground at road level and run clear from node to node, and the city's traffic controller
// has a pool and vehicle templates that load.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "content/CityScene.h"
#include "platform/object/Resources.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/DistrictStandIns.h"
#include "support/EngineFixture.h"
#include "world/Junction.h"
#include "world/RoadNode.h"
#include "world/RoadPath.h"
#include "world/TrafficController.h"
#include "world/TrafficDriver.h"

namespace truck::testing {
namespace {

struct Network {
  std::string scene;
  int paths, nodes, junctions;  // the counts the city()'s doc gives
};

const Network kNetworks[] = {
    {"City_1", 10, 120, 25},
    {"City_2", 7, 70, 10},
    {"City_3", 19, 227, 23},
};

constexpr float kExitReach = 20;  // a junction's exits stand this close to it at most

class CityTraffic : public CitySceneTest, public ::testing::WithParamInterface<Network> {
 public:
  CityTraffic() : CitySceneTest(GetParam().scene) {
    for (RoadNode* node : FindObjectsOfType<RoadNode>()) {
      if (node->gameObject().scene() != city()) continue;
      if (auto* junction = node->GetComponent<Junction>())
        junctions.push_back(junction);
      else
        nodes.push_back(node);
    }
    for (RoadPath* path : FindObjectsOfType<RoadPath>())
      if (path->gameObject().scene() == city()) paths.push_back(path);
  }
  // Whether the node is one of this city's: a node of one of its paths or one of its junctions.
  bool OfTheNetwork(const RoadNode* node) {
    if (!node || node->gameObject().scene() != city()) return false;
    return node->path() != nullptr || node->GetComponent<Junction>() != nullptr;
  }

  std::vector<RoadNode*> nodes;
  std::vector<Junction*> junctions;
  std::vector<RoadPath*> paths;
};

TEST_P(CityTraffic, TheControllerHasAPoolOfVehiclesMadeFromTemplatesThatLoad) {
  ASSERT_NE(city(), nullptr);
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty()) << "no path left an end without a neighbour";
  GameObject* traffic = world().Find("Traffic");
  ASSERT_NE(traffic, nullptr);
  const auto* controller = traffic->GetComponent<TrafficController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->maxVehicles, 8);
  EXPECT_THAT(controller->vehicleTemplates,
              ::testing::ElementsAre("Traffic/Car", "Traffic/Van", "Traffic/Motorbike"));
  for (const std::string& path : controller->vehicleTemplates) {
    SCOPED_TRACE(path);
    const GameObject* original = engine().resources().Load(path);
    ASSERT_NE(original, nullptr);
    EXPECT_NE(original->GetComponent<TrafficDriver>(), nullptr);
  }
  EXPECT_EQ(static_cast<int>(paths.size()), GetParam().paths);
  EXPECT_EQ(static_cast<int>(nodes.size()), GetParam().nodes);
  EXPECT_EQ(static_cast<int>(junctions.size()), GetParam().junctions);
}

TEST_P(CityTraffic, EveryNodeIsLinkedBothWaysWithinTheNetwork) {
  ASSERT_FALSE(nodes.empty());
  for (const RoadNode* node : nodes) {
    SCOPED_TRACE(node->gameObject().path());
    EXPECT_TRUE(OfTheNetwork(node->previousNode.get())) << "previous node";
    EXPECT_TRUE(OfTheNetwork(node->nextNode.get())) << "next node";
    EXPECT_NE(node->previousNode.get(), node);
    EXPECT_NE(node->nextNode.get(), node);
  }
}

TEST_P(CityTraffic, EveryJunctionExitIsANodeNextToItAndNoJunctionTrapsTraffic) {
  ASSERT_FALSE(junctions.empty());
  std::set<const Junction*> entered;
  for (const RoadNode* node : nodes)
    for (const bool forward : {true, false}) {
      if (node->oneWay() && !forward) continue;
      const Junction* junction = node->JunctionAhead(forward);
      if (!junction) continue;
      entered.insert(junction);
      SCOPED_TRACE(node->gameObject().path() + " into " + junction->gameObject().name());
      EXPECT_FALSE(junction->ExitsFrom(node).empty()) << "traffic coming in can leave";
    }
  for (const Junction* junction : junctions) {
    SCOPED_TRACE(junction->gameObject().name());
    EXPECT_TRUE(entered.contains(junction)) << "traffic comes into it";
    ASSERT_GE(junction->exits.size(), 1u);
    EXPECT_LE(junction->exits.size(), Junction::kMaxExits);
    for (const Ref<RoadNode>& exit : junction->exits) {
      ASSERT_TRUE(exit);
      SCOPED_TRACE(exit->gameObject().path());
      EXPECT_NE(exit->path(), nullptr) << "a node of a road path";
      EXPECT_TRUE(OfTheNetwork(exit.get()));
      EXPECT_LE(glm::distance(exit->transform().position(), junction->transform().position()), kExitReach);
    }
  }
}

TEST_P(CityTraffic, EveryLaneStandsOnDrivableGroundAtRoadLevel) {
  StandInEveryDistrict();
  Frames(2);
  for (const RoadNode* node : nodes)
    for (const bool forward : {true, false}) {
      if (node->oneWay() && !forward) continue;
      const glm::vec3 lane = node->LanePoint(node->Heading(forward));
      SCOPED_TRACE(::testing::Message()
                   << node->gameObject().path() << " lane at " << lane.x << ", " << lane.z);
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(lane + glm::vec3(0, 20, 0), {0, -1, 0}, hit, 40,
                                   Physics::kDefaultRaycastLayers, QueryTriggers::Ignore));
      EXPECT_NEAR(hit.point.y, 0.0f, 0.05f) << "hit '" << hit.gameObject().name() << "'";
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    }
}

TEST_P(CityTraffic, EveryLaneRunsClearFromNodeToNodeSaveTheTollBarriers) {
  StandInEveryDistrict();
  Frames(2);
  for (const RoadNode* node : nodes)
    for (const bool forward : {true, false}) {
      if (node->oneWay() && !forward) continue;
      const RoadNode* next = node->Following(forward);
      if (!next || next->GetComponent<Junction>()) continue;  // turns are left to the drivers
      const glm::vec3 from = node->LanePoint(node->Heading(forward)) + glm::vec3(0, 0.6f, 0);
      const glm::vec3 to = next->LanePoint(next->Heading(forward)) + glm::vec3(0, 0.6f, 0);
      for (const RaycastHit& hit :
           Physics::RaycastAll(from, glm::normalize(to - from), glm::distance(from, to),
                               Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
        const Transform* parent = hit.transform().parent();
        if (hit.gameObject().name() == "Arm" && parent && parent->gameObject().name().starts_with("Barrier"))
          continue;  // a toll barrier lifts for whatever drives in
        ADD_FAILURE() << "lane from " << node->gameObject().path() << " to " << next->gameObject().path()
                      << " is blocked by '" << hit.gameObject().path() << "' at (" << hit.point.x << ", "
                      << hit.point.z << ")";
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CityTraffic, ::testing::ValuesIn(kNetworks),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
}  // namespace truck::testing
