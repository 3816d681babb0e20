// The chase camera, camera shake, gamepad haptics and driving input read without a vehicle.
#include <memory>

#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/Haptics.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// A camera that starts well away from its place behind the target, so that easing shows. Tests
// move the target, run frames and compare the camera with Resting.
class Chase : public EngineTest {
 public:
  Chase() {
    target.transform().SetPosition({0, 0, 0});
    cam.transform().SetPosition({20, 10, 20});
    chase.target = &target.transform();
    chase.SetHeightAndDistance(3, 8);
  }
  // Moves the target forward (+Z) at speed for the given frames.
  void Drive(int frames, float speed = 10) {
    for (int i = 0; i < frames; ++i) {
      // A frame counts as 1/60 s: at speed 10 the target moves about 0.167 units in each.
      target.transform().Translate({0, 0, speed / 60.0f}, true);
      Frames(1);
    }
  }
  // Matches the height 3 and distance 8 set in the constructor, and holds only while the target
  // faces +Z.
  glm::vec3 Resting() const { return target.transform().position() + glm::vec3(0, 3, -8); }

  // Members are initialised in this order before the constructor body runs; cam must exist before
  // chase is added to it.
  GameObject& target = Make("Target");
  GameObject& cam = Make("Camera");
  ChaseCamera& chase = cam.AddComponent<ChaseCamera>();
};

TEST_F(Chase, FollowsBehindAndLooksAtTheTarget) {
  Frames(1);
  // The resting place (0, 3, -8) is about 35 units from the start, so a jump there would fail the
  // limit of 5.
  EXPECT_LT(glm::distance(cam.transform().position(), glm::vec3(20, 10, 20)), 5) << "eases in, no jump";
  Frames(300);
  EXPECT_LT(glm::distance(cam.transform().position(), Resting()), 0.01f);
  const glm::vec3 toTarget =
      glm::normalize(target.transform().position() + glm::vec3(0, 1, 0) - cam.transform().position());
  // The aim is one unit above the target's origin; 0.999 allows about 2.6 degrees of error.
  EXPECT_GT(glm::dot(cam.transform().forward(), toTarget), 0.999f);

  // Turned to face +X: the camera swings round behind it.
  target.transform().SetEulerAngles({0, 90, 0});
  Frames(300);
  EXPECT_LT(glm::distance(cam.transform().position(), target.transform().position() + glm::vec3(-8, 3, 0)),
            0.01f);
}

TEST_F(Chase, StopsWhereItIsAndResumesFromThereWithoutASnap) {
  Drive(300);
  const glm::vec3 stoppedAt = cam.transform().position();
  chase.StopFollowing();
  // The target moves on by 20 units, so a camera that still followed could not stay put.
  Drive(120);
  EXPECT_EQ(cam.transform().position(), stoppedAt) << "left alone while following is off";

  // A script parks the camera under another object meanwhile.
  GameObject& rig = Make("Rig");
  rig.transform().SetPosition({-30, 5, 0});
  cam.transform().SetParent(&rig.transform(), false);
  cam.transform().SetLocalPosition({0, 2, 0});
  Frames(10);
  const glm::vec3 parked = cam.transform().position();
  // The rig is neither turned nor scaled, so the world position is the plain sum of (-30, 5, 0)
  // and (0, 2, 0).
  EXPECT_EQ(parked, glm::vec3(-30, 7, 0));

  chase.StartFollowing();
  Frames(1);
  // The target stood still during that frame, so this is also the gap before it. With the target
  // at z 70 the gap is about 69 units, and the camera may cover about 10 of them; a snap would
  // cover them all.
  const float gap = glm::distance(parked, Resting());
  const float moved = glm::distance(cam.transform().position(), parked);
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, gap * 0.15f) << "resumes from where it was";
  Drive(300);
  // Behind a target moving at 10 units/s the damped camera settles about speed / damping from its spot.
  EXPECT_NEAR(glm::distance(cam.transform().position(), Resting()), 10 / chase.positionDamping, 0.15f)
      << "caught up while the target drives";
}

class Shake : public EngineTest {};

TEST_F(Shake, OffsetsTheCameraAndDecaysToRest) {
  GameObject& cam = Make("Camera");
  cam.transform().SetPosition({1, 2, 3});
  auto& shake = cam.AddComponent<CameraShake>();
  shake.decay = 1.0f;  // one second from full to rest
  Frames(2);
  EXPECT_EQ(cam.transform().position(), glm::vec3(1, 2, 3));

  shake.Shake(0.5f);
  shake.Shake(0.2f);  // a weaker one does not cut the stronger short
  float largest = 0;
  int frames = 0;
  // The cap of 600 frames makes a shake that never ends fail the checks below instead of hanging
  // the test.
  while (shake.shaking() && frames < 600) {
    Frames(1);
    ++frames;
    const float off = glm::distance(cam.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_LE(off, 0.5f + 1e-5f) << "never beyond the strength";
    largest = std::max(largest, off);
  }
  EXPECT_GT(largest, 0.2f) << "it did shake";
  EXPECT_NEAR(frames, 60, 3) << "rest after about a second";
  EXPECT_FALSE(shake.shaking());
  Frames(2);
  EXPECT_EQ(cam.transform().position(), glm::vec3(1, 2, 3)) << "back exactly at rest";
}

TEST_F(Shake, RidesOnTopOfTheChaseCameraWithoutDrifting) {
  GameObject& target = Make("Target");
  GameObject& cam = Make("Camera");
  // With this creation order, the result cannot depend on the shake component having been added
  // after the chase camera.
  auto& shake = cam.AddComponent<CameraShake>();  // made before the chase camera on purpose
  auto& chase = cam.AddComponent<ChaseCamera>();
  chase.target = &target.transform();
  // Starts from the settled pose, so that a later difference from rest comes from the shake and
  // not from easing.
  chase.SnapToTarget();
  const glm::vec3 rest = cam.transform().position();
  shake.Shake(0.4f);
  Frames(10);
  EXPECT_GT(glm::length(shake.offset()), 0.0f);
  // Taking the offset away gives the unshaken pose. If the chase camera eased from the shaken
  // position, part of each offset would stay behind and this pose would wander from rest.
  EXPECT_NEAR(glm::distance(cam.transform().position() - shake.offset(), rest), 0, 0.02f)
      << "the chase camera never chases the shaken pose";
  Frames(300);
  EXPECT_LT(glm::distance(cam.transform().position(), rest), 1e-4f);
}

// Stands in for a pad and records what reaches it. Haptics takes ownership of the device, so the
// results are kept outside the object: the count in the caller's variable, the last pulse in
// static fields.
class FakeRumble final : public RumbleDevice {
 public:
  FakeRumble(bool connected, int& calls) : connected_(connected), calls_(calls) {}
  bool connected() override { return connected_; }
  bool Rumble(float low, float high, std::uint32_t ms) override {
    ++calls_;
    lastLow = low, lastHigh = high, lastMs = ms;
    return true;
  }
  // Static, so that the pulse of the third case can still be read after the fourth has replaced
  // the device.
  static inline float lastLow = 0, lastHigh = 0;
  static inline std::uint32_t lastMs = 0;

 private:
  bool connected_;
  // Belongs to the caller; no pulse may be sent to this device once that counter is gone.
  int& calls_;
};

// The device, the switch and the count belong to Haptics as a whole, not to one engine. The
// destructor puts back the first two, because the last case leaves a device installed and haptics
// switched off.
class HapticsTest : public EngineTest {
 public:
  HapticsTest() { Haptics::ResetCount(); }
  ~HapticsTest() override {
    Haptics::SetDevice(nullptr);
    Haptics::SetEnabled(true);
  }
};

TEST_F(HapticsTest, HeavyImpactPulsesAConnectedPadOnly) {
  const struct {
    const char* name;
    bool install, connected, enabled;
    int pulses;
  } cases[] = {
      {"headless, no pad", false, false, true, 0},
      {"pad unplugged", true, false, true, 0},
      {"pad connected", true, true, true, 1},
      {"haptics switched off", true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Haptics::ResetCount();
    int calls = 0;
    Haptics::SetDevice(c.install ? std::make_unique<FakeRumble>(c.connected, calls) : nullptr);
    Haptics::SetEnabled(c.enabled);
    // The return value, the pulse count and the device's own count must agree, so a pulse that is
    // counted but not delivered fails.
    EXPECT_EQ(Haptics::HeavyImpact(), c.pulses == 1);
    EXPECT_EQ(Haptics::pulseCount(), c.pulses);
    EXPECT_EQ(calls, c.pulses) << "nothing reaches an absent or switched-off pad";
  }
  EXPECT_EQ(FakeRumble::lastLow, 1.0f);
  EXPECT_EQ(FakeRumble::lastHigh, 1.0f);
  EXPECT_GT(FakeRumble::lastMs, 0u);
}

class Driving : public EngineTest {
 public:
  // The mode is shared by all driving inputs; without this the wheel mode left by the steering
  // test would carry over into later tests.
  ~Driving() override { DrivingInput::SetSteeringMode(SteeringMode::Buttons); }
  DrivingInput& in = Make("Car").AddComponent<DrivingInput>();
};

TEST_F(Driving, ButtonsKeysAndAnalogCombine) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get all they need
    // as arguments.
    void (*act)(DrivingInput&, Input&);
    float throttle, brake, steer;
  } cases[] = {
      {"nothing", [](DrivingInput&, Input&) {}, 0, 0, 0},
      {"throttle button", [](DrivingInput& d, Input&) { d.PressThrottle(); }, 1, 0, 0},
      {"button ids", [](DrivingInput& d, Input&) { d.Press(1), d.Press(3); }, 0, 1, 1},
      {"released", [](DrivingInput& d, Input&) { d.Press(0), d.Release(0), d.PressLeft(), d.ReleaseLeft(); },
       0, 0, 0},
      {"both sides cancel", [](DrivingInput& d, Input&) { d.PressLeft(), d.PressRight(); }, 0, 0, 0},
      {"keys", [](DrivingInput&, Input& i) { i.SetKey(Key::Up, true), i.SetKey(Key::A, true); }, 1, 0, -1},
      {"space brakes", [](DrivingInput&, Input& i) { i.SetKey(Key::Space, true); }, 0, 1, 0},
      {"gamepad", [](DrivingInput& d, Input&) { d.SetAnalog(0.5f, 0.25f, -2.0f); }, 0.5f, 0.25f, -1},
      {"key beats pad",
       [](DrivingInput& d, Input& i) { d.SetAnalog(0, 0, -0.5f), i.SetKey(Key::Right, true); }, 0, 0, 1},
      {"release all", [](DrivingInput& d, Input&) { d.PressThrottle(), d.PressRight(), d.ReleaseAll(); }, 0,
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to drop the analog values too: the "release all" case follows one that leaves the analog
    // steer at -0.5, and expects 0.
    in.ReleaseAll();
    // Keys are held in the engine's Input, not in the component. A new case that presses another
    // key must add it to this list, or the key stays down for the cases after it.
    for (Key k : {Key::Up, Key::A, Key::Space, Key::Right}) engine().input().SetKey(k, false);
    c.act(in, engine().input());
    // No frame runs between the action and these reads, so the values must follow the current
    // state at once.
    EXPECT_FLOAT_EQ(in.throttle(), c.throttle);
    EXPECT_FLOAT_EQ(in.brake(), c.brake);
    EXPECT_FLOAT_EQ(in.steer(), c.steer);
  }
}

TEST_F(Driving, SteeringModeDecidesWhatSteers) {
  // Wheel values are in hundredths of full lock: 80 steers 0.8, and -150 would be -1.5 but stops
  // at -1. The tilt of -0.275 is half way between 0.05 and 0.5, hence -0.5. In the tilt and wheel
  // rows a pressed right button adds nothing.
  const struct {
    int mode;
    float tiltX;
    int wheel;
    bool rightButton;
    float steer;
  } cases[] = {
      {0, 0.5f, 80, true, 1},                                 // buttons: only the button counts
      {0, 0.5f, 80, false, 0},      {1, 0.5f, 80, false, 1},  // tilt at full lock
      {1, -0.275f, 0, true, -0.5f},                           // half way between dead zone and full lock
      {1, 0.03f, 0, false, 0},                                // inside the dead zone
      {2, 0.5f, 80, false, 0.8f},                             // wheel
      {2, 0, -150, true, -1},                                 // clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " tilt " << c.tiltX << " wheel " << c.wheel);
    in.SelectSteeringMode(c.mode);
    EXPECT_EQ(static_cast<int>(DrivingInput::steeringMode()), c.mode);
    engine().input().SetTilt({c.tiltX, -0.9f, 0});
    in.SetWheel(c.wheel);
    // Comes after SetWheel, and the wheel row still expects 0.8, so releasing the buttons must
    // leave the wheel where it is.
    in.ReleaseAll();
    if (c.rightButton) in.PressRight();
    EXPECT_NEAR(in.steer(), c.steer, 1e-5);
  }
  LogCapture log;
  in.SelectSteeringMode(7);
  EXPECT_TRUE(log.ContainsError("unknown steering mode 7"));
  // Wheel is the mode of the last row in the table; reordering the rows changes what to expect
  // here.
  EXPECT_EQ(DrivingInput::steeringMode(), SteeringMode::Wheel) << "a bad mode changes nothing";
}

// Presses a key in the first frame it polls, like a player tapping it once.
class TapOnce final : public InputSource {
 public:
  explicit TapOnce(Key key) : key_(key) {}
  void Poll(Input& input, double, std::uint64_t) override {
    // The key is never let go, so from the second poll on it is held and gives no new press edge.
    if (polls_++ == 0) input.SetKey(key_, true);
  }

 private:
  Key key_;
  int polls_ = 0;
};

TEST_F(Driving, GearKeyAndButtonAreLatchedUntilTaken) {
  // Pressed before a frame has run; the press must wait until it is taken, together with the key's
  // press from the next frame.
  in.Gear();
  engine().SetInputSource(std::make_unique<TapOnce>(Key::R));
  Frames(1);
  EXPECT_EQ(in.TakeGearToggles(), 2) << "the button and the key's press edge";
  Frames(1);
  // Also shows that taking the toggles clears them: the two from before are not counted again.
  EXPECT_EQ(in.TakeGearToggles(), 0) << "holding the key toggles once";
}

}  // namespace
}  // namespace truck::testing
