/*
 * Checks that a driving input takes throttle, brake and steer from one installed callback, read
 * afresh as frames pass.
 */
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using AnalogSourceTest = EngineTest;

TEST_F(AnalogSourceTest, EveryDrivingInputReadsTheInstalledDevice) {
  auto& input = Make("Truck").AddComponent<DrivingInput>();
  DrivingInput::Analog device{0.8f, 0.0f, -0.5f};
  DrivingInput::SetAnalogSource([&] { return device; });
  Frames(1);
  EXPECT_FLOAT_EQ(input.throttle(), 0.8f);
  EXPECT_FLOAT_EQ(input.steer(), -0.5f);
  device = {0.0f, 1.0f, 0.0f};
  Frames(1);
  EXPECT_FLOAT_EQ(input.throttle(), 0.0f);
  EXPECT_FLOAT_EQ(input.brake(), 1.0f);
  // The callback holds a reference to the local device, so it is removed before that goes out of
  // scope.
  DrivingInput::SetAnalogSource(nullptr);
}

}  // namespace
}  // namespace truck::testing
