// The suburb and highway environment as the gameplay scene adds it: it loads on top of a running scene
// without errors, its districts stream in from templates that load, a truck dropped on the highway stands
// and drives off, its roads and stops are flat and clear at the places docs/city3.md gives level authors,
// the river is a water zone under the bridges, and the deer paths and the aeroplane's line run clear.
// The values below are the map's.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "content/CityScene.h"
#include "mission/EnvironmentReady.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"
#include "world/DistrictZone.h"

namespace truck::testing {
namespace {

constexpr float kRoadsNS[] = {-160, -60, 40, 140};  // x of West Link, Maple, Cedar, East Link
constexpr float kRoadsEW[] = {-60, 20, 100, 210};   // z of the Avenue, Elm, Oak, Ridge Road
constexpr float kHighwayZ = -170;
constexpr float kLane = 3;  // lane centre from a street's centre line
const char* const kDistricts[] = {"Dealer", "Homes", "Diners", "Woods", "Station"};

struct Spawn {
  glm::vec3 at, heading;
};
const Spawn kSpawns[] = {{{300, 0, -163}, {-1, 0, 0}}, {{-300, 0, -177}, {1, 0, 0}},
                         {{-280, 0, -63}, {1, 0, 0}},  {{-157, 0, -150}, {0, 0, 1}},
                         {{-140, 0, 97}, {1, 0, 0}},   {{285, 0, 213}, {-1, 0, 0}},
                         {{137, 0, 268}, {0, 0, -1}},  {{-140, 0, -112}, {1, 0, 0}}};

struct Delivery {
  const char* path;
  glm::vec3 stop, door;
};
const Delivery kDeliveries[] = {{"City3_Dealer/Delivery_1", {-230, 0, -63}, {-230, 0, -81}},
                                {"City3_Diners/Delivery_2", {110, 0, -57}, {110, 0, -45}},
                                {"City3_Diners/Delivery_3", {70, 0, -63}, {70, 0, -81}},
                                {"City3_Homes/Delivery_4", {-110, 0, 23}, {-110, 0, 35}},
                                {"City3_Homes/Delivery_5", {-10, 0, 97}, {-10, 0, 85}},
                                {"City3_Homes/Delivery_6", {-57, 0, -20}, {-45, 0, -20}},
                                {"City3_Diners/Delivery_7", {143, 0, 60}, {155, 0, 60}}};

// Start, the point on the road, and the end of each deer path, at ground level.
const glm::vec3 kDeerPaths[][3] = {{{-112, 0, 184}, {-100, 0, 210}, {-88, 0, 236}},
                                   {{-228, 0, 184}, {-240, 0, 210}, {-252, 0, 236}},
                                   {{-188, 0, 178}, {-160, 0, 184}, {-132, 0, 190}}};

// The aeroplane's straight line, and the level crossing it passes over.
constexpr glm::vec3 kFlightStart{-180, 55, 365}, kFlightEnd{380, 20, 155};
constexpr glm::vec3 kCrossing{140, 0, 245};

class City3Test : public CitySceneTest {
 public:
  City3Test() : CitySceneTest("City_3") { DrivingInput::SetSteeringMode(SteeringMode::Buttons); }

  std::vector<DistrictZone*> Zones() {
    std::vector<DistrictZone*> out;
    if (GameObject* group = Named("Districts"))
      for (Transform* t : group->transform().children())
        if (auto* zone = t->gameObject().GetComponent<DistrictZone>()) out.push_back(zone);
    return out;
  }
  // Every district as the truck would see it once it has driven everywhere.
  void PlaceAllDistricts() {
    for (DistrictZone* zone : Zones()) zone->PlaceTemplateCopy();
    Frames(2);
  }
};

TEST_F(City3Test, LoadsOnTopOfTheRunningSceneWithOneSunAndNoActiveCamera) {
  ExpectLoadedOnTop();
  const Census census = TakeCensus();
  ExpectOneSunAndNoActiveCamera(census);
  EXPECT_EQ(census.ready, 1);  // tells the mission controller the city is in
  const int objects = census.objects;
  // Only the always-needed parts are in the scene itself; the rest streams.
  EXPECT_GE(objects, 150);
  EXPECT_LE(objects, 530);  // raised from 300 for the traffic network's 272 empty objects and the street life
}

TEST_F(City3Test, EveryDistrictTemplateLoadsAndTheStreamedCityStaysWithinBudget) {
  const std::vector<DistrictZone*> zones = Zones();
  ASSERT_EQ(zones.size(), std::size(kDistricts));
  int sceneObjects = 0;
  for (GameObject* root : city()->GetRootGameObjects()) sceneObjects += CountObjects(*root);

  struct Loaded {
    Bounds zone;
    int objects;
  };
  std::vector<Loaded> loaded;
  int all = sceneObjects;
  for (DistrictZone* zone : zones) {
    SCOPED_TRACE(zone->templatePath);
    EXPECT_EQ(zone->templatePath, "Districts/City3_" + zone->gameObject().name());
    auto* box = zone->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(zone->district) << "nothing is made before the truck comes";
    GameObject* original = engine().resources().Load(zone->templatePath);
    ASSERT_NE(original, nullptr);
    const int n = CountObjects(*original);
    EXPECT_GE(n, 40);
    EXPECT_LE(n, 250);
    loaded.push_back({box->bounds(), n});
    all += n;
  }
  EXPECT_THAT(log.Errors(), ::testing::IsEmpty());
  EXPECT_LE(all, 1280);  // raised from 1000 for the traffic network's empty objects and the street life
  // Wherever the truck is, the scene and the districts whose zones hold it stay within a downtown's count.
  int peak = 0;
  for (float x = -320; x <= 320; x += 10)
    for (float z = -200; z <= 280; z += 10) {
      int shown = sceneObjects;
      for (const Loaded& d : loaded)
        if (x >= d.zone.min().x && x <= d.zone.max().x && z >= d.zone.min().z && z <= d.zone.max().z)
          shown += d.objects;
      peak = std::max(peak, shown);
    }
  EXPECT_LE(peak, 1150);  // raised from 850 for the traffic network's empty objects and the street life
}

TEST_F(City3Test, EachZoneCoversItsDistrictWithAMarginAndMakesItOnEntry) {
  // A kinematic body of two Player colliders, as the truck and its trailer.
  GameObject& truck = Make("Mover");
  truck.AddComponent<Rigidbody>().SetIsKinematic(true);
  for (const char* part : {"Cab", "Trailer"}) {
    GameObject& piece = world().CreateGameObject(part, nullptr, &truck.transform());
    piece.SetTag("Player");
    piece.AddComponent<BoxCollider>().SetSize({2.5f, 3, 6});
  }
  const glm::vec3 away{0, 0, 3000};
  truck.transform().SetPosition(away);
  Frames(2);
  for (DistrictZone* zone : Zones()) {
    SCOPED_TRACE(zone->templatePath);
    GameObject* original = engine().resources().Load(zone->templatePath);
    ASSERT_NE(original, nullptr);
    // Every collider of the district lies 60 m or more inside the zone's edge, so the truck that can see it
    // is already in the zone.
    const Bounds box = zone->gameObject().GetComponent<BoxCollider>()->bounds();
    zone->PlaceTemplateCopy();
    Frames(1);
    GameObject* copy = nullptr;
    for (GameObject* root : city()->GetRootGameObjects())
      if (root->name() == original->name()) copy = root;
    ASSERT_NE(copy, nullptr);
    glm::vec3 lo{1e9f}, hi{-1e9f};
    for (Collider* c : copy->GetComponentsInChildren<Collider>()) {
      lo = glm::min(lo, c->bounds().min());
      hi = glm::max(hi, c->bounds().max());
    }
    EXPECT_GE(lo.x - box.min().x, 59.9f);
    EXPECT_GE(lo.z - box.min().z, 59.9f);
    EXPECT_GE(box.max().x - hi.x, 59.9f);
    EXPECT_GE(box.max().z - hi.z, 59.9f);
    Destroy(copy);
    Frames(1);

    truck.transform().SetPosition((lo + hi) * 0.5f * glm::vec3(1, 0, 1) + glm::vec3(0, 2, 0));
    Frames(2);
    EXPECT_TRUE(zone->showing());
    ASSERT_TRUE(zone->district);
    EXPECT_EQ(zone->district->scene(), city()) << "made in the city's scene, so it goes with the city";
    truck.transform().SetPosition(away);
    Frames(2);
    EXPECT_FALSE(zone->showing());
  }
}

TEST_F(City3Test, ATruckDroppedOnTheHighwayStandsDrivesOffAndBringsItsDistrict) {
  GameObject* original = engine().resources().Load("Trucks/Truck0_CityHauler");
  ASSERT_NE(original, nullptr);
  const Spawn& spawn = kSpawns[1];  // the highway's west end, heading east
  GameObject* truck = Instantiate(*original, spawn.at + glm::vec3(0, 0.6f, 0), QuatFromEuler({0, 90, 0}));
  ASSERT_NE(truck, nullptr);
  auto& vc = *truck->GetComponent<VehicleController>();
  auto& in = *truck->GetComponent<DrivingInput>();
  Seconds(1.5);
  EXPECT_EQ(vc.wheelsOnGround(), static_cast<int>(vc.wheels.size())) << "stands on every wheel";
  const glm::vec3 start = truck->transform().position();
  EXPECT_NEAR(start.y, original->transform().position().y, 0.3f) << "on the road, not in it or above it";

  in.PressThrottle();
  Seconds(5);
  const glm::vec3 moved = truck->transform().position() - start;
  EXPECT_GT(glm::dot(moved, spawn.heading), 15) << "drove along the highway";
  EXPECT_LT(std::abs(moved.z), 1.5f) << "kept its lane";
  EXPECT_GT(truck->transform().up().y, 0.98f) << "upright";

  // The truck's own district came with it; the far ones stay unmade.
  for (DistrictZone* zone : Zones()) {
    SCOPED_TRACE(zone->templatePath);
    EXPECT_EQ(zone->showing(), zone->gameObject().name() == "Dealer");
  }
  EXPECT_NE(Named("City3_Dealer/CarDealer/Showroom"), nullptr);
}

TEST_F(City3Test, PlacesFromTheMapAreDrivableGroundAtZero) {
  PlaceAllDistricts();
  std::vector<glm::vec3> points;
  for (float x : kRoadsNS)
    for (float z : kRoadsEW) points.push_back({x, 0, z});
  for (float x : {-300.0f, -160.0f, 0.0f, 140.0f, 300.0f})
    for (float z : {-163.0f, -167.0f, -173.0f, -177.0f}) points.push_back({x, 0, z});
  for (const Spawn& s : kSpawns) points.push_back(s.at);
  for (const Delivery& d : kDeliveries) points.push_back(d.stop);
  for (const glm::vec3& p : std::initializer_list<glm::vec3>{{-157, 0, 150},
                                                             {-163, 0, 150},
                                                             {137, 0, 150},
                                                             {143, 0, 150},  // bridge decks
                                                             {137, 0, 245},
                                                             {143, 0, 245},
                                                             {140, 0, 244.3f},  // over the level crossing
                                                             {137, 0, -113},
                                                             {143, 0, -113},  // through the toll plaza
                                                             {-110, 0, -128},
                                                             {-60, 0, -128},
                                                             {-100, 0, -112}})  // the dealer's bay and aisle
    points.push_back(p);
  for (const glm::vec3& p : points) {
    SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.z);
    const auto hit = Below(p);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.0f, 0.05f) << "raised " << Where(*hit);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  }
}

TEST_F(City3Test, EveryLaneIsClearOverItsWholeLengthSaveTheTollBarriers) {
  PlaceAllDistricts();
  struct Lane {
    glm::vec3 from, to;
  };
  std::vector<Lane> lanes;
  for (float z : {-163.0f, -167.0f, -173.0f, -177.0f}) lanes.push_back({{-314, 0, z}, {314, 0, z}});
  for (float side : {-kLane, kLane}) {
    lanes.push_back({{-293, 0, -60 + side}, {293, 0, -60 + side}});  // the Avenue, end to end
    lanes.push_back({{-160, 0, 20 + side}, {140, 0, 20 + side}});
    lanes.push_back({{-160, 0, 100 + side}, {140, 0, 100 + side}});
    lanes.push_back({{-297, 0, 210 + side}, {297, 0, 210 + side}});    // Ridge Road
    lanes.push_back({{-160 + side, 0, -161}, {-160 + side, 0, 210}});  // West Link over the bridge
    lanes.push_back({{-60 + side, 0, -60}, {-60 + side, 0, 100}});
    lanes.push_back({{40 + side, 0, -60}, {40 + side, 0, 100}});
    lanes.push_back({{140 + side, 0, -161}, {140 + side, 0, 274}});  // East Link: plaza, bridge, crossing
  }
  lanes.push_back({{-154, 0, -112}, {-42, 0, -112}});     // the dealer's aisle
  lanes.push_back({{-120.5f, 0, -128}, {-42, 0, -128}});  // the carrier's bay and its run-in

  // Kerb, barrier arm and cab heights, and the top of a loaded trailer. The plaza's barriers stand down
  // across the two road lanes until something drives into the plaza (TollPlaza lifts them).
  int barriersCrossed = 0;
  for (float height : {0.3f, 1.0f, 1.5f, 4.5f})
    for (const Lane& lane : lanes)
      for (const RaycastHit& hit :
           Along(lane.from + glm::vec3(0, height, 0), lane.to + glm::vec3(0, height, 0))) {
        const Transform* arm = hit.transform().parent();
        const Transform* post = arm ? arm->parent() : nullptr;
        if (hit.gameObject().name() == "Pole" && post && post->gameObject().name().starts_with("Barrier_")) {
          ++barriersCrossed;
          continue;
        }
        ADD_FAILURE() << "lane from (" << lane.from.x << ", " << lane.from.z << ") at height " << height
                      << " is blocked by " << Where(hit);
      }
  EXPECT_EQ(barriersCrossed, 2) << "one barrier across each road lane through the plaza, at arm height";
}

TEST_F(City3Test, JunctionCornersLeaveTurningRoomForATrailer) {
  PlaceAllDistricts();
  // Junction centre, half the width of its east-west road, and the corners that have a block (x then z side).
  struct Junction {
    float x, z, halfEW;
    std::vector<glm::vec2> corners;
  };
  const glm::vec2 all[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  const std::vector<glm::vec2> full(std::begin(all), std::end(all));
  const std::vector<glm::vec2> north{{-1, 1}, {1, 1}}, south{{-1, -1}, {1, -1}}, east{{1, -1}, {1, 1}},
      west{{-1, -1}, {-1, 1}};
  const Junction junctions[] = {
      {-160, kHighwayZ, 9, north}, {140, kHighwayZ, 9, north}, {-160, -60, 6, full},  {-60, -60, 6, north},
      {40, -60, 6, north},         {140, -60, 6, full},        {-160, 20, 6, east},   {-60, 20, 6, full},
      {40, 20, 6, full},           {140, 20, 6, west},         {-160, 100, 6, east},  {-60, 100, 6, south},
      {40, 100, 6, south},         {140, 100, 6, west},        {-160, 210, 6, south}, {140, 210, 6, full}};
  for (const Junction& j : junctions)
    for (const glm::vec2 s : j.corners)
      for (const glm::vec2 off : {glm::vec2(0.5f, 0.5f), glm::vec2(3.5f, 3.5f), glm::vec2(11.5f, 0.5f),
                                  glm::vec2(0.5f, 11.5f), glm::vec2(7.5f, 7.5f)}) {
        const glm::vec3 p{j.x + s.x * (6 + off.x), 0, j.z + s.y * (j.halfEW + off.y)};
        SCOPED_TRACE(::testing::Message() << "corner point " << p.x << ", " << p.z);
        const auto hit = Below(p);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, 0.0f, 0.05f) << "raised " << Where(*hit);
      }
}

TEST_F(City3Test, SpawnPointsHaveSixtyMetresOfClearLaneAhead) {
  PlaceAllDistricts();
  for (const Spawn& s : kSpawns) {
    SCOPED_TRACE(::testing::Message() << "spawn " << s.at.x << ", " << s.at.z);
    for (float height : {0.3f, 1.5f, 4.5f})
      EXPECT_THAT(Physics::RaycastAll(s.at + glm::vec3(0, height, 0), s.heading, 60,
                                      Physics::kDefaultRaycastLayers, QueryTriggers::Ignore),
                  ::testing::IsEmpty());
    const auto end = Below(s.at + 60.0f * s.heading);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(end->point.y, 0.0f, 0.05f);
  }
}

TEST_F(City3Test, TheRiverIsAWaterTriggerUnderTheBridges) {
  GameObject* water = Named("River/Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->tag(), "Water");
  const auto* zone = water->GetComponent<BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());
  EXPECT_LE(zone->bounds().max().y, -0.9f) << "below road level";
  const auto inWater = [&](const glm::vec3& p) {
    const auto found =
        Physics::OverlapSphere(p, 0.4f, Physics::kDefaultRaycastLayers, QueryTriggers::Collide);
    return std::find(found.begin(), found.end(), zone) != found.end();
  };

  // Each bridge deck carries the truck at road level over the water zone.
  for (const char* bridge : {"River/Bridge_West", "River/Bridge_East"}) {
    SCOPED_TRACE(bridge);
    ASSERT_NE(Named(bridge), nullptr);
    const glm::vec3 middle = Named(bridge)->transform().position();
    for (float dx : {-3.0f, 3.0f}) {
      const auto deck = Below(middle + glm::vec3(dx, 0, 0));
      ASSERT_TRUE(deck.has_value());
      EXPECT_EQ(deck->gameObject().name(), "Deck");
      EXPECT_NEAR(deck->point.y, 0.0f, 0.05f);
      EXPECT_TRUE(inWater(middle + glm::vec3(dx, -2, 0)));
    }
  }
  // Away from the bridges the river is open: nothing solid between the low wall's top and the zone, so a
  // truck over the wall falls into it.
  for (float x : {-250.0f, -60.0f, 0.0f, 60.0f, 250.0f})
    for (float z : {141.0f, 150.0f, 159.0f}) {
      SCOPED_TRACE(::testing::Message() << "at " << x << ", " << z);
      for (float y : {0.5f, -0.5f})
        EXPECT_THAT(
            Physics::OverlapSphere({x, y, z}, 0.4f, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore),
            ::testing::IsEmpty());
      EXPECT_TRUE(inWater({x, -1.5f, z}));
    }
  // The banks hold a low wall, a kerb a truck can mount but not a cliff.
  for (float z : {137.7f, 162.3f}) {
    const auto wall = Below({0, 0, z});
    ASSERT_TRUE(wall.has_value());
    EXPECT_NEAR(wall->point.y, 0.4f, 0.05f);
  }
}

TEST_F(City3Test, TheLevelCrossingIsFlatAndTheAeroplaneLineOverItIsClear) {
  PlaceAllDistricts();
  EXPECT_NE(Named("Railway/RailSouth"), nullptr);
  EXPECT_NE(Named("Railway/LevelCrossing/Post_Northbound/Arm/Pole"), nullptr);
  EXPECT_NE(Named("Railway/LevelCrossing/Post_Southbound/Arm/Pole"), nullptr);
  // The wheels cross the rails on the flat: nothing to climb from one side of the track to the other.
  for (float x : {137.0f, 143.0f}) {
    EXPECT_THAT(Along({x, 0.05f, kCrossing.z - 10}, {x, 0.05f, kCrossing.z + 10}), ::testing::IsEmpty());
    for (float z = kCrossing.z - 3; z <= kCrossing.z + 3; z += 0.5f) {
      const auto hit = Below({x, 0, z});
      ASSERT_TRUE(hit.has_value());
      EXPECT_NEAR(hit->point.y, 0.0f, 0.02f);
    }
  }
  // The line runs high over the crossing, low enough to be seen, and meets nothing on the way.
  const float t = (kCrossing.x - kFlightStart.x) / (kFlightEnd.x - kFlightStart.x);
  const glm::vec3 over = kFlightStart + t * (kFlightEnd - kFlightStart);
  EXPECT_NEAR(over.z, kCrossing.z, 0.01f);
  EXPECT_NEAR(over.y, 35.0f, 0.01f);
  for (const RaycastHit& hit : Along(kFlightStart, kFlightEnd))
    ADD_FAILURE() << "the line meets " << Where(hit);
  // Everything under the line stays well below it.
  for (float s = 0; s <= 1.0f; s += 0.02f) {
    const glm::vec3 p = kFlightStart + s * (kFlightEnd - kFlightStart);
    if (const auto hit = Below({p.x, 0, p.z}, 60)) {
      EXPECT_LT(hit->point.y, p.y - 15) << Where(*hit);
    }
  }
}

TEST_F(City3Test, DeerPathsCrossTheRoadThroughTheWoods) {
  PlaceAllDistricts();
  GameObject* woods = Named("City3_Woods");
  ASSERT_NE(woods, nullptr);
  std::vector<glm::vec3> trees;
  Visit(*woods, [&](GameObject& o) {
    if (o.name().starts_with("Pine_") || o.name().starts_with("Tree_"))
      trees.push_back(o.transform().position());
  });
  EXPECT_GE(trees.size(), 60u);
  for (const auto& path : kDeerPaths) {
    SCOPED_TRACE(::testing::Message() << "deer path over " << path[1].x << ", " << path[1].z);
    // Its middle is on the road; both legs run clear at a deer's height.
    const auto road = Below(path[1]);
    ASSERT_TRUE(road.has_value());
    EXPECT_NEAR(road->point.y, 0.0f, 0.05f);
    for (float height : {0.5f, 1.2f})
      for (int leg = 0; leg < 2; ++leg)
        for (const RaycastHit& hit :
             Along(path[leg] + glm::vec3(0, height, 0), path[leg + 1] + glm::vec3(0, height, 0)))
          ADD_FAILURE() << "leg " << leg << " at " << height << " m meets " << Where(hit);
    // And it starts and ends among trees.
    for (const glm::vec3& end : {path[0], path[2]}) {
      const auto near = std::count_if(trees.begin(), trees.end(), [&](const glm::vec3& t) {
        return glm::distance(glm::vec2(t.x, t.z), glm::vec2(end.x, end.z)) < 25;
      });
      EXPECT_GE(near, 2) << "at " << end.x << ", " << end.z;
    }
  }
}

TEST_F(City3Test, EveryDeliveryHasAKerbSideStopAndADoorToWalkTo) {
  PlaceAllDistricts();
  for (const Delivery& d : kDeliveries) {
    SCOPED_TRACE(d.path);
    GameObject* delivery = Named(d.path);
    ASSERT_NE(delivery, nullptr);
    Transform* leaf = delivery->transform().Find("Door/Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_NE(leaf->gameObject().GetComponent<BoxCollider>(), nullptr)
        << "a solid leaf a door component swings";
    EXPECT_NE(delivery->transform().Find("Building"), nullptr);
    // A walk with its kerb between the lane and the door, 3 to 5 m from the stop.
    const glm::vec3 toDoor = glm::normalize(d.door - d.stop);
    const auto kerb = Below(d.stop + 4.5f * toDoor);
    ASSERT_TRUE(kerb.has_value());
    EXPECT_NEAR(kerb->point.y, 0.15f, 0.02f) << Where(*kerb);
    // From the truck's side to the door at a walker's height, the door is the first thing met.
    const auto hits = Along(d.stop + glm::vec3(0, 1, 0), d.door + glm::vec3(0, 1, 0) + 0.5f * toDoor);
    ASSERT_FALSE(hits.empty());
    const auto first =
        std::min_element(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    EXPECT_EQ(&first->transform(), leaf) << Where(*first);
    EXPECT_LT(glm::distance(first->point, d.door + glm::vec3(0, 1, 0)), 0.3f);
  }
}

TEST_F(City3Test, TheDealerHasACarrierRampABayAndCarsOfThreeKinds) {
  PlaceAllDistricts();
  for (const char* name :
       {"City3_Dealer/CarDealer/Showroom", "City3_Dealer/CarDealer/LoadingRamp",
        "City3_Dealer/CarDealer/LoadingBay", "City3_Dealer/CarDealer/LoadingBay/TrailerSpot"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(Named(name), nullptr);
  }
  // The ramp climbs east from the yard to 1.5 m at x = -121, where a carrier's tail stands.
  const struct { float x, y; } slope[] = {{-130.5f, 0.075f}, {-126, 0.75f}, {-121.3f, 1.455f}};
  for (const auto& s : slope) {
    const auto hit = Below({s.x, 0, -128});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, s.y, 0.06f) << "at x " << s.x;
  }
  const auto bay = Below({-120.5f, 0, -128});
  ASSERT_TRUE(bay.has_value());
  EXPECT_NEAR(bay->point.y, 0.0f, 0.05f) << "the bay is flat right up to the ramp";

  std::map<std::string, int> kinds;
  for (Transform* t : Named("City3_Dealer/CarDealer")->transform().children())
    for (const char* kind : {"CarSmall_", "CarSaloon_", "CarPickup_"})
      if (t->gameObject().name().starts_with(kind)) ++kinds[kind];
  EXPECT_GE(kinds["CarSmall_"], 2);
  EXPECT_GE(kinds["CarSaloon_"], 2);
  EXPECT_GE(kinds["CarPickup_"], 2);
}

TEST_F(City3Test, HurdlesLineTheNarrowPartsBesideTheLanes) {
  GameObject* group = Named("Hurdles");
  ASSERT_NE(group, nullptr);
  int n = 0;
  for (Transform* t : group->transform().children()) {
    GameObject& h = t->gameObject();
    SCOPED_TRACE(h.name());
    EXPECT_EQ(h.tag(), "Hurdle");
    EXPECT_NE(h.GetComponent<Rigidbody>(), nullptr) << "knocked aside when hit";
    // 2.3 m off a lane centre on the kerb side of a street.
    const glm::vec3 p = h.transform().position();
    const bool besideNS = std::any_of(std::begin(kRoadsNS), std::end(kRoadsNS),
                                      [&](float x) { return std::abs(std::abs(p.x - x) - 5.3f) < 0.01f; });
    const bool besideEW = std::any_of(std::begin(kRoadsEW), std::end(kRoadsEW),
                                      [&](float z) { return std::abs(std::abs(p.z - z) - 5.3f) < 0.01f; });
    EXPECT_TRUE(besideNS || besideEW);
    ++n;
  }
  EXPECT_GE(n, 12);
}

TEST_F(City3Test, StreetLightsAndFacilitiesExistByName) {
  PlaceAllDistricts();
  for (const char* name :
       {"Roads/Highway", "Roads/Avenue", "Roads/RidgeRoad", "TollPlaza/Barrier_0/Arm",
        "TollPlaza/Lane_Island_1/Booth", "RoadEnds/HighwayEnd_W", "RoadEnds/HighwayEnd_E",
        "City3_Station/Platform", "City3_Woods", "City3_Homes", "City3_Diners", "EnvironmentReady"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(Named(name), nullptr);
  }
  int lamps = 0;
  for (GameObject* root : city()->GetRootGameObjects())
    Visit(*root, [&](GameObject& o) { lamps += o.name().starts_with("LampPost_"); });
  EXPECT_GE(lamps, 30);
}

}  // namespace
}  // namespace truck::testing
