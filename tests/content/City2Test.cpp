// The port environment as the gameplay scene adds it: it loads on top of a running scene without errors,
// its roads, bays and forklift area are flat and clear at the places docs/city2.md gives level authors
// (with every district shown), the quay drops a truck into the water, and the gantry cranes play the
// lower and rotate steps that the crane missions drive. The values below are the map's.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "content/CityScene.h"
#include "mission/EnvironmentReady.h"
#include "mission/MissionController.h"
#include "platform/animation/Animator.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "support/DistrictStandIns.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

constexpr float kRoadsNS[] = {-150, 0, 150};  // x of the north-south centre lines
constexpr float kRoadsEW[] = {-90, 30, 130};  // z of the east-west centre lines
constexpr float kRingWest = -156, kRingEast = 156, kRingSouth = -96, kRingNorth = 136;
constexpr float kLane = 3;                        // lane centre from the road's centre line
constexpr float kCraneBays[] = {-120, -80, -40};  // x of the bay centres; the third one has no crane
constexpr float kBayZ = -30;
// The crane's animated parts, in world heights, from the prefab's authored pose.
constexpr float kSpreaderUp = 10.6f, kSpreaderDown = 4.6f, kLoadDown = 3.1f, kTrolleyTravel = -7.0f;

class City2Test : public CitySceneTest {
 public:
  City2Test() : CitySceneTest("City_2") {}
};

bool DescendsFrom(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

TEST_F(City2Test, LoadsOnTopOfTheRunningSceneWithOneSunAndNoActiveCamera) {
  ExpectLoadedOnTop();
  const Census census = TakeCensus();
  ExpectOneSunAndNoActiveCamera(census);
  EXPECT_EQ(census.ready, 1);  // tells the mission controller the city is in
  const int objects = census.objects;
  EXPECT_GE(objects, 400);
  EXPECT_LE(objects, 900);
}

TEST_F(City2Test, PlacesFromTheMapAreDrivableGroundAtZero) {
  ShowWholeCity();
  const glm::vec3 points[] = {// junctions and the east road
                              {-150, 0, -90},
                              {0, 0, -90},
                              {150, 0, -90},
                              {-150, 0, 30},
                              {0, 0, 30},
                              {150, 0, 30},
                              {-150, 0, 130},
                              {0, 0, 130},
                              {150, 0, 130},
                              {220, 0, 30},
                              // the gate, the weighbridge (drawn on the road, no platform to climb)
                              {0, 0, 0},
                              {-3, 0, -26},
                              // crane bays (truck stops) and the container spots under the cranes
                              {-120, 0, -36},
                              {-80, 0, -36},
                              {-40, 0, -36},
                              {-120, 0, -30},
                              {-80, 0, -30},
                              {-40, 0, -30},
                              // tanker bays, truck park, dock spots, forklift pick and drop
                              {30, 0, 86},
                              {42, 0, 86},
                              {30, 0, -52},
                              {65, 0, -52},
                              {-66.5f, 0, 97},
                              {-66.5f, 0, 115},
                              {-128, 0, 54},
                              {-104, 0, 78},
                              // spawn points
                              {-130, 0, 27},
                              {130, 0, -87},
                              {-3, 0, 115},
                              {270, 0, 33},
                              {-130, 0, 127},
                              {-147, 0, -70},
                              {147, 0, 110}};
  for (const glm::vec3& p : points) {
    SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.z);
    const auto hit = Below(p);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.0f, 0.05f) << "raised '" << hit->gameObject().name() << "'";
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  }
}

TEST_F(City2Test, EveryLaneAndBayIsClearOverItsWholeLength) {
  ShowWholeCity();
  struct Lane {
    glm::vec3 from, to;
  };
  std::vector<Lane> lanes;
  for (float side : {-kLane, kLane}) {
    for (float x : kRoadsNS) lanes.push_back({{x + side, 0, kRingSouth}, {x + side, 0, kRingNorth}});
    for (float z : kRoadsEW) lanes.push_back({{kRingWest, 0, z + side}, {kRingEast, 0, z + side}});
    lanes.push_back({{kRingEast, 0, 30 + side}, {276, 0, 30 + side}});  // east road up to its end barrier
  }
  // Drive-through bays, edge to edge of their blocks, on both wheel tracks.
  for (float bx : kCraneBays)
    for (float track : {-1.5f, 1.5f}) lanes.push_back({{bx + track, 0, 24}, {bx + track, 0, -84}});
  for (float bx : {30.0f, 42.0f})
    for (float track : {-1.3f, 1.3f}) lanes.push_back({{bx + track, 0, 36}, {bx + track, 0, 124}});
  for (int k = 0; k < 8; ++k) lanes.push_back({{30.0f + 5 * k, 0, -84}, {30.0f + 5 * k, 0, -48.5f}});
  for (float z : {97.0f, 103.0f, 109.0f, 115.0f})
    lanes.push_back({{-10, 0, z}, {-77.5f, 0, z}});  // to the dock

  // Kerb, barrier arm and cab heights, and the top of a tanker or a container on a trailer.
  for (float height : {0.3f, 1.0f, 1.5f, 4.5f})
    for (const Lane& lane : lanes) {
      const glm::vec3 from = lane.from + glm::vec3(0, height, 0);
      const glm::vec3 d = lane.to - lane.from;
      for (const RaycastHit& hit : Physics::RaycastAll(from, glm::normalize(d), glm::length(d),
                                                       Physics::kDefaultRaycastLayers, QueryTriggers::Ignore))
        ADD_FAILURE() << "lane from (" << lane.from.x << ", " << lane.from.z << ") at height " << height
                      << " is blocked by '" << hit.gameObject().name() << "' at (" << hit.point.x << ", "
                      << hit.point.z << ")";
    }
}

TEST_F(City2Test, JunctionCornersLeaveTurningRoomForATrailer) {
  ShowWholeCity();
  // Nothing raised within 12 m of each kerb corner: the inner radius of a turn stays at 12 m or more.
  for (float jx : kRoadsNS)
    for (float jz : kRoadsEW)
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          for (const glm::vec2 off : {glm::vec2(0.5f, 0.5f), glm::vec2(3.5f, 3.5f), glm::vec2(11.5f, 0.5f),
                                      glm::vec2(0.5f, 11.5f)}) {
            const glm::vec3 p{jx + sx * (6 + off.x), 0, jz + sz * (6 + off.y)};
            SCOPED_TRACE(::testing::Message() << "corner point " << p.x << ", " << p.z);
            const auto hit = Below(p);
            ASSERT_TRUE(hit.has_value());
            EXPECT_NEAR(hit->point.y, 0.0f, 0.05f) << "raised '" << hit->gameObject().name() << "'";
          }
}

TEST_F(City2Test, SpawnPointsHaveSixtyMetresOfClearLaneAhead) {
  ShowWholeCity();
  struct Spawn {
    glm::vec3 at, heading;
  };
  for (const Spawn& s :
       {Spawn{{-130, 0, 27}, {1, 0, 0}}, Spawn{{130, 0, -87}, {-1, 0, 0}}, Spawn{{-3, 0, 115}, {0, 0, -1}},
        Spawn{{270, 0, 33}, {-1, 0, 0}}, Spawn{{-130, 0, 127}, {1, 0, 0}}, Spawn{{-147, 0, -70}, {0, 0, 1}},
        Spawn{{147, 0, 110}, {0, 0, -1}}}) {
    SCOPED_TRACE(::testing::Message() << "spawn " << s.at.x << ", " << s.at.z);
    for (float height : {0.3f, 1.5f})
      EXPECT_THAT(Physics::RaycastAll(s.at + glm::vec3(0, height, 0), s.heading, 60,
                                      Physics::kDefaultRaycastLayers, QueryTriggers::Ignore),
                  ::testing::IsEmpty());
    const auto end = Below(s.at + 60.0f * s.heading);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(end->point.y, 0.0f, 0.05f);
  }
}

class QuayEdge : public City2Test, public ::testing::WithParamInterface<float> {};

TEST_P(QuayEdge, OnlyALowKerbStandsBetweenTheApronAndTheWater) {
  ShowWholeCity();
  const float x = GetParam();
  GameObject* water = Named("Quay/Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->tag(), "Water");
  const auto* zone = water->GetComponent<BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());

  // From the quay road to beyond the edge at axle height: nothing to stop a truck but the kerb below.
  EXPECT_THAT(Physics::RaycastAll({x, 0.45f, -100}, {0, 0, -1}, 30, Physics::kDefaultRaycastLayers,
                                  QueryTriggers::Ignore),
              ::testing::IsEmpty());
  const auto kerb = Below({x, 0, -116.25f});
  ASSERT_TRUE(kerb.has_value());
  EXPECT_GT(kerb->point.y, 0.05f);
  EXPECT_LE(kerb->point.y, 0.4f);

  // A truck that rolls over it falls into the water zone, a metre and more below the apron.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({x, 10, -120}, {0, -1, 0}, hit, 30, Physics::kDefaultRaycastLayers,
                               QueryTriggers::Collide));
  EXPECT_EQ(&hit.gameObject(), water);
  EXPECT_LT(hit.point.y, -0.5f);
}

// Between the bollards, along the whole quay.
INSTANTIATE_TEST_SUITE_P(Points, QuayEdge, ::testing::Values(-230.0f, -70.0f, 10.0f, 170.0f, 250.0f));

TEST_F(City2Test, TheForkliftAreaIsFlatAndOpen) {
  ShowWholeCity();
  // 40 x 40 m around (-116, 66): no kerb, post or platform anywhere inside.
  for (float x = -135; x <= -97; x += 2)
    for (float z = 47; z <= 85; z += 2) {
      const auto hit = Below({x, 0, z});
      ASSERT_TRUE(hit.has_value());
      EXPECT_NEAR(hit->point.y, 0.0f, 0.05f)
          << "raised '" << hit->gameObject().name() << "' at " << x << ", " << z;
    }
  EXPECT_NE(Named("Warehouse/ForkliftArea/PickSpot"), nullptr);
  EXPECT_NE(Named("Warehouse/ForkliftArea/DropSpot"), nullptr);
}

TEST_F(City2Test, FacilitiesExistByName) {
  for (const char* name : {"YardGate",
                           "ContainerYard/Bay_1",
                           "ContainerYard/Bay_2",
                           "ContainerYard/Bay_3",
                           "ContainerYard/Crane_1",
                           "ContainerYard/Crane_2",
                           "ContainerYard/Stacks",
                           "Warehouse/Shed",
                           "Warehouse/Racks/Rack_1",
                           "Warehouse/Dock",
                           "Warehouse/ForkliftArea",
                           "TankerDepot/Bay_1",
                           "TankerDepot/Bay_2",
                           "TankerDepot/Gantry",
                           "TankerDepot/Tank_1",
                           "TankerDepot/Tank_4",
                           "TankerDepot/PipeRack",
                           "WeighStation/Weighbridge",
                           "WeighStation/Booth",
                           "WeighStation/Barrier/Arm",
                           "Quay/Wall_0",
                           "Quay/Kerb_0",
                           "Quay/Bollard_0",
                           "PortEast/TruckPark",
                           "EnvironmentReady"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(Named(name), nullptr);
  }
  // The weighbridge is drawn flush with the road: nothing to collide with.
  EXPECT_EQ(Named("WeighStation/Weighbridge")->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(City2Test, TheThirdBayHasRailsAndMarkingsButNoCrane) {
  ShowWholeCity();
  for (const char* part : {"RailW", "RailE", "LoadSpot", "StopBar"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(Named(std::string("ContainerYard/Bay_3/") + part), nullptr);
  }
  // Exactly the two cranes animate in the yard, and neither stands over the free bay.
  std::vector<glm::vec3> animated;
  for (GameObject* root : city()->GetRootGameObjects())
    Visit(*root, [&](GameObject& o) {
      if (o.GetComponent<Animator>() && o.path().starts_with("ContainerYard"))
        animated.push_back(o.transform().position());
    });
  ASSERT_EQ(animated.size(), 2u);
  for (const glm::vec3& p : animated) EXPECT_GT(std::abs(p.x - kCraneBays[2]), 20.0f);
  // Nothing overhead: a straight drop onto the container spot meets the ground.
  const auto hit = Below({kCraneBays[2], 0, kBayZ}, 60);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 0.0f, 0.05f);
}

TEST_F(City2Test, ALevelsCraneCopyFitsTheFreeBay) {
  ShowWholeCity();
  // A level template brings its own crane to the free bay; its legs and sills must land on open rails.
  GameObject* original = engine().resources().Load("Port/GantryCrane");
  ASSERT_NE(original, nullptr);
  GameObject* copy = Instantiate(*original, {kCraneBays[2], 0, kBayZ}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  Frames(2);
  int parts = 0;
  for (BoxCollider* c : copy->GetComponentsInChildren<BoxCollider>()) {
    // Samples along the part, lifted clear of the ground it stands on.
    const glm::vec3 centre = c->transform().position();
    for (float dz : {-6.0f, 0.0f, 6.0f})
      for (Collider* other : Physics::OverlapSphere({centre.x, std::max(centre.y, 1.0f), centre.z + dz}, 0.9f,
                                                    Physics::kDefaultRaycastLayers, QueryTriggers::Ignore))
        EXPECT_TRUE(DescendsFrom(other->transform(), copy->transform()))
            << c->gameObject().name() << " runs into '" << other->gameObject().name() << "'";
    ++parts;
  }
  EXPECT_GE(parts, 6);  // four legs and two sills
  // Its lane stays clear for the truck under it.
  EXPECT_THAT(Physics::RaycastAll({kCraneBays[2], 1.5f, 24}, {0, 0, -1}, 108, Physics::kDefaultRaycastLayers,
                                  QueryTriggers::Ignore),
              ::testing::IsEmpty());
}

class Crane : public City2Test, public ::testing::WithParamInterface<int> {};

TEST_P(Crane, StartsDisabledLowersWhenEnabledAndMovesOnWithRotate) {
  const float bx = kCraneBays[GetParam() - 1];
  const std::string path = "ContainerYard/Crane_" + std::to_string(GetParam());
  GameObject* crane = Named(path);
  ASSERT_NE(crane, nullptr);
  auto* animator = crane->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Transform* trolley = crane->transform().Find("Trolley");
  Transform* spreader = crane->transform().Find("Trolley/Spreader");
  Transform* load = crane->transform().Find("Trolley/Spreader/Load");
  ASSERT_TRUE(trolley && spreader && load);

  // Off in the file: the spreader hangs high and stays there.
  EXPECT_FALSE(animator->enabled());
  Seconds(1);
  EXPECT_NEAR(spreader->position().y, kSpreaderUp, 0.02f);

  animator->SetEnabled(true);
  struct Beat {
    const char* what;
    std::function<void()> act;
    double seconds;
    const char* state;
    float spreaderY, trolleyX;
  };
  const std::vector<Beat> beats = {
      {"halfway down", [] {}, 1.0, "Lower", (kSpreaderUp + kSpreaderDown) / 2, bx},
      {"down on the trailer", [] {}, 1.05, "Lower", kSpreaderDown, bx},
      {"holds until told to rotate", [] {}, 2.0, "Lower", kSpreaderDown, bx},
      {"lifts off", [&] { animator->SetBool("rotate", true); }, 1.5, "Rotate", kSpreaderUp, bx},
      {"trolley runs away", [] {}, 1.5, "Rotate", kSpreaderUp, bx + kTrolleyTravel},
      {"and holds", [] {}, 1.0, "Rotate", kSpreaderUp, bx + kTrolleyTravel},
  };
  for (const Beat& b : beats) {
    SCOPED_TRACE(b.what);
    b.act();
    Seconds(b.seconds);
    EXPECT_EQ(animator->currentStateName(), b.state);
    EXPECT_NEAR(spreader->position().y, b.spreaderY, 0.12f);
    EXPECT_NEAR(trolley->position().x, b.trolleyX, 0.1f);
    // The load, once set down, stays on the trailer spot while the crane moves off.
    if (b.spreaderY == kSpreaderDown || std::string(b.state) == "Rotate") {
      EXPECT_NEAR(load->position().x, bx, 0.05f);
      EXPECT_NEAR(load->position().y, kLoadDown, 0.05f);
      EXPECT_NEAR(load->position().z, kBayZ, 0.05f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Yard, Crane, ::testing::Values(1, 2));

}  // namespace
}  // namespace truck::testing
