// The spawner around the camera rig: a pool of maxVehicles made on its first frame from the templates in
// turn, each switched off; never more switched on than the pool holds, switched-off vehicles placed
// again rather than new ones made; never on a node the camera sees, however close; a vehicle far from
// the player switches itself off and is placed again later; without a controller nothing happens.
#include <gmock/gmock.h>

#include "world/FarSwitchOff.h"
#include "world/TrafficFixture.h"
#include "world/TrafficSpawner.h"

namespace truck::testing {
namespace {

class TrafficSpawnerTest : public TrafficTest {
 public:
  // A straight road north with a node every 25 m from z = -100 to 100.
  TrafficSpawnerTest() {
    std::vector<glm::vec3> points;
    for (int z = -100; z <= 100; z += 25) points.push_back({0, 0, static_cast<float>(z)});
    road = &Road("Road", points);
  }
  // The rig at `at`, looking straight up: no road in view.
  TrafficSpawner& Rig(const glm::vec3& at = {0, 2, 0}, const glm::vec3& look = {0, 1, 0}) {
    Camera& eye = Eye(at, look);
    auto& spawner = eye.gameObject().AddComponent<TrafficSpawner>();
    spawner.spawnRadius = 300;
    return spawner;
  }
  int Named(const std::string& name) {
    int n = 0;
    for (TrafficDriver* d : FindObjectsOfType<TrafficDriver>(true)) n += d->gameObject().name() == name;
    return n;
  }
  RoadPath* road;
};

TEST_F(TrafficSpawnerTest, ThePoolNeverExceedsItsSizeAndIsReused) {
  Controller(3, {"Traffic/Car", "Traffic/Van"});
  TrafficSpawner& spawner = Rig();
  Frames(1);
  ASSERT_EQ(spawner.pool().size(), 3u);
  EXPECT_EQ(spawner.activeVehicles(), 0) << "made switched off";
  EXPECT_EQ(spawner.pool()[0]->name(), "Car");
  EXPECT_EQ(spawner.pool()[1]->name(), "Van");
  EXPECT_EQ(spawner.pool()[2]->name(), "Car");

  Seconds(2.1);
  EXPECT_EQ(spawner.activeVehicles(), 3);
  EXPECT_EQ(spawner.PlaceVehicles(), 0) << "the pool is all out";
  Seconds(4.1);
  EXPECT_EQ(spawner.activeVehicles(), 3);

  const std::vector<Ref<GameObject>> before = spawner.pool();
  before[1]->SetActive(false);
  EXPECT_EQ(spawner.PlaceVehicles(), 1);
  EXPECT_EQ(spawner.activeVehicles(), 3);
  EXPECT_TRUE(before[1]->activeSelf()) << "the switched-off van is placed again";
  EXPECT_TRUE(spawner.pool() == before) << "no vehicle made anew";
  EXPECT_EQ(Named("Car") + Named("Van"), 3);
}

TEST_F(TrafficSpawnerTest, NothingIsPlacedOnANodeTheCameraSeesHoweverClose) {
  Controller(8);
  // At the road's south end looking north along it: every node is in view but the one behind.
  TrafficSpawner& spawner = Rig({3, 2, -90}, {0, 0, 1});
  Frames(1);
  EXPECT_EQ(spawner.PlaceVehicles(), 1);
  for (const Ref<GameObject>& v : spawner.pool()) {
    if (!v->activeSelf()) continue;
    EXPECT_LT(v->transform().position().z, -95) << "only on the node behind the camera";
  }
  // Turned round, the camera sees that node and no other.
  for (const Ref<GameObject>& v : spawner.pool()) v->SetActive(false);
  world().Find("Camera rig")->transform().LookAt({3, 2, -200});
  EXPECT_EQ(spawner.PlaceVehicles(), 8) << "the eight nodes behind it";
  for (const Ref<GameObject>& v : spawner.pool()) EXPECT_GT(v->transform().position().z, -80);
}

TEST_F(TrafficSpawnerTest, AFarVehicleSwitchesOffAndIsPlacedAgainLater) {
  TrafficController& traffic = Controller(1);
  GameObject& truck = Make("Truck");
  traffic.SetPlayer(&truck.transform());
  TrafficSpawner& spawner = Rig();
  Seconds(2.1);
  ASSERT_EQ(spawner.activeVehicles(), 1);
  const Ref<GameObject> car = spawner.pool()[0];
  EXPECT_FLOAT_EQ(car->GetComponent<FarSwitchOff>()->clearDistance, 150);

  truck.transform().SetPosition({0, 0, 400});
  Frames(1);
  EXPECT_FALSE(car->activeSelf()) << "farther than 150 from the player";
  truck.transform().SetPosition({0, 0, 0});
  Seconds(2.1);
  EXPECT_TRUE(car->activeSelf()) << "placed again at the next round";
  EXPECT_EQ(spawner.pool()[0], car);

  car->GetComponent<FarSwitchOff>()->keepAlways = true;
  truck.transform().SetPosition({0, 0, 400});
  Frames(1);
  EXPECT_TRUE(car->activeSelf()) << "kept always";
}

TEST_F(TrafficSpawnerTest, WithoutAControllerNothingIsMadeOrPlaced) {
  TrafficSpawner& spawner = Rig();
  Seconds(2.1);
  EXPECT_TRUE(spawner.pool().empty());
  EXPECT_EQ(spawner.PlaceVehicles(), 0);
}

}  // namespace
}  // namespace truck::testing
