/*
 * Tests the orbiting camera by running real engine frames with scripted pointer and scroll input.
 * A test stores a handler in FrameInput, the engine polls it as frames run, and the checks then
 * read the camera's angles, distance and position. A handler stays in place until it is replaced,
 * so input set by one helper can reach into later frames.
 */
#include <gmock/gmock.h>

#include <functional>

#include "gameplay/CameraRotate2.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Input set by the test before each frame; held buttons and keys stay as set.
class FrameInput final : public InputSource {
 public:
  std::function<void(Input&)> next;
  void Poll(Input& input, double, std::uint64_t) override {
    if (next) next(input);
  }
};

class CameraOrbitTest : public EngineTest {
 public:
  CameraOrbitTest() {
    auto source = std::make_unique<FrameInput>();
    // The raw pointer is taken before ownership moves to the engine; the helpers use it to swap
    // handlers later.
    input = source.get();
    engine().SetInputSource(std::move(source));
    GameObject& target = Make("Truck");
    target.transform().SetPosition({0, 0, 10});
    GameObject& cam = Make("OrbitCam");
    orbit = &cam.AddComponent<CameraRotate2>();
    // Assigned before the first frame, so the camera orbits this object and does not make a target
    // of its own.
    orbit->targetObject = &target.transform();
    Frames(1);  // first frame: initialised and settled
  }
  // Pointer moved by `pixels` each frame with the left button held.
  void Drag(glm::vec2 pixels, int frames) {
    for (int i = 0; i < frames; ++i) {
      input->next = [pixels](Input& in) {
        in.SetPointerButton(0, true);
        // Relative to the current position, so the movement adds up: 60 frames of -40 move the
        // pointer 2400 pixels up.
        in.SetPointerPosition(in.pointerPosition() + pixels);
      };
      Frames(1);
    }
    // The release takes effect only when the next frame polls, so a caller must run at least one
    // more frame to see the button up.
    input->next = [](Input& in) { in.SetPointerButton(0, false); };
  }
  void Scroll(float amount, int frames) {
    input->next = [amount](Input& in) { in.AddScroll({0, amount}); };
    Frames(frames);
    // Without this the scroll would be added again on every later frame.
    input->next = nullptr;
  }

  FrameInput* input = nullptr;
  CameraRotate2* orbit = nullptr;
};

struct AngleCase {
  float angle, min, max, expected;
};

class CameraClampAngle : public ::testing::TestWithParam<AngleCase> {};

// Wrapping happens a single time: 370 becomes 10 and passes, while -800 becomes only -440 and is
// clamped to -80.
TEST_P(CameraClampAngle, WrapsOnceThenClamps) {
  const AngleCase& c = GetParam();
  EXPECT_FLOAT_EQ(CameraRotate2::ClampAngle(c.angle, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Angles, CameraClampAngle,
                         ::testing::Values(AngleCase{45, -80, 80, 45}, AngleCase{100, -80, 80, 80},
                                           AngleCase{-100, -80, 80, -80}, AngleCase{370, -80, 80, 10},
                                           AngleCase{-370, -80, 80, -10}, AngleCase{-800, -80, 80, -80}));

TEST_F(CameraOrbitTest, DraggingFarStopsAtTheVerticalLimitsEitherWay) {
  // Screen y grows downwards: moving the pointer up the screen lowers the vertical angle.
  Drag({0, -40}, 60);
  EXPECT_FLOAT_EQ(orbit->yDeg, -80.0f);
  // Twice as many frames as before, because this drag has to cross the whole range from -80 to 80.
  Drag({0, 40}, 120);
  EXPECT_FLOAT_EQ(orbit->yDeg, 80.0f);
  // The camera keeps its distance from what it orbits.
  Frames(120);
  EXPECT_NEAR(glm::distance(orbit->transform().position(), orbit->targetObject->position()), 5.0f, 0.01f);
}

TEST_F(CameraOrbitTest, ZoomStopsAtTheNearAndFarLimits) {
  // Negative scroll moves the camera away, positive scroll brings it closer.
  Scroll(-5, 200);
  EXPECT_FLOAT_EQ(orbit->desiredDistance, 20.0f);
  EXPECT_NEAR(glm::distance(orbit->transform().position(), orbit->targetObject->position()), 20.0f, 0.01f);
  Scroll(5, 200);
  EXPECT_FLOAT_EQ(orbit->desiredDistance, 0.6f);
  EXPECT_NEAR(glm::distance(orbit->transform().position(), orbit->targetObject->position()), 0.6f, 0.01f);
}

// The idle time counts in steps of 50 frames: 1.0 first drifts on frame 51 and 2.0 on frame 101.
// Zero or a negative value turns the drift off.
struct DriftCase {
  float rotateOnOff;
  int firstDriftFrame;  // 0: never drifts
};

class CameraOrbitDrift : public CameraOrbitTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(CameraOrbitDrift, StartsAfterTheIdleTimeSlowlyAndADragRestartsTheCount) {
  orbit->rotateOnOff = GetParam().rotateOnOff;
  // In the drifting cases the second round begins while the camera is already moving, so an equal
  // first frame shows that the drag really reset the count.
  for (int round = 0; round < 2; ++round) {
    Drag({0, 0}, 1);  // a drag without motion: the idle count starts again
    const float before = orbit->xDeg;
    int firstMove = 0;
    float firstStep = 0, secondStep = 0, last = before;
    // 160 frames reach well past the latest expected start, 101.
    for (int frame = 1; frame <= 160; ++frame) {
      Frames(1);
      const float step = orbit->xDeg - last;
      last = orbit->xDeg;
      // Records the first frame whose angle changed; the branch below takes the step right after
      // it, to compare the two speeds.
      if (step != 0 && firstMove == 0) {
        firstMove = frame;
        firstStep = step;
      } else if (firstMove != 0 && frame == firstMove + 1) {
        secondStep = step;
      }
    }
    EXPECT_EQ(firstMove, GetParam().firstDriftFrame) << "round " << round;
    if (firstMove != 0) {
      EXPECT_GT(secondStep, firstStep) << "the drift speeds up";
      EXPECT_LT(firstStep, 0.01f) << "and starts slowly";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IdleTimes, CameraOrbitDrift,
                         ::testing::Values(DriftCase{1.0f, 51}, DriftCase{2.0f, 101}, DriftCase{0.0f, 0},
                                           DriftCase{-1.0f, 0}));

TEST_F(CameraOrbitTest, WithoutATargetOneIsMadeAheadAtTheStartingDistance) {
  GameObject& cam = Make("FreeCam");
  cam.transform().SetPosition({1, 2, 3});
  cam.SetActive(false);  // as authored: the distance is set before the camera wakes
  auto& free = cam.AddComponent<CameraRotate2>();
  free.averageDistance = 7;
  cam.SetActive(true);
  Frames(1);
  ASSERT_TRUE(free.targetObject);
  EXPECT_EQ(free.targetObject->gameObject().name(), "Cam Target");
  // The camera stands at z 3 and the distance is 7, so the target belongs at z 10 with x and y
  // unchanged.
  EXPECT_NEAR(glm::distance(free.targetObject->position(), glm::vec3(1, 2, 10)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(cam.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace truck::testing
