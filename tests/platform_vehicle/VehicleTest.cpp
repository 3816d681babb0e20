// Driving on flat ground: throttle, brakes, gears, steering in every input mode, AI inputs, the
// no-input states, the righting reset and a towed trailer.
#include <glm/gtx/vector_angle.hpp>

#include "VehicleFixture.h"
#include "platform/physics/Joint.h"

namespace truck::testing {
namespace {

// Each phase starts from the state the last one left, so the order matters: settle, accelerate,
// brake, then stay put.
TEST_F(VehicleTest, AcceleratesOnFlatGroundThenBrakesToAStop) {
  VehicleController& car = MakeVehicle("Car");
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Seconds(1);  // settle on the suspension
  EXPECT_EQ(car.wheelsOnGround(), 4);
  EXPECT_NEAR(car.speedMs(), 0, 0.05);

  in.PressThrottle();
  Seconds(3);
  const float fast = car.speedMs();
  EXPECT_GT(fast, 8) << "three seconds of full throttle";
  EXPECT_NEAR(car.speedKmh(), fast * 3.6f, 1e-3);
  // Position is checked as well as speed, so a speed reading without real movement fails.
  EXPECT_GT(car.transform().position().z, 10);
  EXPECT_NEAR(car.transform().position().x, 0, 0.2) << "straight ahead";
  EXPECT_GE(car.currentGear(), 2) << "the gearbox shifted up";

  in.ReleaseThrottle();
  in.PressBrake();
  Seconds(4);
  EXPECT_NEAR(car.speedMs(), 0, 0.05);
  const float stoppedAt = car.transform().position().z;
  // The brake is still pressed during this second, so the check is that braking holds the car at
  // zero and doesn't push it backwards.
  Seconds(1);
  EXPECT_NEAR(car.transform().position().z, stoppedAt, 0.02) << "held by the brakes";
}

TEST_F(VehicleTest, GearButtonSelectsReverseAndDriveAgain) {
  VehicleController& car = MakeVehicle("Car");
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Seconds(1);
  // No frame runs between press and release, so the tap must be remembered until the controller
  // next reads its input.
  in.Press(static_cast<int>(DrivingButton::Gear));
  in.Release(static_cast<int>(DrivingButton::Gear));
  in.PressThrottle();
  Seconds(2);
  EXPECT_EQ(car.gearSelection(), GearSelection::Reverse);
  EXPECT_EQ(car.currentGear(), -1);
  // speedMs is signed along the car's forward direction, and speedKmh below is too, which is why
  // the reverse limit is compared as a negative number with 1 km/h to spare.
  EXPECT_LT(car.speedMs(), -2) << "reverse drives backwards";
  EXPECT_LT(car.transform().position().z, -1);
  EXPECT_GT(car.speedKmh(), -car.maxReverseSpeedKmh - 1) << "reverse is limited";

  // The throttle has been held since before the first check, so the car must first lose its
  // backward speed and then gain more than 2 m/s forward within these three seconds.
  in.Gear();
  Seconds(3);
  EXPECT_EQ(car.gearSelection(), GearSelection::Drive);
  EXPECT_GT(car.speedMs(), 2) << "throttle in drive takes it forwards again";
}

// The action gets both inputs because buttons and the wheel belong to the vehicle's DrivingInput,
// while tilt and keys belong to the engine's Input. It is a plain function pointer, so the lambdas
// in the table can't capture anything.
struct SteerCase {
  const char* name;
  SteeringMode mode;
  void (*act)(DrivingInput&, Input&);
  int side;  // +1 right, -1 left, 0 straight
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes when a case fails.
void PrintTo(const SteerCase& c, std::ostream* os) {
  *os << c.name;
}

class SteeringModes : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringModes, SteerToTheSideTheModeReads) {
  const SteerCase& c = GetParam();
  // The mode is static and would carry over to later tests; the fixture's destructor sets it back
  // to Buttons.
  DrivingInput::SetSteeringMode(c.mode);
  VehicleController& car = MakeVehicle("Car");
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Seconds(0.5);
  in.PressThrottle();
  // Called once; the button, tilt, wheel or key then stays as set for the whole three seconds.
  c.act(in, engine().input());
  Seconds(3);
  const float heading = Heading(car.transform());
  const float x = car.transform().position().x;
  if (c.side == 0) {
    EXPECT_NEAR(heading, 0, 1);
    EXPECT_NEAR(x, 0, 0.3);
  } else {
    // Multiplying by the side lets one check serve both directions: a heading of -45 with side -1
    // becomes 45 and passes.
    EXPECT_GT(heading * static_cast<float>(c.side), 20) << "heading " << heading;
    EXPECT_GT(x * static_cast<float>(c.side), 1) << "x " << x;
  }
}

// ButtonLeft goes through Press(2) instead of PressLeft, so it also pins that button's number. The
// last case never calls SetWheel, which leaves the D key as the only thing that can turn the car.
INSTANTIATE_TEST_SUITE_P(
    Vehicle, SteeringModes,
    ::testing::Values(
        SteerCase{"ButtonRight", SteeringMode::Buttons, [](DrivingInput& d, Input&) { d.PressRight(); }, 1},
        SteerCase{"ButtonLeft", SteeringMode::Buttons, [](DrivingInput& d, Input&) { d.Press(2); }, -1},
        SteerCase{"ButtonsIgnoreTilt", SteeringMode::Buttons,
                  [](DrivingInput&, Input& i) {
                    // A stronger lean than the 0.4 that must steer in the TiltRight case, so a car
                    // that read tilt in this mode would clearly leave its line.
                    i.SetTilt({0.6f, -0.8f, 0});
                  },
                  0},
        SteerCase{"TiltRight", SteeringMode::Tilt,
                  [](DrivingInput&, Input& i) {
                    i.SetTilt({0.4f, -0.9f, 0});
                  },
                  1},
        SteerCase{"TiltLeft", SteeringMode::Tilt,
                  [](DrivingInput&, Input& i) {
                    i.SetTilt({-0.4f, -0.9f, 0});
                  },
                  -1},
        SteerCase{"TiltIgnoresButtons", SteeringMode::Tilt, [](DrivingInput& d, Input&) { d.PressLeft(); },
                  0},
        SteerCase{"WheelRight", SteeringMode::Wheel, [](DrivingInput& d, Input&) { d.SetWheel(100); }, 1},
        SteerCase{"WheelLeft", SteeringMode::Wheel, [](DrivingInput& d, Input&) { d.SetWheel(-70); }, -1},
        SteerCase{"KeysSteerInAnyMode", SteeringMode::Wheel,
                  [](DrivingInput&, Input& i) { i.SetKey(Key::D, true); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SteeringLimitFallsWithSpeed) {
  VehicleController& car = MakeVehicle("Car");
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Seconds(0.5);
  // Without throttle the car stands still, and half a second is enough for the steering to run to
  // its full angle.
  in.PressRight();
  Seconds(0.5);
  EXPECT_NEAR(car.steerAngle(), car.maxSteerAngle, 0.5) << "full lock at standstill";
  // Steering is released so the car gains speed in a straight line; the limit is measured only
  // once it is fast.
  in.ReleaseRight();
  in.PressThrottle();
  Seconds(6);
  in.PressRight();
  Seconds(0.5);
  EXPECT_GT(car.speedKmh(), 50);
  EXPECT_LT(car.steerAngle(), car.maxSteerAngle * 0.75f) << "at " << car.speedKmh() << " km/h";
  // The button is held, so the angle should sit at the current limit. The limit moves with speed,
  // hence a tolerance of one degree.
  EXPECT_NEAR(car.steerAngle(), car.steerLimit(), 1);
}

TEST_F(VehicleTest, AiInputsDriveForwardAndTurn) {
  VehicleController& car = MakeVehicle("Traffic");
  car.status = ControlStatus::Ai;
  // Pressed to the side opposite the AI's steering below, so the right turn at the end proves the
  // button had no effect.
  car.GetComponent<DrivingInput>()->PressLeft();  // ignored: AI drives
  Seconds(0.5);
  // The arguments are throttle, steering and brake. They stay in force until the next call, so one
  // call drives the full three seconds.
  car.SetAiInput(0.8f, 0.5f, 0);
  Seconds(3);
  EXPECT_GT(car.speedMs(), 3);
  EXPECT_GT(car.transform().position().z, 5);
  EXPECT_GT(Heading(car.transform()), 15) << "turned right";

  car.SetAiInput(0, 0, 1);
  Seconds(4);
  EXPECT_NEAR(car.speedMs(), 0, 0.05) << "AI brake";
}

// Each case closes one gate: either the status lets nobody drive, or the status allows driving but
// canControl is off.
struct NoInputCase {
  const char* name;
  ControlStatus status;
  bool canControl;
};

void PrintTo(const NoInputCase& c, std::ostream* os) {
  *os << c.name;
}

class NoInput : public VehicleTest, public ::testing::WithParamInterface<NoInputCase> {};

TEST_P(NoInput, DrivetrainGetsNothingAndTheVehicleCoasts) {
  VehicleController& car = MakeVehicle("Car");
  car.status = GetParam().status;
  car.canControl = GetParam().canControl;
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Seconds(0.5);
  // Speed is given straight to the body, as these cars can't build any up themselves.
  car.GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  // Player and AI throttle are both applied in every case, so a leak from either source shows up
  // as speed.
  in.PressThrottle();
  car.SetAiInput(1, 0, 0);
  Seconds(1);
  EXPECT_FALSE(car.receivesInput());
  const float v = car.speedMs();
  EXPECT_LT(v, 10) << "no throttle";
  // Together the two bounds allow a loss of less than 1.5 m/s in the first second: rolling losses
  // fit, braking doesn't.
  EXPECT_GT(v, 8.5) << "no brakes either: it rolls on";
  Seconds(1);
  EXPECT_LT(car.speedMs(), v);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, NoInput,
                         ::testing::Values(NoInputCase{"StatusNone", ControlStatus::None, true},
                                           NoInputCase{"PlayerWithoutControl", ControlStatus::Player, false},
                                           NoInputCase{"AiWithoutControl", ControlStatus::Ai, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, RightingResetKeepsHeadingAndPutsItBackOnItsWheels) {
  VehicleController& car = MakeVehicle("Car", {5, 2, 5}, 0);
  Seconds(0.2);
  // On its side, tilted nose down, heading 30 degrees.
  car.transform().SetPositionAndRotation({5, 1.5f, 5}, QuatFromEuler({20, 30, 90}));
  // Lets the car fall and come to rest, so the reset starts from a pose the physics produced. The
  // next check makes sure it hasn't rolled back onto its wheels; up.y below 0.5 is more than 60
  // degrees from upright.
  Seconds(2);
  ASSERT_LT(car.transform().up().y, 0.5f) << "lying on its side";
  const glm::vec3 before = car.transform().position();
  // Read after the fall, since tumbling may have changed the 30 degrees it was given.
  const float heading = Heading(car.transform());

  car.ResetRotation();
  // No frame has run since the reset, so the move must be immediate and the tolerances can be
  // tight. The lift of 2 leaves room for the wheels beneath the body.
  EXPECT_NEAR(car.transform().position().y, before.y + 2, 1e-4);
  EXPECT_NEAR(car.transform().position().x, before.x, 1e-4);
  EXPECT_NEAR(Heading(car.transform()), heading, 0.1);
  EXPECT_NEAR(car.transform().up().y, 1, 1e-5) << "no pitch, no roll";
  Rigidbody& rb = *car.GetComponent<Rigidbody>();
  // Leftover velocity or spin would carry into the drop and could tip the car over again.
  EXPECT_EQ(rb.velocity(), glm::vec3(0));
  EXPECT_EQ(rb.angularVelocity(), glm::vec3(0));

  Seconds(2);
  EXPECT_EQ(car.wheelsOnGround(), 4);
  EXPECT_GT(car.transform().up().y, 0.99f);
  EXPECT_NEAR(Heading(car.transform()), heading, 1);
}

TEST_F(VehicleTest, WheelObjectsFollowTheSimulatedWheels) {
  VehicleController& car = MakeVehicle("Car");
  DrivingInput& in = *car.GetComponent<DrivingInput>();
  Transform& front = *car.wheels[1].transform;
  Transform& rear = *car.wheels[3].transform;
  Seconds(0.5);
  in.PressRight();
  Seconds(0.5);
  // Measured in the car's frame, so it shows the wheel's angle to the body; 0.3 is the sine of
  // about 17 degrees.
  const glm::vec3 frontFwd = car.transform().InverseTransformDirection(front.forward());
  EXPECT_GT(frontFwd.x, 0.3f) << "front wheel steered right";
  const glm::vec3 rearUp0 = rear.up();
  in.ReleaseRight();
  in.PressThrottle();
  // Only a few frames, because up() repeats with each full turn of the wheel and a longer run
  // could end near where it began. A change of 0.01 is about 0.6 degrees.
  Frames(3);
  EXPECT_GT(glm::length(rear.up() - rearUp0), 0.01f) << "rear wheel spins";
  EXPECT_NEAR(rear.localPosition().x, 0.8f, 0.05f);
  EXPECT_GT(rear.localPosition().y, -0.2f) << "pushed up into the body by its weight";
  EXPECT_LT(rear.localPosition().y, 0.1f) << "within the suspension travel";
}

TEST_F(VehicleTest, LowGripSlidesWideInTheSameTurn) {
  // Same car, same speed, same full lock: the slippery one turns less and slides more.
  float turned[2] = {0, 0};
  const float grips[2] = {2.5f, 0.4f};
  for (int i = 0; i < 2; ++i) {
    // The second car starts 40 to the side at x = 40, clear of the ground the first one used.
    VehicleController& car = MakeVehicle(i == 0 ? "Grippy" : "Slippy", {i * 40.0f, 1, 0});
    car.grip = grips[i];
    car.status = ControlStatus::Ai;
    car.SetAiInput(1, 0, 0);
    Seconds(0.5);
    // Overwrites whatever speed the throttle gave, so both cars enter the turn at exactly 15 m/s
    // however much grip they had to pull away.
    car.GetComponent<Rigidbody>()->SetVelocity({0, 0, 15});
    car.SetAiInput(0, 1, 0);
    Seconds(1.5);
    turned[i] = Heading(car.transform());
    // The frame after Destroy lets the removal take effect before the next car is made. The car
    // reference must not be used from here on.
    Destroy(&car.gameObject());
    Frames(1);
  }
  EXPECT_GT(turned[0], 30);
  EXPECT_LT(turned[1], turned[0] * 0.7f) << "grip " << grips[1] << " turned " << turned[1];
}

class Trailer : public VehicleTest {
 public:
  // A tractor with a two-wheeled trailer hitched 0.5 behind its rear axle.
  VehicleController& MakeRig() {
    Figures heavy;
    heavy.mass = 3000;
    VehicleController& tractor = MakeVehicle("Tractor", {0, 1, 0}, 0, heavy);
    tractor.maxTorque = 1200;
    GameObject& t = Make("Trailer");
    t.transform().SetPosition({0, 1, -8});
    t.AddComponent<BoxCollider>().SetSize({2, 1, 7});
    t.GetComponent<BoxCollider>()->SetCenter({0, 0.8f, 0});
    t.AddComponent<Rigidbody>().SetMass(1500);
    auto& axle = t.AddComponent<VehicleController>();
    // The trailer has a controller only for its wheels and suspension; with this status it takes
    // no input and rolls along.
    axle.status = ControlStatus::None;
    for (float x : {-0.9f, 0.9f}) {
      GameObject& wheel = world().CreateGameObject("Wheel", nullptr, &t.transform());
      // Both wheels sit 2.5 behind the trailer's centre, so the hitch has to carry the front.
      wheel.transform().SetLocalPosition({x, -0.2f, -2.5f});
      VehicleWheel w;
      w.transform = &wheel.transform();
      w.radius = 0.4f;
      axle.wheels.push_back(w);
    }
    // The trailer was placed 8 behind, but the hitch points set the real distance: 1.9 + 3.0 = 4.9
    // between centres, the figure the tests expect. Changing either point means changing those
    // checks.
    tractor.trailer = &t;
    tractor.hitchPoint = {0, 0.8f, -1.9f};
    tractor.trailerHitchPoint = {0, 0.8f, 3.0f};
    return tractor;
  }
  // The trailer's centre as the tractor sees it: distance and angle off straight behind.
  static void Relative(const VehicleController& tractor, float& distance, float& angleDeg) {
    const glm::vec3 local =
        tractor.transform().InverseTransformPoint(tractor.trailer->transform().position());
    const glm::vec3 flat{local.x, 0, local.z};
    distance = glm::length(flat);
    angleDeg = glm::degrees(glm::angle(glm::normalize(flat), glm::vec3(0, 0, -1)));
  }
};

TEST_F(Trailer, FollowsBehindThroughANinetyDegreeTurn) {
  VehicleController& tractor = MakeRig();
  DrivingInput& in = *tractor.GetComponent<DrivingInput>();
  Seconds(1);
  ASSERT_TRUE(tractor.trailerShown());
  ASSERT_TRUE(tractor.trailer->GetComponent<Joint>()->formed());
  float distance = 0, angle = 0;
  Relative(tractor, distance, angle);
  EXPECT_NEAR(distance, 4.9f, 0.3f) << "hitched where it was placed";
  EXPECT_LT(angle, 3);

  in.PressThrottle();
  Seconds(2);
  in.PressRight();
  float worst = 0;
  // Stops at a quarter turn or after 600 frames, which is 10 s; the check after the loop tells the
  // two apart.
  for (int i = 0; i < 600 && Heading(tractor.transform()) < 90; ++i) {
    Frames(1);
    Relative(tractor, distance, angle);
    worst = std::max(worst, angle);
    // Bending brings the centres closer without the hitch giving way: at 45 degrees they are about
    // 4.55 apart. The 0.6 allows for that, while a trailer that came loose would soon exceed it.
    ASSERT_NEAR(distance, 4.9f, 0.6f) << "frame " << i;
  }
  ASSERT_GE(Heading(tractor.transform()), 90) << "the rig turned a quarter";
  EXPECT_LT(worst, 70) << "never jack-knifed";
  in.ReleaseRight();
  Seconds(4);
  Relative(tractor, distance, angle);
  EXPECT_LT(angle, 15) << "straightened out behind";
  EXPECT_NEAR(distance, 4.9f, 0.4f);
  EXPECT_GT(tractor.trailer->transform().up().y, 0.95f) << "upright";
}

TEST_F(Trailer, HiddenTrailerLeavesAndComesBackHitched) {
  VehicleController& tractor = MakeRig();
  // Set before the first frame, so the trailer is hidden from the start instead of being hitched
  // and then removed.
  tractor.trailerVisible = false;
  DrivingInput& in = *tractor.GetComponent<DrivingInput>();
  Seconds(0.5);
  EXPECT_FALSE(tractor.trailerShown());
  EXPECT_FALSE(tractor.trailer->activeInHierarchy());

  in.PressThrottle();
  in.PressLeft();
  // Driving off to the left and stopping gives the tractor a new place and heading, so a trailer
  // brought back where it was hidden would fail the checks below.
  Seconds(3);
  in.ReleaseThrottle();
  in.ReleaseLeft();
  in.PressBrake();
  Seconds(3);
  in.ReleaseBrake();
  tractor.ShowTrailer();
  // The object is active as soon as ShowTrailer returns; the joint is checked only after frames
  // have run.
  EXPECT_TRUE(tractor.trailer->activeInHierarchy());
  Seconds(1);
  EXPECT_TRUE(tractor.trailer->GetComponent<Joint>()->formed());
  float distance = 0, angle = 0;
  Relative(tractor, distance, angle);
  EXPECT_NEAR(distance, 4.9f, 0.3f);
  EXPECT_LT(angle, 3) << "re-hitched straight behind where the tractor now points";

  tractor.HideTrailer();
  Seconds(0.2);
  EXPECT_FALSE(tractor.trailer->activeInHierarchy());
  // The Joint component stays on the hidden trailer and is merely no longer formed.
  EXPECT_FALSE(tractor.trailer->GetComponent<Joint>()->formed());
}

TEST_F(Trailer, DestroyingTheTrailerOrTheTractorMidDriveIsSafe) {
  // Both orders run in one world, so each pass has to remove its whole rig before the next begins.
  for (const bool trailerFirst : {true, false}) {
    SCOPED_TRACE(trailerFirst ? "trailer destroyed" : "tractor destroyed");
    VehicleController& tractor = MakeRig();
    // Kept separately because the second branch needs the trailer after the tractor, and its
    // reference to it, are gone.
    GameObject* trailer = tractor.trailer.get();
    tractor.GetComponent<DrivingInput>()->PressThrottle();
    // The throttle is held, so the hitch is under load when one end disappears.
    Seconds(1.5);
    if (trailerFirst) {
      Destroy(trailer);
      Seconds(1);
      EXPECT_FALSE(tractor.trailerShown());
      EXPECT_GT(tractor.speedMs(), 3) << "drives on alone";
      tractor.ShowTrailer();  // nothing to show
      Destroy(&tractor.gameObject());
    } else {
      Destroy(&tractor.gameObject());
      Seconds(1);
      // Destroying the tractor must not take the trailer with it; only the joint between them
      // ends.
      ASSERT_TRUE(trailer->GetComponent<VehicleController>());
      EXPECT_FALSE(trailer->GetComponent<Joint>()->formed()) << "the hitch went with the tractor";
      Destroy(trailer);
    }
    Seconds(0.5);
    // A count of zero shows that neither order left a body behind. The fixture's ground has a
    // collider but no Rigidbody and isn't counted.
    EXPECT_EQ(engine().System<PhysicsWorld>().bodyCount(), 0u);
  }
}

}  // namespace
}  // namespace truck::testing
