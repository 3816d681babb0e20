// The game's first truck, driven with fixed input for a fixed number of frames, ends where it ended when
// the golden values were recorded: the body's pose to 1e-4 and the hash of every pose in the truck (body,
// wheels, trailers) exactly, in the release and the sanitizer build alike. A change to the vehicle code,
// the physics or the truck's prefab moves it. When that is meant, run the test: its failure messages
// print this run's pose and hash in the form written below; paste them in and check both builds pass.
#include "VehicleFixture.h"
#include "support/PoseGolden.h"

namespace truck::testing {
namespace {

void HashTree(const Transform& t, PoseHash& hash) {
  hash.Add(t);
  for (const Transform* child : t.children()) HashTree(*child, hash);
}

TEST_F(VehicleTest, TruckDrivenWithFixedInputEndsAtItsRecordedPose) {
  constexpr int kFrames = 300;  // 5 s at the fixture's 60 frames a second
  const GoldenPose kPose{{1.7582350f, 0.3886797f, -13.8117905f},
                         {0.8049612f, -0.0021171f, -0.5933231f, 0.0007853f}};
  constexpr std::uint64_t kHash = 0xb17082e035b2d44dull;

  GameObject* tpl = engine().resources().Load("Trucks/Truck0_CityHauler");
  ASSERT_NE(tpl, nullptr);
  GameObject& truck = *Instantiate(*tpl);
  DrivingInput& input = *truck.GetComponent<DrivingInput>();
  input.PressThrottle();
  input.PressRight();
  Frames(kFrames);

  const VehicleController& vc = *truck.GetComponent<VehicleController>();
  EXPECT_GT(vc.speedKmh(), 5) << "it was driven, not left standing";
  EXPECT_TRUE(PoseNear(truck.transform(), kPose, 1e-4f));
  PoseHash hash;
  HashTree(truck.transform(), hash);
  EXPECT_EQ(hash.value(), kHash) << "this run: " << HashLiteral(hash.value());
}

}  // namespace
}  // namespace truck::testing
