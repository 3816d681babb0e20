// Vehicles as content builds them: a forklift is the vehicle controller with other figures, rear-wheel
// steering and a fork; bad vehicle content is an error naming the file and the object.
#include "VehicleFixture.h"
#include "platform/object/Resources.h"

namespace truck::testing {
namespace {

// The paths in "wheels" and "fork" start with the root object's own name, so renaming the forklift
// means changing all five. Front and rear wheels differ in radius but stand level: -0.2 - 0.3 and
// -0.25 - 0.25 both put the wheel's bottom at -0.5.
constexpr const char* kForklift = R"({
  "name": "Forklift", "transform": {"position": [0, 0.8, 0]},
  "components": [
    {"type": "BoxCollider", "size": [1.2, 1.0, 2.2], "center": [0, 0.4, 0]},
    {"type": "Rigidbody", "mass": 2500},
    {"type": "DrivingInput"},
    {"type": "VehicleController", "maxTorque": 300, "gearRatios": [4.0], "maxSpeedKmh": 18,
     "maxSteerAngle": 50, "highSpeedSteerAngle": 40, "grip": 3,
     "torqueCurve": [[0, 1], [3000, 0.8]], "maxRpm": 3200,
     "wheels": [
       {"transform": "Forklift/WheelFL", "radius": 0.3, "drive": true},
       {"transform": "Forklift/WheelFR", "radius": 0.3, "drive": true},
       {"transform": "Forklift/WheelRL", "radius": 0.25, "steer": -1, "brake": false},
       {"transform": "Forklift/WheelRR", "radius": 0.25, "steer": -1, "brake": false}],
     "fork": "Forklift/Mast/Fork", "forkMinHeight": 0.1, "forkMaxHeight": 1.5, "forkSpeed": 0.5}],
  "children": [
    {"name": "WheelFL", "transform": {"position": [-0.5, -0.2, 0.7]}},
    {"name": "WheelFR", "transform": {"position": [0.5, -0.2, 0.7]}},
    {"name": "WheelRL", "transform": {"position": [-0.5, -0.25, -0.7]}},
    {"name": "WheelRR", "transform": {"position": [0.5, -0.25, -0.7]}},
    {"name": "Mast", "transform": {"position": [0, 0, 1.2]},
     "children": [{"name": "Fork", "transform": {"position": [0, 0.1, 0.3]}}]}]
})";

// A base class rather than a member of VehicleContent: bases are built in the order listed and
// destroyed in reverse, so the directory exists before the engine fixture and outlives it.
struct Assets {
  TempDir dir;
};

class VehicleContent : public Assets, public VehicleTest {
 public:
  // Runs after VehicleTest's constructor has already made its ground; the forklift test makes its
  // own ground after this restart.
  VehicleContent() { Restart(dir.path()); }
};

TEST_F(VehicleContent, ForkliftSteersWithItsRearWheelsAndLiftsItsFork) {
  // Written before the Load below, which names the same file without the "prefabs/" prefix and the
  // ".json" ending.
  dir.Write("prefabs/Vehicles/Forklift.json", kForklift);
  GameObject& ground = Make("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({500, 1, 500});
  GameObject* tpl = engine().resources().Load("Vehicles/Forklift");
  ASSERT_NE(tpl, nullptr);
  GameObject* lift = Instantiate(*tpl);
  auto& vc = *lift->GetComponent<VehicleController>();
  ASSERT_EQ(vc.wheels.size(), 4u);
  // Compares with the copy's own child, so a wheel still pointing into the loaded template fails.
  // Find takes a path below the root, without the "Forklift/" that the JSON needs.
  EXPECT_EQ(vc.wheels[2].transform.get(), lift->transform().Find("WheelRL")) << "references follow the copy";
  EXPECT_EQ(vc.fork.get(), lift->transform().Find("Mast/Fork"));
  EXPECT_FLOAT_EQ(vc.wheels[3].steer, -1);

  DrivingInput& in = *lift->GetComponent<DrivingInput>();
  Seconds(1);
  EXPECT_EQ(vc.wheelsOnGround(), 4);
  in.PressThrottle();
  in.PressRight();
  vc.PressForkUp();
  // The fork needs at most (1.5 - 0.1) / 0.5 = 2.8 s to reach the top, so for the last second or
  // so the button is held against the limit.
  Seconds(4);
  EXPECT_GT(vc.speedMs(), 1);
  EXPECT_LT(vc.speedKmh(), 18.5f) << "its top speed";
  EXPECT_GT(Heading(lift->transform()), 30) << "rear-wheel steering still turns to the side asked";
  // Taken into the body's frame, so the turn the forklift has already made drops out and only the
  // wheel's steering remains. An x below -0.3 means more than about 17 degrees to the left during
  // a right turn.
  const glm::vec3 rearFwd = lift->transform().InverseTransformDirection(vc.wheels[3].transform->forward());
  EXPECT_LT(rearFwd.x, -0.3f) << "the rear wheels point the other way";
  EXPECT_NEAR(vc.forkHeight(), 1.5f, 1e-5) << "raised to the top and held there";
  // Fork up was never released, so down has to take over from it. One second at 0.5 a second
  // brings 1.5 down to 1.0.
  vc.PressForkDown();
  Seconds(1);
  EXPECT_NEAR(vc.forkHeight(), 1.0f, 0.02f);
}

TEST_F(VehicleContent, BadVehicleContentNamesTheFileAndObject) {
  // The name does three jobs: trace label, file name and text the log must contain. It therefore
  // has to be valid in a path.
  const struct {
    const char* name;
    const char* json;
    const char* error;
  } cases[] = {
      {"unknown wheel field",
       R"({"name": "Car", "components": [{"type": "VehicleController", "wheels": [{"radious": 0.4}]}]})",
       "unknown field 'radious'"},
      {"missing wheel object",
       R"({"name": "Car", "components": [{"type": "VehicleController", "wheels": [{"transform": "Car/Nope"}]}]})",
       "Car/Nope"},
      {"curve is not points",
       R"({"name": "Car", "components": [{"type": "VehicleController", "torqueCurve": [1, 2]}]})", "Car"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("Bad/") + c.name;
    dir.Write("prefabs/" + path + ".json", c.json);
    // Made anew for each case, so an error logged by an earlier one can't satisfy the checks
    // below.
    LogCapture log;
    EXPECT_EQ(engine().resources().Load(path), nullptr);
    EXPECT_TRUE(log.ContainsError(c.error));
    EXPECT_TRUE(log.ContainsError(c.name)) << "the file is named";
  }
}

// Built in code, so the plain fixture is enough. The log capture opens before the component is
// added and catches the error whether it comes then or in a later frame.
TEST_F(VehicleTest, VehicleWithoutABodyIsReportedAndDoesNothing) {
  LogCapture log;
  GameObject& o = Make("Bare");
  auto& vc = o.AddComponent<VehicleController>();
  Seconds(0.5);
  EXPECT_TRUE(log.ContainsError("'Bare': the object has no Rigidbody"));
  EXPECT_EQ(vc.vehicle(), nullptr);
  EXPECT_EQ(vc.speedMs(), 0);
}

}  // namespace
}  // namespace truck::testing
