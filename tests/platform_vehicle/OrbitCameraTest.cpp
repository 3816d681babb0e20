// The orbit camera on its own: set-up, drags (from a touch area or the pointer button), limits, the
// eased turn and distance, scroll zoom, the idle spin, and the same eases at every frame rate.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/vehicle/OrbitCamera.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Moves the pointer by a fixed step every frame, with the left button held or not, and scrolls.
class PointerScript : public InputSource {
 public:
  glm::vec2 position{640, 360}, step{0, 0};
  bool held = false;
  float scroll = 0;
  void Poll(Input& input, double, std::uint64_t) override {
    position += step;
    input.SetPointerPosition(position);
    input.SetPointerButton(0, held);
    if (scroll != 0) input.AddScroll({0, scroll});
  }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class Orbit : public EngineTest {
 public:
  Orbit() {
    auto script = std::make_unique<PointerScript>();
    pointer = script.get();
    engine().SetInputSource(std::move(script));
    Frames(1);  // the pointer comes to its start
  }
  // An orbit camera at `at` looking along +Z, around `target` (none: it makes its own), with its
  // settings given before it is first enabled, as content gives them.
  OrbitCamera& MakeCamera(const glm::vec3& at, Transform* target,
                          const std::function<void(OrbitCamera&)>& settings = nullptr) {
    GameObject& o = Make("Camera");
    o.SetActive(false);
    o.transform().SetPosition(at);
    OrbitCamera& c = o.AddComponent<OrbitCamera>();
    if (target) c.target = Ref<Transform>(target);
    if (settings) settings(c);
    o.SetActive(true);
    return c;
  }
  Transform& MakeTarget(const glm::vec3& at) {
    Transform& t = Make("Target").transform();
    t.SetPosition(at);
    return t;
  }
  void Remove(OrbitCamera& camera, Transform& target) {
    Destroy(&camera.gameObject());
    Destroy(&target.gameObject());
    Frames(1);
  }
  float DistanceToTarget(const OrbitCamera& camera) const {
    return glm::distance(camera.transform().position(), camera.target->position());
  }
  PointerScript* pointer = nullptr;
};

TEST_F(Orbit, WithoutATargetTheCameraMakesOneAheadAtTheStartingDistanceAndStaysPut) {
  struct Case {
    glm::vec3 at;
    float startDistance;
    glm::vec3 made;
  };
  for (const Case& c : {Case{{0, 1, -10}, 5, {0, 1, -5}}, Case{{1, 2, 3}, 7, {1, 2, 10}}}) {
    SCOPED_TRACE(c.startDistance);
    OrbitCamera& camera =
        MakeCamera(c.at, nullptr, [&](OrbitCamera& o) { o.startDistance = c.startDistance; });
    GameObject* made = FindGameObject("Cam Target");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(camera.target.get(), &made->transform());
    ExpectNear(made->transform().position(), c.made);
    EXPECT_FLOAT_EQ(camera.currentDistance, c.startDistance);
    EXPECT_FLOAT_EQ(camera.desiredDistance, c.startDistance);
    ExpectNear(camera.orbitPosition(), c.at);
    EXPECT_FALSE(camera.dragging());
    Frames(1);
    ExpectNear(camera.transform().position(), c.at, 1e-3f);
    Remove(camera, made->transform());
  }
}

TEST_F(Orbit, WithATargetNothingIsMadeAndEnablingSetsItUpAgain) {
  Transform& target = MakeTarget({0, 0, 0});
  OrbitCamera& camera = MakeCamera({0, 0, -10}, &target);
  EXPECT_EQ(FindGameObject("Cam Target"), nullptr);
  camera.BeginDrag();
  camera.desiredDistance = 7.4f;
  camera.gameObject().SetActive(false);
  camera.gameObject().SetActive(true);
  EXPECT_FALSE(camera.dragging());
  EXPECT_FLOAT_EQ(camera.desiredDistance, 5) << "back to the starting distance";
  EXPECT_EQ(FindGameObject("Cam Target"), nullptr);
}

TEST(OrbitClampAngle, WrapsOneTurnThenClamps) {
  struct Case {
    float angle, lo, hi, expected;
  };
  const Case cases[] = {
      {30, -80, 80, 30},     {45, -80, 80, 45},       {100, -80, 80, 80},    {-100, -80, 80, -80},
      {370, -80, 80, 10},    {-370, -80, 80, -10},    {-800, -80, 80, -80},  {350, -80, 80, 80},
      {370, -360, 360, 10},  {-370, -360, 360, -10},  {360, -360, 360, 360}, {-360, -360, 360, -360},
      {720, -360, 360, 360}, {-800, -360, 360, -360},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(c.angle, c.lo, c.hi), c.expected) << c.angle << " in " << c.lo;
}

TEST_F(Orbit, DraggingTurnsTheOrbitWithinItsLimits) {
  struct Case {
    const char* name;
    glm::vec2 stepPerFrame;  // pixels, y down
    int frames;
    float yaw, pitch;
  };
  // A pixel is a tenth of an axis unit: 4 degrees a unit is 0.4 degrees a pixel.
  const Case cases[] = {
      {"right", {10, 0}, 1, 4, 0},
      {"up", {0, -10}, 1, 0, -4},
      {"down", {0, 10}, 3, 0, 12},
      {"far up stops at the lowest pitch", {0, -100}, 5, 0, -80},
      {"far down stops at the highest pitch", {0, 100}, 5, 0, 80},
      {"more than a turn wraps", {100, 0}, 10, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& target = MakeTarget({0, 0, 0});
    OrbitCamera& camera = MakeCamera({0, 0, -5}, &target);
    camera.BeginDrag();
    pointer->step = c.stepPerFrame;
    Frames(c.frames);
    pointer->step = {0, 0};
    EXPECT_NEAR(camera.yaw, c.yaw, 1e-3);
    EXPECT_NEAR(camera.pitch, c.pitch, 1e-3);
    // Movement without a drag turns nothing, and a held button is no drag for this camera.
    camera.EndDrag();
    pointer->held = true;
    pointer->step = {50, 50};
    Frames(2);
    pointer->step = {0, 0};
    pointer->held = false;
    EXPECT_NEAR(camera.yaw, c.yaw, 1e-3);
    EXPECT_NEAR(camera.pitch, c.pitch, 1e-3);
    Remove(camera, target);
  }
}

TEST_F(Orbit, WithThePointerButtonSetAHeldButtonDragsAndStopsAtThePitchLimitsEitherWay) {
  Transform& target = MakeTarget({0, 0, 10});
  OrbitCamera& camera =
      MakeCamera({0, 0, 5}, &target, [](OrbitCamera& o) { o.dragWithPointerButton = true; });
  pointer->held = true;
  pointer->step = {0, -40};  // up the screen: the pitch goes down
  Frames(60);
  EXPECT_FLOAT_EQ(camera.pitch, -80);
  pointer->step = {0, 40};
  Frames(120);
  EXPECT_FLOAT_EQ(camera.pitch, 80);
  pointer->step = {0, 0};
  pointer->held = false;
  Frames(120);
  EXPECT_NEAR(DistanceToTarget(camera), 5.0f, 0.01f) << "the camera keeps its distance";
}

TEST_F(Orbit, ANewYawTurnsTheCameraAroundTheTargetAndItSettlesThere) {
  Transform& target = MakeTarget({2, 0, 3});
  OrbitCamera& camera = MakeCamera({2, 0, -2}, &target);
  camera.yaw = 90;  // as game code sets it
  Frames(600);
  EXPECT_NEAR(AngleBetween(camera.transform().rotation(), QuatFromEuler({0, 90, 0})), 0, 0.05f);
  // Looking along +X from five units on the other side.
  ExpectNear(camera.transform().position(), {-3, 0, 3}, 1e-3f);
}

TEST_F(Orbit, TheDistanceEasesTowardItsClampedAim) {
  struct Case {
    float desired, settlesAt;
  };
  for (const Case c : {Case{7.4f, 7.4f}, Case{50, 20}, Case{0.1f, 0.6f}}) {
    SCOPED_TRACE(c.desired);
    Transform& target = MakeTarget({0, 0, 0});
    OrbitCamera& camera = MakeCamera({0, 0, -5}, &target);
    camera.desiredDistance = c.desired;
    Frames(1);
    EXPECT_FLOAT_EQ(camera.desiredDistance, c.settlesAt);
    EXPECT_NEAR(camera.currentDistance, 5 + (c.settlesAt - 5) * 0.1f, 1e-5);
    Frames(9);
    EXPECT_NEAR(camera.currentDistance, c.settlesAt + (5 - c.settlesAt) * std::pow(0.9f, 10.0f), 1e-4);
    Remove(camera, target);
  }
}

TEST_F(Orbit, EachFrameTheCameraCoversFiveTimesTheFrameTimeOfTheWayButNeverOvershoots) {
  Transform& target = MakeTarget({0, 0, 0});
  OrbitCamera& camera = MakeCamera({0, 0, -5}, &target);
  camera.transform().SetPosition({0, 0, -10});  // pushed off its orbit point (0, 0, -5)
  engine().Frame(1.0 / 60);
  ExpectNear(camera.transform().position(), {0, 0, -10 + 5.0f / 12});
  engine().Frame(0.5);
  ExpectNear(camera.transform().position(), {0, 0, -5});
  // Without easing the camera is placed on its orbit at once.
  camera.positionEasing = 0;
  camera.transform().SetPosition({0, 0, -10});
  Frames(1);
  ExpectNear(camera.transform().position(), {0, 0, -5});
}

TEST_F(Orbit, TheScrollWheelZoomsWithinTheLimitsOnlyWhenZoomIsOn) {
  Transform& target = MakeTarget({0, 0, 10});
  OrbitCamera& still = MakeCamera({0, 0, 5}, &target);
  pointer->scroll = -5;
  Frames(10);
  EXPECT_FLOAT_EQ(still.desiredDistance, 5) << "no zoom without scrollZoom";
  Destroy(&still.gameObject());

  OrbitCamera& camera = MakeCamera({0, 0, 5}, &target, [](OrbitCamera& o) { o.scrollZoom = 0.8f; });
  Frames(200);  // scrolling back: further away
  EXPECT_FLOAT_EQ(camera.desiredDistance, 20.0f);
  EXPECT_NEAR(DistanceToTarget(camera), 20.0f, 0.01f);
  pointer->scroll = 5;
  Frames(200);
  EXPECT_FLOAT_EQ(camera.desiredDistance, 0.6f);
  EXPECT_NEAR(DistanceToTarget(camera), 0.6f, 0.01f);
}

struct SpinCase {
  const char* name;
  float speed, delay;
  int firstSpinFrame;  // counted from the end of a drag; 0: never spins
};

class OrbitSpin : public Orbit, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(OrbitSpin, AnEasedSpinStartsAfterTheIdleTimeSlowlyAndADragRestartsTheCount) {
  const SpinCase& c = GetParam();
  Transform& target = MakeTarget({0, 0, 10});
  OrbitCamera& camera = MakeCamera({0, 0, 5}, &target, [&c](OrbitCamera& o) {
    o.dragWithPointerButton = true;
    o.idleSpinSpeed = c.speed;
    o.idleSpinDelay = c.delay;
    o.idleSpinEaseIn = true;
  });
  for (int round = 0; round < 2; ++round) {
    pointer->held = true;  // a drag without motion: the idle count starts again
    Frames(1);
    pointer->held = false;
    EXPECT_FLOAT_EQ(camera.spinShare(), 0);
    int firstMove = 0;
    float firstStep = 0, secondStep = 0, last = camera.yaw;
    for (int frame = 1; frame <= 160; ++frame) {
      Frames(1);
      const float step = camera.yaw - last;
      last = camera.yaw;
      if (step != 0 && firstMove == 0) {
        firstMove = frame;
        firstStep = step;
      } else if (firstMove != 0 && frame == firstMove + 1) {
        secondStep = step;
      }
    }
    EXPECT_EQ(firstMove, c.firstSpinFrame) << "round " << round;
    if (firstMove != 0) {
      EXPECT_GT(std::abs(secondStep), std::abs(firstStep)) << "the spin speeds up";
      EXPECT_LT(std::abs(firstStep), 0.01f) << "and starts slowly";
      EXPECT_EQ(firstStep > 0, c.speed > 0) << "in the direction of its speed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IdleTimes, OrbitSpin,
                         ::testing::Values(SpinCase{"AfterOneSecond", 12, 1, 61},
                                           SpinCase{"AfterTwoSeconds", 12, 2, 121},
                                           SpinCase{"Leftwards", -12, 1, 61}, SpinCase{"NoSpin", 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Orbit, AsATurntableItSpinsAtOnceWhenLeftAloneAndFollowsAHeldPointer) {
  Transform& table = MakeTarget({0, 0, 10});
  OrbitCamera& camera = MakeCamera({0, 0, 5}, &table, [](OrbitCamera& o) {
    o.dragWithPointerButton = true;
    o.yawPerDragUnit = 2;  // a fifth of a degree a pixel
    o.pitchPerDragUnit = 0;
    o.idleSpinSpeed = 30;
  });
  Frames(60);  // pointer up: a second at 30 degrees a second
  EXPECT_NEAR(camera.yaw, 30, 1e-3);

  pointer->held = true;  // held still: no turn, no spin
  Frames(30);
  EXPECT_NEAR(camera.yaw, 30, 1e-3);
  pointer->step = {50, 0};  // held and moving
  Frames(3);
  EXPECT_NEAR(camera.yaw, 60, 1e-3);
  EXPECT_FLOAT_EQ(camera.pitch, 0);
  pointer->step = {0, 0};
  pointer->held = false;
  Frames(120);
  EXPECT_NEAR(camera.yaw, 120, 1e-3);

  camera.idleSpinSpeed = 0;  // stopped, the camera settles on the last yaw
  Frames(120);
  EXPECT_NEAR(AngleBetween(camera.transform().rotation(), QuatFromEuler({0, 120, 0})), 0, 0.05f);
  EXPECT_NEAR(DistanceToTarget(camera), 5.0f, 0.01f);
}

// Frames per second.
class OrbitRates : public Orbit, public ::testing::WithParamInterface<int> {};

TEST_P(OrbitRates, TheTurnDistanceAndSpinTakeTheSameGameTimeAtEveryFrameRate) {
  const int fps = GetParam();
  auto run = [&](double seconds) {
    for (long frame = std::lround(seconds * fps); frame > 0; --frame) engine().Frame(1.0 / fps);
  };
  Transform& target = MakeTarget({0, 0, 0});
  OrbitCamera& camera = MakeCamera({0, 0, -5}, &target);
  camera.yaw = 90;
  camera.desiredDistance = 10;
  run(1.0 / 3);  // 20 steps of 1/60 s
  // Without a drag each step covers a fifth of the remaining turn, and a tenth of the distance.
  EXPECT_NEAR(AngleBetween(camera.transform().rotation(), glm::quat(1, 0, 0, 0)),
              90 * (1 - std::pow(0.8f, 20.0f)), 1e-2);
  EXPECT_NEAR(camera.currentDistance, 10 - 5 * std::pow(0.9f, 20.0f), 1e-4);

  camera.idleSpinSpeed = 30;
  const float yaw = camera.yaw;
  run(0.5);
  EXPECT_NEAR(camera.yaw, yaw + 15, 1e-3) << "half a second at 30 degrees a second";
}

INSTANTIATE_TEST_SUITE_P(Orbit, OrbitRates, ::testing::Values(30, 60, 300),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(Orbit, WhilePausedNothingEases) {
  Transform& target = MakeTarget({0, 0, 0});
  OrbitCamera& camera = MakeCamera({0, 0, -5}, &target, [](OrbitCamera& o) { o.idleSpinSpeed = 30; });
  Time::SetTimeScale(0);
  camera.yaw = 90;
  camera.desiredDistance = 10;
  Frames(60);
  EXPECT_NEAR(AngleBetween(camera.transform().rotation(), glm::quat(1, 0, 0, 0)), 0, 1e-3);
  EXPECT_FLOAT_EQ(camera.currentDistance, 5);
  EXPECT_FLOAT_EQ(camera.yaw, 90) << "no spin";
}

}  // namespace
}  // namespace truck::testing
