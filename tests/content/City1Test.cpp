// The downtown environment as the gameplay scene adds it: it loads on top of a running scene without
// errors, its roads are flat and clear at the points docs/city1.md gives level authors (with every
// district shown), the canal is a water zone under the bridges, the named facilities are where the map
// puts them, and its street lamps carry their light cones.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/CityScene.h"
#include "platform/object/SceneManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "support/DistrictStandIns.h"
#include "support/EngineFixture.h"
#include "world/StreetLights.h"

namespace truck::testing {
namespace {

// The road grid of docs/city1.md: centre lines of the north-south and east-west roads, 12 m wide.
constexpr float kRoads[] = {-160, -80, 0, 80, 160};
constexpr float kRingEdge = 166;
constexpr float kLane = 3;  // lane centre from the road's centre line

class City1Test : public CitySceneTest {
 public:
  City1Test() : CitySceneTest("City_1") {}
};

TEST_F(City1Test, LoadsOnTopOfTheRunningSceneWithOneSunAndNoActiveCamera) {
  ExpectLoadedOnTop();
  const Census census = TakeCensus();
  ExpectOneSunAndNoActiveCamera(census);
  EXPECT_GE(census.objects, 300);
  EXPECT_LE(census.objects, 800);
}

TEST_F(City1Test, RoadPointsFromTheMapAreDrivableGroundAtZero) {
  ShowWholeCity();
  // Junctions, mid-block points, both bridge decks in the middle, the plaza lanes and the bays.
  const glm::vec3 points[] = {{0, 0, 0},      {80, 0, 80},  {-80, 0, -80},   {160, 0, -160},
                              {-160, 0, 160}, {0, 0, 40},   {40, 0, 0},      {-120, 0, 80},
                              {80, 0, -40},   {0, 0, -120}, {-160, 0, -120}, {160, 0, -120},
                              {232, 0, 3},    {280, 0, -3}, {123, 0, 40},    {-115, 0, 57}};
  for (const glm::vec3& p : points) {
    SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.z);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p + glm::vec3(0, 20, 0), {0, -1, 0}, hit, 40, Physics::kDefaultRaycastLayers,
                                 QueryTriggers::Ignore));
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  }
}

TEST_F(City1Test, EveryLaneIsClearOverItsWholeLengthSaveTheTollBarriers) {
  ShowWholeCity();
  struct Lane {
    glm::vec3 from, to;
  };
  std::vector<Lane> lanes;
  for (float r : kRoads)
    for (float side : {-kLane, kLane}) {
      lanes.push_back({{r + side, 1, -kRingEdge}, {r + side, 1, kRingEdge}});
      lanes.push_back({{-kRingEdge, 1, r + side}, {kRingEdge, 1, r + side}});
    }
  for (float side : {-kLane, kLane}) lanes.push_back({{kRingEdge, 1, side}, {290, 1, side}});

  int barriersCrossed = 0;
  for (const Lane& lane : lanes) {
    const glm::vec3 d = lane.to - lane.from;
    for (const RaycastHit& hit : Physics::RaycastAll(lane.from, glm::normalize(d), glm::length(d),
                                                     Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
      const Transform* parent = hit.transform().parent();
      if (hit.gameObject().name() == "Arm" && parent && parent->gameObject().name().starts_with("Barrier")) {
        ++barriersCrossed;
        continue;
      }
      ADD_FAILURE() << "lane from (" << lane.from.x << ", " << lane.from.z << ") is blocked by '"
                    << hit.gameObject().name() << "' at (" << hit.point.x << ", " << hit.point.z << ")";
    }
  }
  EXPECT_EQ(barriersCrossed, 2);  // one barrier on each exit lane through the plaza
}

TEST_F(City1Test, JunctionCornersLeaveTurningRoomForATrailer) {
  ShowWholeCity();
  // Nothing raised within 12 m of each kerb corner: the inner radius of a turn stays at 12 m or more.
  for (float jx : kRoads)
    for (float jz : kRoads)
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          for (const glm::vec2 off : {glm::vec2(0.5f, 0.5f), glm::vec2(3.5f, 3.5f), glm::vec2(11.5f, 0.5f),
                                      glm::vec2(0.5f, 11.5f)}) {
            const glm::vec3 p{jx + sx * (6 + off.x), 0, jz + sz * (6 + off.y)};
            if (std::abs(p.x) > kRingEdge + 12 || std::abs(p.z) > kRingEdge + 12) continue;
            SCOPED_TRACE(::testing::Message() << "corner point " << p.x << ", " << p.z);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p + glm::vec3(0, 30, 0), {0, -1, 0}, hit, 60,
                                         Physics::kDefaultRaycastLayers, QueryTriggers::Ignore));
            EXPECT_NEAR(hit.point.y, 0.0f, 0.05f) << "raised '" << hit.gameObject().name() << "'";
          }
}

TEST_F(City1Test, TheCanalIsAWaterTriggerUnderTheBridges) {
  ShowWholeCity();
  GameObject* water = Named("Canal/Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->tag(), "Water");
  const auto* zone = water->GetComponent<BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());

  // Straight down through the middle of each bridge: the deck carries the truck at road level, and
  // the water zone lies below it, so leaving the deck drops the truck into the zone.
  for (float r : kRoads) {
    SCOPED_TRACE(::testing::Message() << "bridge at x = " << r);
    const auto hits = Physics::RaycastAll({r, 10, -120}, {0, -1, 0}, 30, Physics::kDefaultRaycastLayers,
                                          QueryTriggers::Collide);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject().name(), "Deck");
    EXPECT_NEAR(hits[0].point.y, 0.0f, 0.05f);
    const auto inWater =
        std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return &h.gameObject() == water; });
    ASSERT_NE(inWater, hits.end());
    EXPECT_LT(inWater->point.y, -0.5f);
  }
  // Beside the bridges the canal is open: a fall from the quay lands in the zone, not on ground.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({40, 10, -120}, {0, -1, 0}, hit, 30, Physics::kDefaultRaycastLayers,
                               QueryTriggers::Collide));
  EXPECT_EQ(&hit.gameObject(), water);
}

TEST_F(City1Test, FacilitiesAndDoorsExistByName) {
  for (const char* name :
       {"FuelStation", "FuelStation/FuelBay_0", "FuelStation/FuelBay_2", "FuelStation/Canopy", "CarPark",
        "CarPark/BayN_1", "CarPark/BayS_10", "TollPlaza", "TollPlaza/Barrier_South", "Junctions/Signal_0_0_N",
        "Shops/ShopDoor_1", "Shops/ShopDoor_8"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(Named(name), nullptr);
  }
  // Each door is a hinge with a solid leaf a door component can swing.
  GameObject* door = Named("Shops/ShopDoor_1");
  ASSERT_NE(door, nullptr);
  Transform* leaf = door->transform().Find("Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_NE(leaf->gameObject().GetComponent<BoxCollider>(), nullptr);
  // Every toll lane has its barrier arm as a child that can be animated on its own.
  int arms = 0;
  Visit(*Named("TollPlaza"), [&](GameObject& o) { arms += o.name() == "Arm"; });
  EXPECT_EQ(arms, 4);
}

TEST_F(City1Test, EveryStreetLampCarriesItsLightConeAsPlaceConesLeavesIt) {
  ShowWholeCity();
  int lamps = 0, lights = 0;
  for (GameObject* root : city()->GetRootGameObjects())
    Visit(*root, [&](GameObject& o) { lamps += o.name().starts_with("LampPost_"); });
  for (const StreetLights* street : FindObjectsOfType<StreetLights>()) {
    SCOPED_TRACE(street->gameObject().name());
    EXPECT_EQ(street->lightCone, "Effects/LightCone");
    EXPECT_TRUE(street->conesOn);
    for (const Ref<Transform>& light : street->lights) {
      ASSERT_TRUE(light);
      ++lights;
      ASSERT_NE(light->parent(), nullptr);
      EXPECT_TRUE(light->parent()->gameObject().name().starts_with("LampPost_"));
      ASSERT_GE(light->childCount(), 1u);
      const Transform& cone = light->GetChild(0);
      EXPECT_EQ(cone.gameObject().name(), StreetLights::kConeName);
      EXPECT_LT(glm::distance(cone.localPosition(), street->conePosition), 1e-4f);
      EXPECT_NEAR(std::abs(cone.localRotation().w), 1.0f, 1e-6f) << "unrotated";
      EXPECT_TRUE(cone.gameObject().activeInHierarchy());
      // The cone hangs under the lamp's head, clear of the ground.
      EXPECT_GT(cone.position().y, 1.0f);
    }
  }
  EXPECT_EQ(lamps, 30);
  EXPECT_EQ(lights, lamps) << "one light for every lamp";
}

}  // namespace
}  // namespace truck::testing
