#pragma once
// A flat ground and a road network built the way content builds it: paths whose children are nodes,
// junctions whose exits are the nodes next to them; the game's traffic templates on top.
#include <cmath>
#include <string>
#include <vector>

#include "platform/object/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"
#include "world/Junction.h"
#include "world/RoadPath.h"
#include "world/TrafficController.h"
#include "world/TrafficDriver.h"

namespace truck::testing {

class TrafficTest : public EngineTest {
 public:
  TrafficTest() {
    GameObject& ground = Make("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
  }

  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }

  // A path through the points in order, nodes N0, N1, ...; `before` and `after` are the nodes linked
  // ahead of the first and after the last (a junction, say).
  RoadPath& Road(const std::string& name, const std::vector<glm::vec3>& points, RoadNode* before = nullptr,
                 RoadNode* after = nullptr, bool oneWay = false) {
    GameObject& path = Make(name);
    std::vector<RoadNode*> nodes;
    for (std::size_t i = 0; i < points.size(); ++i) {
      GameObject& o = CreateGameObject("N" + std::to_string(i), &path.transform());
      o.transform().SetPosition(points[i]);
      nodes.push_back(&o.AddComponent<RoadNode>());
    }
    if (!nodes.empty()) {
      nodes.front()->previousNode = before;
      nodes.back()->nextNode = after;
    }
    // Added last: the path links its nodes as it wakes.
    RoadPath& road = path.AddComponent<RoadPath>();
    road.oneWay = oneWay;
    return road;
  }
  RoadNode& Node(RoadPath& road, std::size_t i) { return *road.nodes().at(i); }

  Junction& Cross(const std::string& name, const glm::vec3& at) {
    GameObject& o = Make(name);
    o.transform().SetPosition(at);
    o.AddComponent<RoadNode>();
    return o.AddComponent<Junction>();
  }

  TrafficController& Controller(int maxVehicles, std::vector<std::string> templates = {"Traffic/Car"}) {
    auto& c = Make("Traffic").AddComponent<TrafficController>();
    c.maxVehicles = maxVehicles;
    c.vehicleTemplates = std::move(templates);
    return c;
  }

  // A copy of a traffic template on `node`, driving along the path or against it.
  GameObject& Vehicle(const std::string& templatePath, RoadNode& node, bool forward = true) {
    const GameObject* original = engine().resources().Load(templatePath);
    EXPECT_NE(original, nullptr) << templatePath;
    GameObject& v = *Instantiate(*original);
    v.GetComponent<TrafficDriver>()->PlaceAt(node, forward);
    return v;
  }

  // A main camera at `at` looking along `look`.
  Camera& Eye(const glm::vec3& at, const glm::vec3& look) {
    GameObject& o = Make("Camera rig");
    o.SetTag("MainCamera");
    o.transform().SetPosition(at);
    o.transform().LookAt(at + look);
    return o.AddComponent<Camera>();
  }
};

}  // namespace truck::testing
