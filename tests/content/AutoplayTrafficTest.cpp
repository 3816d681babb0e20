// The autoplay driver shares the road: a car standing on its route makes it stop a few metres behind,
// wait without touching it, and drive on once the car has gone; the level is still won.
#include <gmock/gmock.h>

#include "mission/Autoplay.h"
#include "mission/MissionController.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"
#include "platform/time/Clock.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class AutoplayTraffic : public EngineTest {};

TEST_F(AutoplayTraffic, WaitsBehindACarOnItsRouteWithoutTouchingItAndDrivesOnWhenItHasGone) {
  constexpr int kLevel = 1;  // downtown: east along the lane z = -3 from x = -120
  Prefs::SetInt("CurrentLevel", kLevel);
  Prefs::SetInt("CurrentVehicle", 0);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("GamePlay"));
  Autoplay* driver = Autoplay::Install(kLevel, "");
  ASSERT_NE(driver, nullptr);
  while (!(MissionController::instance && MissionController::instance->spawnedVehicle) && Time::time() < 60)
    Frames(1);
  MissionController& gm = *MissionController::instance;
  ASSERT_TRUE(gm.spawnedVehicle);

  const GameObject* original = engine().resources().Load("Vehicles/CarSaloon");
  ASSERT_NE(original, nullptr);
  GameObject* car = Instantiate(*original);
  const glm::vec3 parked(-60, 0.72f, -3);
  car->transform().SetPositionAndRotation(parked, QuatFromEuler({0, 90, 0}));

  const double placed = Time::time();
  while (Time::time() < placed + 60) Frames(1);
  const Transform& truck = gm.spawnedVehicle->transform();
  EXPECT_LT(glm::distance(car->transform().position(), parked), 0.3f) << "the truck never pushed the car";
  EXPECT_LT(truck.position().x, parked.x - 5) << "stopped behind it";
  EXPECT_GT(truck.position().x, parked.x - 15) << "close behind, not at the start";
  EXPECT_LT(glm::length(gm.spawnedVehicle->GetComponent<Rigidbody>()->velocity()), 0.3f);
  EXPECT_TRUE(driver->outcome().empty());

  Destroy(car);
  while (driver->outcome().empty() && Time::time() < 600) Frames(1);
  EXPECT_EQ(driver->outcome(), "completed");
}

}  // namespace
}  // namespace truck::testing
