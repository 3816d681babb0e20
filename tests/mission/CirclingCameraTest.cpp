/*
 * Runs a circling camera for one second of frames and checks its height, distance, angle and aim
 * against the target, then destroys the target and checks that the camera stays put.
 */
#include <gmock/gmock.h>

#include "mission/CirclingCamera.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

class CirclingCameraTest : public EngineTest {};

TEST_F(CirclingCameraTest, CirclesTheTruckAtItsSpeedAndKeepsLookingAtIt) {
  GameObject& truck = Make("Truck");
  truck.transform().SetPosition({5, 0, 5});
  GameObject& cam = Make("SlowMoCam");
  cam.transform().SetPosition({5, 3, -5});
  auto& slowMo = cam.AddComponent<CirclingCamera>();
  slowMo.target = &truck.transform();
  slowMo.speed = 36;
  Frames(60);  // one second
  const glm::vec3 offset = cam.transform().position() - truck.transform().position();
  EXPECT_NEAR(offset.y, 3.0f, 1e-4f) << "turns about the vertical axis only";
  EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), 10.0f, 1e-3f);
  // The camera starts at offset (0, 3, -10), horizontally (0, -1) once normalised. At 36 degrees a
  // second, 60 frames turn it by 36 degrees; acos gives the angle without its sign.
  const float turned =
      glm::degrees(std::acos(glm::dot(glm::normalize(glm::vec2(offset.x, offset.z)), {0, -1})));
  EXPECT_NEAR(turned, 36.0f, 0.05f);
  EXPECT_NEAR(glm::dot(cam.transform().forward(), glm::normalize(-offset)), 1.0f, 1e-5f);

  Destroy(&truck);
  Frames(1);
  const glm::vec3 stays = cam.transform().position();
  Frames(10);
  EXPECT_EQ(cam.transform().position(), stays) << "without its target it stops";
}

}  // namespace
}  // namespace truck::testing
